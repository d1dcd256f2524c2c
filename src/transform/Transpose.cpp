/*
 * Moves notes and key pressure to new pitches and turns the dialog's input into the run that does
 * it. CheckTransposeInput reduces both modes to one TransposeRun, RunTranspose rewrites the
 * collected entries measure by measure, and TransposedPitch keeps each result within the key
 * range.
 */
#include "transform/Transpose.h"

#include <algorithm>

#include "resources/WindowKinds.h"
#include "song/Undo.h"

namespace velmora {

bool& SetAllPitches() {
    static bool setAll = false;
    return setAll;
}

int TransposedPitch(const TransposeRun& run, int pitch) {
    int p = run.SetAll ? run.Value : pitch + run.Value;
    // Folding keeps the note name: 139 drops one octave to 127, while 140 drops (140 - 116) / 12 =
    // 2 octaves to 116. Below zero, -12 rises one octave to 0 and -13 rises two to 11.
    if (p > 127) p -= 12 * ((p - 116) / 12);
    if (p < 0) p += 12 * ((11 - p) / 12);
    return p;
}

CollectOutcome RunTranspose(const TransposeRun& run, const ChangeRegion& region) {
    CommitPendingChange();
    const CollectOutcome outcome = CollectSelection(
        [&run](CollectedMeasure& m) {
            for (WorkEntry& e : m.Entries) {
                // Both kinds of event carry their key in this member, so it is changed before they
                // part; only the way back into the song differs.
                e.Pitch = static_cast<std::uint8_t>(TransposedPitch(run, e.Pitch));
                if (IsNoteStatus(e.Status)) {
                    if (!PutBackNote(m, e)) return false;
                    continue;
                }
                const ShortEvent pressure{static_cast<std::uint16_t>(e.Time), e.Status, e.Pitch,
                                          e.OnVelocity, kFlagMarked};
                if (!m.Inserter.InsertShort(m.Measure, pressure)) return false;
            }
            return true;
        },
        {.NotesOnly = true, .KeyPressure = true}, region);
    const Selection& s = region.Region();
    constexpr int kRedrawn[] = {kPianoRoll, kEventEditor, kGraphWindow, kNotationEditor};
    FinishMarkedChange(outcome, ChangeUndoRegion(s, {s.M1, s.C1}), kUndoTranspose, kRedrawn);
    return outcome;
}

int StepTransposePitch(int pitch, BarStep step, int thumb) {
    int p = pitch;
    switch (step) {
        case BarStep::LineBack:
            p -= 1;
            break;
        case BarStep::LineForward:
            p += 1;
            break;
        case BarStep::PageBack:
            p -= 4;
            break;
        case BarStep::PageForward:
            p += 4;
            break;
        case BarStep::Thumb:
            p = thumb;
            break;
    }
    // Clamped rather than folded: a page back from 2 gives -2 and stops at 0.
    return std::clamp(p, 0, 127);
}

FieldCheck CheckTransposeInput(bool setAll, const TransposeTexts& texts, TransposeRun& run) {
    FieldCheck check;
    if (setAll) {
        const auto pitch = CheckedPitchField(check, kTransposeSetPitchId, texts.SetPitch);
        if (check.Ok()) run = {true, *pitch};
        return check;
    }
    const auto to = CheckedPitchField(check, kTransposeToId, texts.To);
    const auto from = CheckedPitchField(check, kTransposeFromId, texts.From);
    // From 60 to 64 gives the interval 4. The run is written only when both pitches are valid.
    if (check.Ok()) run = {false, *to - *from};
    return check;
}

}  // namespace velmora
