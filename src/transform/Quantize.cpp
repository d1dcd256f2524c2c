/*
 * Moves note starts to a grid, swings them and slides them, and checks the dialog fields that
 * drive this. The settings are first boiled down to a QuantizeRun, in which a step that is off has
 * a neutral value. The region walk then hands over one measure of collected notes at a time; each
 * note is recomputed from its entry and inserted again. The order grid, swing, slide matters,
 * because each step starts from the time the one before it left.
 */
#include "transform/Quantize.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "resources/StringTable.h"
#include "resources/WindowKinds.h"
#include "song/NoteValues.h"
#include "song/Undo.h"

namespace velmora {

namespace {

// The swing field read in full as a decimal number; nothing for other text.
std::optional<double> DecimalField(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double x = std::strtod(begin, &end);
    // When strtod reads no number it leaves end at the start of the text, which covers an empty
    // field too.
    if (end == begin) return std::nullopt;
    while (*end == ' ' || *end == '\t') ++end;
    // Only blanks may follow the number, and the words strtod accepts for infinity and
    // not-a-number are refused here.
    if (*end != '\0' || !std::isfinite(x)) return std::nullopt;
    return x;
}

// A start or end moved by the swing of the pairs it falls in.
std::int32_t Swung(std::int32_t clock, int unit, int swing) {
    const int pair = 2 * unit;
    // Integer division finds the start of the pair: with a unit of 120, clock 300 lies in the pair
    // at 240, at offset 60.
    const std::int32_t base = clock / pair * pair;
    return base + SwungOffset(clock - base, unit, swing);
}

}  // namespace

QuantizeSettings& CurrentQuantizeSettings() {
    static QuantizeSettings settings;
    return settings;
}

int QuantizeGridClocks(const QuantizeSettings& s) {
    const int value = NoteValueClocks(s.GridIndex);
    return s.TupletOn ? TupletClocks(value, s.TupletTop, s.TupletBottom) : value;
}

int SwingUnitClocks(int swingIndex) {
    const int index = std::clamp(swingIndex, kFirstNoteValue, kLastNoteValue);
    // Index 8 gives 15 << 3 = 120 clocks, and index 9 gives 120 too because 9 / 2 is 4; the clamp
    // keeps the shift count from going negative.
    return 15 << (7 - index / 2);
}

QuantizeRun QuantizeRunOf(const QuantizeSettings& s) {
    QuantizeRun run;
    run.Slide = s.SlideOn ? (s.SlideLeft ? -s.SlideClocks : s.SlideClocks) : 0;
    run.Swing = s.SwingOn ? s.SwingTenths : kNoSwing;
    run.SwingUnit = SwingUnitClocks(s.SwingIndex);
    // With the box off, Grid keeps its 0, which QuantizeEntry takes as no grid step, and the other
    // grid values go unread.
    if (s.QuantizeOn) {
        run.Grid = s.GridClocks;
        // A grid of 60 with 35 percent gives a window of 21 clocks.
        run.Window = s.GridClocks * s.AheadPercent / 100;
        run.EntireNote = s.EntireNote;
        run.Intensity = s.Intensity;
    }
    return run;
}

int SwungOffset(int r, int unit, int swing) {
    // With unit 120 and swing 667, offset 60 goes to 80 and offset 120 to 160; offset 180 goes to
    // 160 + 60 x 333 / 500 = 199. A swing of 500 leaves offsets as they are.
    if (r <= unit) return r * swing / 500;
    return unit * swing / 500 + (r - unit) * (1000 - swing) / 500;
}

void QuantizeEntry(const QuantizeRun& run, WorkEntry& entry) {
    if (run.Grid > 0) {
        // Grid lines restart at every bar line: the grid counts from the entry's measure.
        const std::int32_t a = entry.Time + run.Window;
        // Adding the window before rounding down decides the line. With grid 60 and window 21, a
        // start at 100 becomes 121 and goes to 120, but one at 95 becomes 116 and goes back to 60.
        const std::int32_t line = a - a % run.Grid;
        // Intensity scales the signed distance: from 100 toward 120, 50 percent moves the start by
        // 10 clocks.
        const std::int32_t shift = (line - entry.Time) * run.Intensity / 100;
        entry.Time += shift;
        // Taking the shift off the length keeps the end where it was, except that a note keeps at
        // least one clock.
        if (!run.EntireNote) entry.TotalDuration = std::max(1, entry.TotalDuration - shift);
    }
    if (run.Swing > kNoSwing && run.SwingUnit > 0) {
        const std::int32_t start = entry.Time;
        const std::int32_t swungStart = Swung(start, run.SwingUnit, run.Swing);
        const std::int32_t length = std::max<std::int32_t>(1, entry.ClocksPerMeasure);
        // The end is wrapped by the length of the note's own measure, so the pairs are counted
        // from a bar line even when the note ends in a later measure.
        const std::int32_t end = (start + entry.TotalDuration) % length;
        const std::int32_t swungEnd = Swung(end, run.SwingUnit, run.Swing);
        // The length absorbs both moves: with unit 120 and swing 667, a note at 120 lasting 60
        // starts at 160 and ends at 199, so it lasts 60 - 40 + 19 = 39.
        entry.TotalDuration += (start - swungStart) + (swungEnd - end);
        entry.Time = swungStart;
    }
    entry.Time += run.Slide;
}

CollectOutcome QuantizeNotes(const QuantizeRun& run, const ChangeRegion& region) {
    return CollectSelection(
        [&run](CollectedMeasure& m) {
            for (WorkEntry& e : m.Entries) {
                QuantizeEntry(run, e);
                // The collected original is already flagged as removed, so a failed insertion ends
                // the walk at once.
                if (!PutBackNote(m, e)) return false;
            }
            return true;
        },
        {.NotesOnly = true}, region);
}

CollectOutcome QuantizeNotes(const QuantizeRun& run, const Selection& region) {
    SelectionState state;
    state.EditSelection = region;
    state.HasSelection = true;
    return QuantizeNotes(run, ChangeRegion{state});
}

CollectOutcome RunQuantize(const QuantizeRun& run, const ChangeRegion& region) {
    // The pending change is settled before the walk starts marking events for the registration
    // below.
    CommitPendingChange();
    const CollectOutcome outcome = QuantizeNotes(run, region);
    constexpr int kRedrawn[] = {kPianoRoll, kTrackEditor, kGraphWindow, kEventEditor,
                                kNotationEditor};
    FinishMarkedChange(outcome, ChangeUndoRegion(region.Region(), {0, 0}), kUndoQuantize, kRedrawn);
    return outcome;
}

int StepNoteValueIndex(int index, BarStep step, int thumb) {
    switch (step) {
        case BarStep::LineBack:
            return std::max(kFirstNoteValue, index - 1);
        case BarStep::LineForward:
            return std::min(kLastNoteValue, index + 1);
        case BarStep::PageBack:
            // A page that would land on or beyond the end does nothing: index 5 goes to 2, but
            // index 4 stays at 4.
            return index - 3 > kFirstNoteValue ? index - 3 : index;
        case BarStep::PageForward:
            return index + 3 < kLastNoteValue ? index + 3 : index;
        case BarStep::Thumb:
            return std::clamp(thumb, kFirstNoteValue, kLastNoteValue);
    }
    return index;
}

QuantizeTexts QuantizeFieldTexts(const QuantizeSettings& s) {
    char swing[32];
    std::snprintf(swing, sizeof swing, "%3.1f", s.SwingTenths / 10.0);
    return {std::to_string(s.GridClocks),
            std::to_string(s.TupletTop),
            std::to_string(s.TupletBottom),
            std::to_string(s.AheadPercent),
            std::to_string(s.Intensity),
            std::to_string(s.SlideClocks),
            swing};
}

FieldCheck CheckQuantizeInput(const QuantizeSettings& boxes, const QuantizeTexts& t,
                              QuantizeSettings& result) {
    FieldCheck check;
    // The fields are read into a copy, so a failed check leaves result untouched.
    QuantizeSettings s = boxes;
    if (s.SwingOn) {
        const std::optional<double> x = DecimalField(t.Swing);
        if (!x || *x < 50.0 || *x > 75.0) {
            check.FailedId = kQuantizeSwingId;
            check.Message = std::string(LoadText(kTextSwingInvalid));
            return check;
        }
        // Rounding rather than truncating keeps 66.7 at 667 even if the product falls just below
        // it.
        s.SwingTenths = static_cast<int>(std::lround(*x * 10));
    }
    if (s.QuantizeOn) {
        CheckedField(check, kQuantizeGridClocksId, t.GridClocks, 1, 9999);
        if (s.TupletOn) {
            const auto top = CheckedField(check, kQuantizeTupletTopId, t.TupletTop, 1, 16);
            const auto bottom = CheckedField(check, kQuantizeTupletBottomId, t.TupletBottom, 1, 16);
            // The tuplet values must be known good before they are read out and used for the grid.
            if (!check.Ok()) return check;
            s.TupletTop = *top;
            s.TupletBottom = *bottom;
        }
        // The grid always follows the note value and tuplet; the clocks field is only checked.
        s.GridClocks = QuantizeGridClocks(s);
        const auto ahead = CheckedField(check, kQuantizeAheadId, t.Ahead, 0, 100);
        const auto intensity = CheckedField(check, kQuantizeIntensityId, t.Intensity, 0, 100);
        if (!check.Ok()) return check;
        s.AheadPercent = *ahead;
        s.Intensity = *intensity;
    }
    if (s.SlideOn) {
        // The direction comes from "&left" and "&right"; the clocks are held to a range so that
        // no slide carries a note out of the song's reach.
        const auto slide =
            CheckedField(check, kQuantizeSlideClocksId, t.SlideClocks, 0, kMaxSlideClocks);
        if (!check.Ok()) return check;
        s.SlideClocks = *slide;
    }
    result = s;
    return check;
}

}  // namespace velmora
