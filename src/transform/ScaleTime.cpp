/*
 * Stretches or compresses the selection by taking its events out and putting them back at scaled
 * places. RunScaleTime gives CollectSelection a step that turns each entry's distance from the
 * selection's start into a new absolute clock through ScaledClocks, finds the measure there with a
 * conductor cursor and inserts the event in it. CheckScaleTimeInput fills the ratio from the
 * dialog's texts.
 */
#include "transform/ScaleTime.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "resources/WindowKinds.h"
#include "song/Conductor.h"
#include "song/TimeBase.h"
#include "song/Undo.h"

namespace velmora {

ScaleTimeSettings& CurrentScaleTimeSettings() {
    static ScaleTimeSettings settings;
    return settings;
}

std::int64_t ScaledClocks(const ScaleTimeSettings& s, std::int64_t clocks) {
    // Multiplying before dividing keeps the fraction until the end: 100 clocks at 3 to 2 give 200
    // / 3 = 66.
    const std::int64_t scaled = clocks * s.ScaleTo / std::max(1, s.ScaleFrom);
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    return std::clamp(scaled, -kMax, kMax);
}

CollectOutcome RunScaleTime(const ScaleTimeSettings& s, const ChangeRegion& region) {
    CommitPendingChange();
    const Selection& sel = region.Region();
    SongConductor conductor(ConductorTrack());
    const std::int64_t start = AbsoluteClock(conductor, {sel.M1, sel.C1});
    // The measure a scaled event lands in, followed along each track's events in order.
    std::optional<ConductorCursor> cursor;
    int cursorTrack = -1;
    const CollectOutcome outcome = CollectSelection(
        [&](CollectedMeasure& m) {
            // A new track's events begin again near the selection's start, so the cursor is set up
            // afresh there.
            if (m.Track != cursorTrack) {
                cursor.emplace(conductor);
                cursor->AdvanceTo(start);
                cursorTrack = m.Track;
            }
            for (WorkEntry& e : m.Entries) {
                const std::int64_t at = start + ScaledClocks(s, e.SelectionTime);
                cursor->AdvanceTo(at);
                CollectedMeasure target{m.Track, cursor->Measure(), m.Entries, m.Inserter};
                e.Time = static_cast<std::int32_t>(at - cursor->StartClock());
                if (IsNoteStatus(e.Status)) {
                    // A note keeps at least one clock: length 1 at 2 to 1 would otherwise become
                    // 0.
                    if (s.ScaleDurations)
                        e.TotalDuration = static_cast<std::int32_t>(
                            std::max<std::int64_t>(1, ScaledClocks(s, e.TotalDuration)));
                    if (!PutBackNote(target, e)) return false;
                    continue;
                }
                const ShortEvent event{static_cast<std::uint16_t>(e.Time), e.Status, e.Pitch,
                                       e.OnVelocity, kFlagMarked};
                if (!m.Inserter.InsertShort(target.Measure, event)) return false;
            }
            return true;
        },
        {.NotesOnly = false, .UseSelectionTest = true}, region);
    constexpr int kRedrawn[] = {kTrackEditor, kPianoRoll,     kGraphWindow,
                                kEventEditor, kMarkersWindow, kNotationEditor};
    // The undo region is taken only now, because expanding can add measures at the song's end.
    FinishMarkedChange(outcome, ChangeUndoRegion(sel, {sel.M1, 0}), kUndoScaleTime, kRedrawn);
    return outcome;
}

FieldCheck CheckScaleTimeInput(const ScaleTimeTexts& texts, ScaleTimeSettings& s) {
    FieldCheck check;
    const auto from = CheckedField(check, kScaleFromId, texts.From, kScaleMin, kScaleMax);
    const auto to = CheckedField(check, kScaleToId, texts.To, kScaleMin, kScaleMax);
    // Both fields must pass before either is stored, so a refused input leaves the old ratio
    // whole.
    if (check.Ok()) {
        s.ScaleFrom = *from;
        s.ScaleTo = *to;
    }
    return check;
}

}  // namespace velmora
