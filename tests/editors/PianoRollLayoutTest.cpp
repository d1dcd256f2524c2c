// The Piano Roll's geometry: pitch rows and the pitch under a point, note bars and the clocks
// that hit them.
#include <gtest/gtest.h>

#include "editors/PianoRollLayout.h"

namespace velmora {
namespace {

TEST(PianoRollLayoutTest, RowsStepThreePixelsAndSixBelowEachCAndF) {
    struct Case {
        int upper, lower, pixels;
    } cases[] = {
        {60, 59, 6},                  // C down to B
        {61, 60, 3},                  // C sharp down to C
        {65, 64, 6},                  // F down to E
        {64, 63, 3},                  // E down to E flat
        {127, 126, 3},                // G down to F sharp
        {1, 0, 3},     {72, 60, 42},  // an octave: seven white keys
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upper);
        EXPECT_EQ(PianoRowY(c.lower, 100, 0) - PianoRowY(c.upper, 100, 0), c.pixels);
    }
    // Row 127 lies 3 pixels below the grid's top, less 6 pixels per scroll unit.
    EXPECT_EQ(PianoRowY(127, 100, 0), 103);
    EXPECT_EQ(PianoRowY(127, 100, 2), 91);
    EXPECT_EQ(PianoRowY(200, 100, 0), 103);  // held to 0-127
}

TEST(PianoRollLayoutTest, ThePitchUnderAPointIsTheLowestRowAtOrAboveIt) {
    const int top = 40;
    const int scroll = 30;
    const int c4 = PianoRowY(60, top, scroll);
    struct Case {
        int y, pitch;
    } cases[] = {
        {c4, 60},
        {c4 + 2, 60},  // on the bar
        {c4 + 5, 60},  // the space down to B belongs to C
        {c4 + 6, 59},
        {c4 - 1, 61},
        {c4 - 3, 61},
        {c4 - 4, 62},
        {PianoRowY(127, top, scroll) - 50, 127},  // above the top row
        {PianoRowY(0, top, scroll) + 50, 0},      // below the bottom row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y - c4);
        EXPECT_EQ(PianoPitchAt(c.y, top, scroll), c.pitch);
    }
    // Every row's own top names it.
    for (int p = 0; p < 128; ++p) EXPECT_EQ(PianoPitchAt(PianoRowY(p, top, 7), top, 7), p);
}

TEST(PianoRollLayoutTest, TheScrollReachesTheBottomRow) {
    const int height = 300;
    const int last = PianoLastScroll(height);
    EXPECT_GT(last, 0);
    EXPECT_LT(PianoRowY(0, 0, last) + kPianoBarHeight, height + 1);
    EXPECT_EQ(PianoLastScroll(100000), 0);
}

TEST(PianoRollLayoutTest, ABarRunsFromItsTimeForItsDurationAtTheZoom) {
    struct Case {
        const char* what;
        int time, duration, attribute, zoom;
        BarSpan bar;
    } cases[] = {
        {"a 1-clock note at zoom 1 is 2 pixels", 0, 1, 0, 1, {10, 12}},
        {"a quarter at zoom 4 (rounded by 1)", 240, 240, 0, 4, {70, 130}},
        {"zoom 2 does not round", 0, 240, 0, 2, {10, 130}},
        {"zoom 8 rounds by 3", 0, 245, 0, 8, {10, 41}},
        {"going on: one pixel longer", 720, 240, 1, 4, {190, 251}},
        {"continued: one pixel earlier", 0, 240, 2, 4, {9, 70}},
        {"a short note is at least 2 pixels", 100, 3, 0, 12, {18, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NoteBar(10, c.time, c.duration, c.attribute, c.zoom), c.bar);
    }
}

TEST(PianoRollLayoutTest, ATiedNoteDrawsAsOneBarAcrossTheBarLine) {
    // 960 clocks at zoom 4: the next measure begins 240 pixels on.
    const BarSpan first = NoteBar(10, 720, 240, 1, 4);
    const BarSpan second = NoteBar(250, 0, 120, 2, 4);
    EXPECT_GE(first.Right, second.Left);
}

TEST(PianoRollLayoutTest, TheHitSpanCoversTheNotesWholePixels) {
    struct Case {
        int time, duration, zoom;
        ClockSpan span;
    } cases[] = {
        {0, 240, 4, {0, 236}},
        {241, 1, 4, {240, 244}},  // at least one pixel
        {10, 100, 1, {10, 109}},
        {100, 0, 8, {96, 104}},  // a note without length still has a pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(NoteHitSpan(c.time, c.duration, c.zoom), c.span);
    }
    const ClockSpan quarter = NoteHitSpan(0, 240, 4);
    EXPECT_FALSE(InRightHalf(quarter, 100));
    EXPECT_TRUE(InRightHalf(quarter, 120));
    EXPECT_TRUE(quarter.Contains(236));
    EXPECT_FALSE(quarter.Contains(240));
}

TEST(PianoRollLayoutTest, BlackKeysAndTheLinesBelowCAndF) {
    const bool black[12] = {false, true,  false, true,  false, false,
                            true,  false, true,  false, true,  false};
    for (int p = 0; p < 24; ++p) EXPECT_EQ(IsBlackKey(p), black[p % 12]) << p;
    EXPECT_TRUE(KeyHasLineBelow(60));
    EXPECT_TRUE(KeyHasLineBelow(65));
    EXPECT_FALSE(KeyHasLineBelow(59));
    // Two white keys side by side differ: one of them is shaded, or a line lies between them.
    for (int p = 0; p < 127; ++p) {
        if (IsBlackKey(p)) continue;
        const int up = IsBlackKey(p + 1) ? p + 2 : p + 1;
        if (up > 127) break;
        EXPECT_TRUE(ShadedWhiteKey(p) != ShadedWhiteKey(up) || KeyHasLineBelow(up)) << p;
        EXPECT_FALSE(ShadedWhiteKey(p) && ShadedWhiteKey(up)) << p;
    }
}

}  // namespace
}  // namespace velmora
