/*
 * Checks the arithmetic of Quantize on single entries, without a song, and the reading of its
 * dialog. Most tests turn settings into a run, pass one entry through it and compare the new start
 * and length; the swing tests fill in the run by hand. Positions are clocks from the entry's bar
 * line, and a result may lie before 0 or past the measure's end. The last test checks the scroll
 * bar steps for note values and for the pitch of Transpose.
 */
#include <gtest/gtest.h>

#include "song/NoteValues.h"
#include "transform/Quantize.h"
#include "transform/Transpose.h"

namespace velmora {
namespace {

WorkEntry NoteAt(int time, int duration = 60, int clocksPerMeasure = 960) {
    WorkEntry e;
    e.Time = time;
    e.Status = 0x90;
    e.Pitch = 60;
    e.TotalDuration = duration;
    e.ClocksPerBeat = 240;
    e.ClocksPerMeasure = static_cast<std::uint16_t>(clocksPerMeasure);
    return e;
}

// Going through QuantizeRunOf means the window is derived from the percentage just as in a real
// run: 35 % of a grid of 60 gives 21 clocks.
QuantizeRun Grid(int grid, int ahead = 35, int intensity = 100, bool entire = true) {
    QuantizeSettings s;
    s.GridClocks = grid;
    s.AheadPercent = ahead;
    s.Intensity = intensity;
    s.EntireNote = entire;
    return QuantizeRunOf(s);
}

TEST(QuantizeArithmeticTest, NoteValueTableAndTuplets) {
    EXPECT_EQ(NoteValueClocks(1), 1440);
    EXPECT_EQ(NoteValueClocks(10), 60);
    EXPECT_EQ(NoteValueClocks(13), 22);
    EXPECT_EQ(NoteValueClocks(14), 15);
    // An index past the table's end gives the shortest value, the same 15 clocks as index 14.
    EXPECT_EQ(NoteValueClocks(99), 15);
    QuantizeSettings s;
    s.TupletOn = true;  // 3:2 on sixteenths
    EXPECT_EQ(QuantizeGridClocks(s), 40);
    // A top of 0 cannot divide the note value, so the plain 60 is used. With 3:2 it was 60 x 2 / 3
    // = 40.
    s.TupletTop = 0;
    EXPECT_EQ(QuantizeGridClocks(s), 60);
    EXPECT_EQ(SwingUnitClocks(8), 120);
    EXPECT_EQ(SwingUnitClocks(9), 120);
    // Index 7 goes up to 240, and index 9 shares the 120 of index 8.
    EXPECT_EQ(SwingUnitClocks(7), 240);
    EXPECT_EQ(SwingUnitClocks(14), 15);
}

TEST(QuantizeArithmeticTest, GridWindowAndIntensity) {
    struct Case {
        const char* what;
        // The intensity scales the shift and drops the fraction. A note at 81 is 39 clocks before
        // 120, outside the window of 21, so it heads back to 60. Half of that shift of 21 is 10,
        // which leaves it at 71.
        QuantizeRun run;
        int time, duration;
        // When the entire note moves, its length stays. With attacks only the end stays: a note
        // from 100 to 160 that moves to 120 keeps 40 clocks. One ending at 110 would be left with
        // -10, so it is held at 1.
        int newTime, newDuration;
    };
    // The window includes its edge. With lines at 60 and 120, a note at 99 is 21 clocks early and
    // goes forward, while one at 98 is 22 early and goes back.
    const Case cases[] = {
        {"on the grid stays", Grid(60), 120, 60, 120, 60},
        {"inside the window goes forward", Grid(60), 100, 60, 120, 60},
        {"just before the window goes back", Grid(60), 98, 60, 60, 60},
        {"window of 35 % of 60 is 21 clocks", Grid(60), 99, 60, 120, 60},
        {"intensity 50 halves the shift, truncated", Grid(60, 35, 50), 81, 60, 71, 60},
        {"intensity 0 leaves the note", Grid(60, 35, 0), 81, 60, 81, 60},
        {"attacks only keeps the end", Grid(60, 35, 100, false), 100, 60, 120, 40},
        {"attacks only never goes below 1 clock", Grid(60, 35, 100, false), 100, 10, 120, 1},
        {"before the bar line goes to the next measure", Grid(60), 950, 60, 960, 60},
        // At 100 % ahead a note exactly on a grid line moves one whole step later.
        {"100 % ahead moves a note on the grid", Grid(60, 100), 120, 60, 180, 60},
        {"a dotted whole at 100 % has a window of 1440", Grid(1440, 100), 0, 60, 1440, 60},
        // Grid lines count from the bar line: in 5/8 (600 clocks) a quarter grid reaching past
        // the bar lands at 720, 120 clocks into the next measure, off its grid.
        {"grid lines restart at each bar", Grid(240, 100), 580, 60, 720, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkEntry e = NoteAt(c.time, c.duration);
        QuantizeEntry(c.run, e);
        EXPECT_EQ(e.Time, c.newTime);
        EXPECT_EQ(e.TotalDuration, c.newDuration);
    }
}

TEST(QuantizeArithmeticTest, SwingMovesTheOffBeats) {
    struct Case {
        int swing;
        int time;
        int newTime;
    };
    // Swing is in tenths of a percent of a pair of units. At 667 the off-beat of a 240 clock pair
    // moves from 120 to 160, and at 500 nothing moves. Times between are stretched in proportion,
    // 60 to 60 x 160 / 120 = 80, and the second pair does the same from 240 on: 360 becomes 400.
    const Case cases[] = {
        {667, 120, 160}, {750, 120, 180}, {500, 120, 120}, {667, 0, 0},
        {667, 240, 240}, {667, 360, 400}, {667, 60, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.swing << " at " << c.time);
        QuantizeRun run;
        run.Swing = c.swing;
        run.SwingUnit = 120;
        WorkEntry e = NoteAt(c.time, 10);
        QuantizeEntry(run, e);
        EXPECT_EQ(e.Time, c.newTime);
    }
}

TEST(QuantizeArithmeticTest, SwingMovesTheEndAsWell) {
    QuantizeRun run;
    run.Swing = 667;
    run.SwingUnit = 120;
    WorkEntry onBeat = NoteAt(0, 120);  // ends on the off-beat, which moves to 160
    QuantizeEntry(run, onBeat);
    EXPECT_EQ(onBeat.Time, 0);
    // The length comes from the swung end less the swung start. Here that is 160 - 0, and for the
    // off-beat note below 240 - 160 = 80.
    EXPECT_EQ(onBeat.TotalDuration, 160);
    WorkEntry offBeat = NoteAt(120, 120);  // from 160 to the next beat
    QuantizeEntry(run, offBeat);
    EXPECT_EQ(offBeat.Time, 160);
    EXPECT_EQ(offBeat.TotalDuration, 80);
}

TEST(QuantizeArithmeticTest, SwingKeepsTheOrderOfNotes) {
    for (int swing : {501, 600, 667, 700, 750}) {
        for (int unit : {15, 30, 60, 120, 240, 480}) {
            SCOPED_TRACE(testing::Message() << swing << " on " << unit);
            // Starts below the first offset, so that a result of 0 is accepted.
            int last = -1;
            for (int r = 0; r < 2 * unit; ++r) {
                const int swung = SwungOffset(r, unit, swing);
                // Equal results are allowed because the second half of a pair is squeezed. With a
                // unit of 15 at 750 its 15 offsets share about 8 clocks, so some neighbours must
                // fall together, but none may overtake another.
                ASSERT_GE(swung, last) << r;
                // An off-beat note must stay inside its own pair, or it could pass the next beat.
                ASSERT_LT(swung, 2 * unit) << r;
                last = swung;
            }
        }
    }
}

TEST(QuantizeArithmeticTest, SlideComesLastAndMayLeaveTheMeasure) {
    QuantizeSettings s;
    s.QuantizeOn = false;
    s.SlideOn = true;
    s.SlideLeft = true;
    s.SlideClocks = 30;
    WorkEntry e = NoteAt(10);
    QuantizeEntry(QuantizeRunOf(s), e);
    // 10 - 30 = -20 is left negative and not held at the bar line, so the entry now lies in the
    // measure before.
    EXPECT_EQ(e.Time, -20);
    s.SlideLeft = false;
    s.SlideClocks = kMaxSlideClocks;
    e = NoteAt(950);
    QuantizeEntry(QuantizeRunOf(s), e);
    EXPECT_EQ(e.Time, 950 + kMaxSlideClocks);
}

TEST(QuantizeArithmeticTest, NothingTickedLeavesTheNote) {
    QuantizeSettings s;
    s.QuantizeOn = false;
    const WorkEntry before = NoteAt(77, 33);
    WorkEntry e = before;
    QuantizeEntry(QuantizeRunOf(s), e);
    EXPECT_EQ(e, before);
}

TEST(QuantizeArithmeticTest, DialogChecks) {
    const QuantizeSettings defaults;
    struct Case {
        const char* what;
        bool swingOn, tupletOn, slideOn, quantizeOn;
        // A pointer to the one text a case replaces. The others keep the valid texts made from the
        // defaults, so a failure can come only from this field.
        std::string QuantizeTexts::*field;
        const char* text;
        int failed;
        const char* message;
    };
    // A field is checked only while its box is ticked, which is why the last two cases pass with
    // bad texts. Swing must be a whole number text to its end, so 6x is refused and not read as 6.
    const Case cases[] = {
        {"swing below 50", true, false, false, true, &QuantizeTexts::Swing, "49.9",
         kQuantizeSwingId, "The value for the swing percentage is invalid."},
        {"swing no number", true, false, false, true, &QuantizeTexts::Swing, "6x", kQuantizeSwingId,
         "The value for the swing percentage is invalid."},
        {"clocks", false, false, false, true, &QuantizeTexts::GridClocks, "0",
         kQuantizeGridClocksId, "The highlighted value must be between 1 - 9999."},
        {"tuplet top", false, true, false, true, &QuantizeTexts::TupletTop, "17",
         kQuantizeTupletTopId, "The highlighted value must be between 1 - 16."},
        {"ahead", false, false, false, true, &QuantizeTexts::Ahead, "101", kQuantizeAheadId,
         "The highlighted value must be between 0 - 100."},
        {"intensity", false, false, false, true, &QuantizeTexts::Intensity, "-1",
         kQuantizeIntensityId, "The highlighted value must be between 0 - 100."},
        {"slide", false, false, true, true, &QuantizeTexts::SlideClocks, "10000",
         kQuantizeSlideClocksId, "The highlighted value must be between 0 - 9999."},
        {"grid fields unchecked without the grid", false, false, false, false,
         &QuantizeTexts::Intensity, "-1", 0, ""},
        {"swing unchecked when off", false, false, false, true, &QuantizeTexts::Swing, "x", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuantizeSettings boxes = defaults;
        boxes.SwingOn = c.swingOn;
        boxes.TupletOn = c.tupletOn;
        boxes.SlideOn = c.slideOn;
        boxes.QuantizeOn = c.quantizeOn;
        QuantizeTexts texts = QuantizeFieldTexts(defaults);
        texts.*c.field = c.text;
        QuantizeSettings result = defaults;
        const FieldCheck check = CheckQuantizeInput(boxes, texts, result);
        EXPECT_EQ(check.FailedId, c.failed);
        EXPECT_EQ(check.Message, c.message);
        // A refused input must leave the caller's settings as they were, including the fields that
        // were valid.
        if (!check.Ok()) {
            EXPECT_EQ(result, defaults);
        }
    }
}

TEST(QuantizeArithmeticTest, DialogReadsSwingAndTheGrid) {
    QuantizeSettings boxes;
    boxes.SwingOn = true;
    boxes.TupletOn = true;
    boxes.GridIndex = 8;  // eighths
    QuantizeTexts texts = QuantizeFieldTexts(boxes);
    EXPECT_EQ(texts.Swing, "66.7");
    // Blanks around the number are accepted, and 75 percent is stored as 750 tenths.
    texts.Swing = " 75 ";
    texts.GridClocks = "5";  // checked, then the note value decides
    texts.TupletTop = "3";
    texts.TupletBottom = "2";
    QuantizeSettings result;
    ASSERT_TRUE(CheckQuantizeInput(boxes, texts, result).Ok());
    EXPECT_EQ(result.SwingTenths, 750);
    // An eighth is 120 clocks, and 3:2 makes it 120 x 2 / 3 = 80. The window is then 35 % of 80 =
    // 28.
    EXPECT_EQ(result.GridClocks, 80);
    EXPECT_EQ(QuantizeRunOf(result).Window, 28);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(QuantizeArithmeticTest, ScrollBarsStepWithinTheirRanges) {
    struct Case {
        int index;
        BarStep step;
        int result;
    };
    // A page is 3 indexes and is taken only when it lands short of the ends 1 and 14. So 5 goes to
    // 2 and 10 to 13, but 4 and 11 stay where they are.
    const Case noteValues[] = {
        {1, BarStep::LineBack, 1},      {14, BarStep::LineForward, 14},
        {5, BarStep::PageBack, 2},      {4, BarStep::PageBack, 4},
        {10, BarStep::PageForward, 13}, {11, BarStep::PageForward, 11},
        {7, BarStep::LineForward, 8},
    };
    for (const Case& c : noteValues) EXPECT_EQ(StepNoteValueIndex(c.index, c.step, 0), c.result);
    // A thumb position past the table is held at its last index.
    EXPECT_EQ(StepNoteValueIndex(5, BarStep::Thumb, 20), 14);
    // Pitch pages differ from those above: a page that would leave 0-127 goes to the end of the
    // range instead of being dropped.
    EXPECT_EQ(StepTransposePitch(126, BarStep::PageForward, 0), 127);
    EXPECT_EQ(StepTransposePitch(2, BarStep::PageBack, 0), 0);
    EXPECT_EQ(StepTransposePitch(60, BarStep::LineBack, 0), 59);
    EXPECT_EQ(StepTransposePitch(60, BarStep::Thumb, 70), 70);
}

}  // namespace
}  // namespace velmora
