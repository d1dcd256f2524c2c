#pragma once
// The Insert and Delete Measure dialog (MEASURE): its texts and defaults from the selection, and
// its checks on OK, without a window. The dialog shows MeasureDialogTexts, keeps the All/Only
// choice between uses, and on OK calls CheckMeasureDialog; when that passes it runs
// InsertMeasures or DeleteMeasures (song/MeasureEdits.h) with the choice.
#include <string>

#include "song/Selection.h"
#include "transform/FieldCheck.h"

namespace velmora {

// Control ids of the template.
inline constexpr int kMeasureCountField = 2004;
inline constexpr int kMeasureAllTracks = 2006;
inline constexpr int kMeasureOnlyTrack = 2007;
inline constexpr int kMeasureTrackField = 2008;
inline constexpr int kMeasureWhereText = 2009;

struct MeasureDialogTexts {
    std::string Title;  // "&Insert Measure" or "&Delete Measure"
    std::string Where;  // "before measure 3", "starting at measure 3"
    std::string Count;  // 1 for insert, M2 - M1 + 1 for delete
    std::string Track;  // T1 + 1
    std::string AllTracksLabel, OnlyTrackLabel;
};
MeasureDialogTexts MeasureDialogTextsFor(bool insert, const Selection& selection);

struct MeasureDialogFields {
    std::string Count;
    bool OneTrack = false;
    std::string Track;
};
struct MeasureDialogChoice {
    int Count = 1;
    bool OneTrack = false;
    int Track = 0;  // 0-63
};

// The count 1 to 9,999 - first ("Number of measures"), then, for one track, the track 1-64
// ("Track"). `first` is the selection's first measure (0-based).
FieldCheck CheckMeasureDialog(const MeasureDialogFields& fields, int first,
                              MeasureDialogChoice& out);

}  // namespace velmora
