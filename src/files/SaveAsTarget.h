#pragma once
// What Save As writes for the name typed in its dialog and the type chosen there. A name whose
// extension names one of the song file types (".vsg", ".mid", ".kar", ".rmi", in any case) is
// kept, and the song is written in that type when the chosen one is of another family (a MIDI
// name chosen as "Velmora File" is written as MIDI, type 1 unless type 0 was chosen among the
// RIFF types); the user is told first. Any other name gets the chosen type's extension.
#include <string>

#include "files/SongSlots.h"
#include "resources/TextIds.h"

namespace velmora {

struct SaveAsTarget {
    std::string Path;
    SaveType Type = SaveType::Native;
    bool TypeFollowsName = false;  // the chosen type gave way to the name's
};

SaveAsTarget SaveAsTargetFor(const std::string& typedPath, SaveType chosen);

// The type's name as the Save As dialog lists it ("MIDI Type 1"), from its filter table.
std::string SaveTypeName(SaveType type);

}  // namespace velmora
