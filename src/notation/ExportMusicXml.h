#pragma once
// File > Export MusicXML...: the current song's tracks that hold notes written as one MusicXML
// score. The save dialog follows Save As: it starts in the folder of the last file dialog with
// the song's name under the ".musicxml" extension, and asks before it names an existing file.
#include <string>

#include "resources/TextIds.h"

namespace velmora {

// What the export writes for the name typed in its dialog: a name ending in ".musicxml" or
// ".xml" (any case) is kept, any other gets ".musicxml". A name holding * or ? is refused with
// message 109, as Save As refuses it.
struct MusicXmlTarget {
    std::string Path;
    int RefusalText = 0;  // 0: written to Path
};
MusicXmlTarget MusicXmlTargetFor(const std::string& typedPath);

// The name the dialog proposes for a song of that title ("song.mid", "Untitled2").
std::string MusicXmlInitialName(const std::string& songTitle);

// The dialog, the checks and the write, through the song questions; a failure is reported in a
// message box. The scores are laid out with that transcribe value (the Notation Editor's). True
// when the file was written.
bool ExportMusicXml(int transcribeValue = 60);

}  // namespace velmora
