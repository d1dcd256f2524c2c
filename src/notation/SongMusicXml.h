#pragma once
// Writing tracks of the loaded song as a MusicXML file (see MusicXmlExport.h): each
// track's score is built and laid out as the score command and the Notation Editor lay it out.
// The command-line tool and File > Export MusicXML... both write through here.
#include <string>
#include <vector>

namespace velmora {

struct MusicXmlRequest {
    std::string SongPath;  // its file name without extension is the title where the song names none
    std::string OutPath;
    std::vector<int> Tracks;  // 0-based; tracks without written notes are left out
    int FirstMeasure = 0;
    int Count = -1;  // -1: to the end of each track
    int TranscribeValue = 60;
    int SplitPoint = 0;  // 0: each track's own
};

// Every track of the song, for a request that leaves out those without notes.
std::vector<int> AllTracks();

// False with the reason when no track has notes or the file cannot be written. The file is
// written through a temporary file renamed over the old one; a failed write leaves the old
// file as it was. noNotes, when given, is set when it failed for want of notes.
bool WriteMusicXml(const MusicXmlRequest& request, std::string& error, bool* noNotes = nullptr);

}  // namespace velmora
