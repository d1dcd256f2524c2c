/*
 * Builds the measure dialog's texts from the selection and checks what was entered. Measures and
 * tracks are shown from 1 and stored from 0. The choice is filled in as each field passes, so
 * callers must look at the returned check before using it.
 */
#include "tracks/MeasureDialogCheck.h"

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/TrackRecord.h"

namespace velmora {
namespace {

std::string Text(int id) {
    return std::string(LoadText(id));
}

}  // namespace

MeasureDialogTexts MeasureDialogTextsFor(bool insert, const Selection& s) {
    MeasureDialogTexts t;
    t.Title = Text(insert ? kTextInsert : kTextDelete) + Text(kTextMeasureTitle);
    t.Where = Text(insert ? kTextBefore : kTextStartingAt) + Text(kTextMeasureWord) +
              std::to_string(s.M1 + 1);
    // Both ends of the selection count: M1 = 2 and M2 = 4 give 3 measures.
    t.Count = insert ? "1" : std::to_string(s.M2 - s.M1 + 1);
    t.Track = std::to_string(s.T1 + 1);
    t.AllTracksLabel = Text(kTextAllTracks);
    t.OnlyTrackLabel = Text(kTextOnlyTrack);
    return t;
}

FieldCheck CheckMeasureDialog(const MeasureDialogFields& fields, int first,
                              MeasureDialogChoice& out) {
    FieldCheck check;
    const std::optional<int> count =
        CheckedLabelledField(check, kMeasureCountField, fields.Count, 1, kMaxMeasures - first,
                             LoadText(kTextNumberOfMeasures));
    if (!count) return check;
    out.Count = *count;
    out.OneTrack = fields.OneTrack;
    // The track text is looked at only for one track; otherwise even a bad entry passes and
    // out.Track keeps its old value.
    if (fields.OneTrack) {
        const std::optional<int> track = CheckedLabelledField(
            check, kMeasureTrackField, fields.Track, 1, kTrackCount, LoadText(kTextTrack));
        if (!track) return check;
        out.Track = *track - 1;
    }
    return check;
}

}  // namespace velmora
