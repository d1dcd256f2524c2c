#pragma once
// Writing tracks of the loaded song as a MusicXML file (see notation/MusicXmlExport.h): each
// track's score is built and laid out as the score command lays it out.
#include <string>
#include <vector>

namespace velmora::cli {

struct MusicXmlRequest {
    std::string SongPath;  // its file name without extension is the title
    std::string OutPath;
    std::vector<int> Tracks;  // 0-based; tracks without written notes are left out
    int FirstMeasure = 0;
    int Count = -1;  // -1: to the end of each track
    int TranscribeValue = 60;
    int SplitPoint = 0;  // 0: each track's own
};

// False with the reason when no track has notes or the file cannot be written. The file is
// written through a temporary file renamed over the old one.
bool WriteMusicXml(const MusicXmlRequest& request, std::string& error);

}  // namespace velmora::cli
