/*
 * Turns the dialog's typed fields into settings and applies them to the selected notes.
 * CheckDurationInput reads the texts into a DurationSettings; RunChangeDuration hands it, inside a
 * lambda, to the collecting walk, whose measures go to DurationMeasure. There ChangedDuration
 * works out an entry's length before PutBackNote inserts the note.
 */
#include "transform/ChangeDuration.h"

#include <algorithm>

#include "resources/WindowKinds.h"
#include "song/NoteValues.h"
#include "song/Undo.h"

namespace velmora {

DurationSettings& CurrentDurationSettings() {
    static DurationSettings settings;
    return settings;
}

int DurationValueClocks(const DurationSettings& s) {
    const int value = NoteValueClocks(s.NoteIndex);
    return s.TupletOn ? TupletClocks(value, s.TupletTop, s.TupletBottom) : value;
}

std::int32_t ChangedDuration(const DurationSettings& s, std::int32_t length) {
    // At 10 percent, 5 clocks give 50 / 100 = 0, which the clamp raises to 1. The clamp also cuts
    // a typed 32767 to 32000, and it must come before the cast so that a large 64-bit product is
    // not narrowed.
    const std::int64_t d = s.DurationMode == kDurationPercentage
                               ? std::int64_t{length} * s.DurationPercent / 100
                               : s.SetClocks;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(d, kMinNoteLength, kMaxNoteLength));
}

bool DurationMeasure(const DurationSettings& s, CollectedMeasure& measure) {
    for (WorkEntry& e : measure.Entries) {
        e.TotalDuration = ChangedDuration(s, e.TotalDuration);
        if (!PutBackNote(measure, e)) return false;
    }
    return true;
}

CollectOutcome RunChangeDuration(const DurationSettings& s, const ChangeRegion& region) {
    CommitPendingChange();
    const CollectOutcome outcome = CollectSelection(
        [&s](CollectedMeasure& m) { return DurationMeasure(s, m); }, {.NotesOnly = true}, region);
    const Selection& r = region.Region();
    constexpr int kRedrawn[] = {kEventEditor, kPianoRoll, kTrackEditor, kNotationEditor};
    FinishMarkedChange(outcome, ChangeUndoRegion(r, {r.M1, r.C1}), kUndoChangeDuration, kRedrawn);
    return outcome;
}

DurationTexts DurationFieldTexts(const DurationSettings& s) {
    return {std::to_string(s.SetClocks), std::to_string(s.TupletTop),
            std::to_string(s.TupletBottom), std::to_string(s.DurationPercent)};
}

FieldCheck CheckDurationInput(const DurationSettings& boxes, const DurationTexts& t,
                              DurationSettings& result) {
    FieldCheck check;
    DurationSettings s = boxes;
    // The percentage is checked in both modes, the clocks only outside percentage mode, so a bad
    // percentage stops OK even when lengths are being set.
    const std::optional<int> percent = CheckedField(check, kDurationPercentId, t.Percent, 1, 9999);
    if (!percent) return check;
    s.DurationPercent = *percent;
    if (s.TupletOn) {
        const auto top = CheckedField(check, kDurationTupletTopId, t.TupletTop, 1, 16);
        const auto bottom = CheckedField(check, kDurationTupletBottomId, t.TupletBottom, 1, 16);
        // Both tuplet numbers are read before this test, which must come before either optional is
        // dereferenced.
        if (!check.Ok()) return check;
        s.TupletTop = *top;
        s.TupletBottom = *bottom;
    }
    if (s.DurationMode != kDurationPercentage) {
        const std::optional<int> clocks =
            CheckedField(check, kDurationClocksId, t.Clocks, 1, 32767);
        if (!clocks) return check;
        s.SetClocks = *clocks;
    }
    // The early returns leave the caller's result as it was, since until here only the copy has
    // been written.
    result = s;
    return check;
}

}  // namespace velmora
