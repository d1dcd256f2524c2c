// What the score drawing puts where, read from the log of notation-font calls.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "notation/draw/DrawFixture.h"
#include "notation/draw/GlyphMap.h"

namespace velmora::test {
namespace {

using glyph::kDot;
using glyph::kLedger;

TEST(StepAndColumn, StepYRoundsHalvesAwayFromZeroAtEverySize) {
    struct Case {
        int size;
        int step;
        int fromReference;  // reference y - StepY
    } cases[] = {
        {2, 0, 0},   {2, 4, 12}, {2, -3, -9}, {1, 1, 3},   {1, -1, -3}, {1, 3, 8},
        {1, -3, -8}, {0, 5, 10}, {3, 1, 5},   {3, -1, -5}, {3, 2, 9},
    };
    for (const Case& c : cases) {
        ScoreView view;
        view.Size = kNotationSizes[c.size];
        for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
            EXPECT_EQ(StaffReferenceY(view, staff) - StepY(view, staff, c.step), c.fromReference)
                << "size " << c.size << " step " << c.step;
        }
    }
}

TEST(StepAndColumn, StaffGeometryOfTheWindow) {
    ScoreView view;  // size 2, top line at 114
    EXPECT_EQ(StaffBottomLine(view, kUpperStaff), 138);
    EXPECT_EQ(StaffTopLine(view, kLowerStaff), 173);
    EXPECT_EQ(StaffReferenceY(view, kUpperStaff), 144);
    // Steps 2-10 fall on the five lines of each staff.
    for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
        for (int line = 0; line < 5; ++line) {
            EXPECT_EQ(StepY(view, staff, 10 - 2 * line), StaffTopLine(view, staff) + 6 * line);
        }
    }
}

TEST(StepAndColumn, ColumnXSpreadsTheColumnsInsideTheMargins) {
    ScoreView view;
    ScoreMeasure m;
    m.Display.Left = 40;
    m.Display.Width = 216;  // 200 units for 256 columns
    struct Case {
        int column, x;
    } cases[] = {{0, 48}, {128, 148}, {255, 247}, {1, 49}, {3, 50}};
    for (const Case& c : cases) EXPECT_EQ(ColumnX(view, m, c.column), c.x) << "column " << c.column;
    m.Display.Width = 10;  // narrower than its margins: every column at the left margin
    EXPECT_EQ(ColumnX(view, m, 200), 48);
}

TEST_F(DrawTest, LoneQuarterIsOneGlyphWithStem) {
    Draw({{{0, 67, 240}}});  // G4 on the second line
    auto notes = Glyphs(113);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].X, kMeasureLeft + 8);
    EXPECT_EQ(notes[0].Y, StaffTopLine(view, kUpperStaff) + 18);
    EXPECT_TRUE(Glyphs(246).empty());
    EXPECT_TRUE(Calls(DrawCall::Kind::Beam).empty());
    // The rest of the measure: a quarter rest and a half rest.
    EXPECT_EQ(Glyphs(206).size(), 1u);
    EXPECT_EQ(Glyphs(238).size(), 1u);
}

TEST_F(DrawTest, HighQuarterHasItsStemDown) {
    Draw({{{0, 77, 960}}, {{0, 77, 240}}});  // F5: a whole note, then a quarter with the stem down
    EXPECT_EQ(Glyphs(119).size(), 1u);
    ASSERT_EQ(Glyphs(81).size(), 1u);
    EXPECT_EQ(Glyphs(81)[0].Y, Y(kUpperStaff, 10));
    EXPECT_EQ(Glyphs(119)[0].X, kMeasureLeft + 8 - 2);  // a whole note stands 2 units further left
}

TEST_F(DrawTest, BeamedEighthsShowHeadsAndTheBeamDrawsTheirStems) {
    Draw({{{0, 64, 120}, {120, 65, 120}, {240, 67, 120}, {360, 69, 120}, {480, 72, 480}}});
    auto beams = Items(kItemBeam);
    ASSERT_EQ(beams.size(), 1u);
    auto heads = Glyphs(246);
    ASSERT_EQ(heads.size(), 4u);  // stem up: the heads of the beamed notes, nothing composed
    EXPECT_TRUE(Glyphs(101).empty());
    EXPECT_TRUE(Glyphs(glyph::kFlag8thUp).empty());
    auto beamCalls = Calls(DrawCall::Kind::Beam);
    ASSERT_EQ(beamCalls.size(), 1u);
    const DrawCall& b = beamCalls[0];
    int hw = 0;
    {
        NotationPainter p(nullptr, view.Size, false);
        hw = HeadWidth(p);
    }
    EXPECT_EQ(b.X, heads[0].X + hw);  // the stems stand at the heads' right edges
    EXPECT_EQ(b.X2, heads[3].X + hw);
    EXPECT_EQ(b.Height, (6 + 1) / 2);  // thickness toward the notes (down)
    EXPECT_EQ(b.Y, Y(kUpperStaff, beams[0]->Segments[0].YPos));
    // Four stems from each head up to the beam line.
    int stems = 0;
    for (const DrawCall& c : Calls(DrawCall::Kind::Line)) {
        for (const DrawCall& h : heads) {
            if (c.X == h.X + hw && c.X2 == c.X && c.Y == h.Y && c.Y2 < c.Y) ++stems;
        }
    }
    EXPECT_EQ(stems, 4);
    // The closing half note (C5, stem down) stands alone: one glyph.
    EXPECT_EQ(Glyphs(72).size(), 1u);
}

TEST_F(DrawTest, DottedEighthAndSixteenthGetAHookPointingLeft) {
    Draw({{{0, 67, 180}, {180, 69, 60}, {240, 67, 720}}});
    auto beams = Items(kItemBeam);
    ASSERT_EQ(beams.size(), 1u);
    ASSERT_EQ(beams[0]->SegmentCount, 2);
    ASSERT_TRUE(beams[0]->Segments[1].Hook());
    ASSERT_TRUE(beams[0]->Segments[1].HookLeft());
    auto calls = Calls(DrawCall::Kind::Beam);
    ASSERT_EQ(calls.size(), 2u);
    NotationPainter p(nullptr, view.Size, false);
    int hw = HeadWidth(p);
    const DrawCall& main = calls[0];
    const DrawCall& hook = calls[1];
    // The hook starts at the sixteenth's stem and reaches one head width left, one segment
    // distance (a quarter space and a beam's thickness) below the main beam.
    EXPECT_EQ(hook.X, main.X2);
    EXPECT_EQ(hook.X2, hook.X - hw);
    EXPECT_EQ(hook.Y, main.Y2 + (6 / 4 + (6 + 1) / 2));
    EXPECT_EQ(hook.Height, main.Height);
}

TEST_F(DrawTest, ChordWithASecondPutsTheUpperHeadRightOfTheStem) {
    Draw({{{0, 64, 960}, {0, 65, 960}}});  // E4 and F4, a whole-note chord has no stem...
    Draw({{{0, 64, 240}, {0, 65, 240}}});  // ...so take quarters: stems up
    auto heads = Glyphs(246);
    ASSERT_EQ(heads.size(), 2u);
    const DrawCall* e = heads[0].Y == Y(kUpperStaff, 2) ? &heads[0] : &heads[1];
    const DrawCall* f = e == &heads[0] ? &heads[1] : &heads[0];
    EXPECT_EQ(e->Y, Y(kUpperStaff, 2));
    EXPECT_EQ(f->Y, Y(kUpperStaff, 3));
    EXPECT_EQ(e->X, kMeasureLeft + 8);
    EXPECT_EQ(f->X, e->X + view.Size.StaffSpace);
    EXPECT_TRUE(Glyphs(113).empty());  // neither note is drawn as the composed glyph
}

TEST_F(DrawTest, StemDownSecondPutsTheLowerHeadLeft) {
    Draw({{{0, 84, 240}, {0, 86, 240}}});  // C6, D6: high, stems down
    auto heads = Glyphs(207);
    ASSERT_EQ(heads.size(), 2u);
    int lower = heads[0].Y > heads[1].Y ? 0 : 1;
    EXPECT_EQ(heads[static_cast<std::size_t>(lower)].X,
              heads[static_cast<std::size_t>(1 - lower)].X - 6);
}

TEST_F(DrawTest, ChordMemberWhoseStemAnotherNoteDrawsShowsItsHeadOnly) {
    Draw({{{0, 60, 240}, {0, 64, 240}, {0, 67, 240}}});  // C4 E4 G4 quarters
    auto heads = Glyphs(246);
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_TRUE(Glyphs(113).empty());
    // One stem: from C4 (step 0) 11 steps up.
    int stems = 0;
    for (const DrawCall& c : Calls(DrawCall::Kind::Line)) {
        if (c.X == c.X2 && c.Y == Y(kUpperStaff, 0) && c.Y2 == Y(kUpperStaff, 11)) ++stems;
    }
    EXPECT_EQ(stems, 1);
    // Middle C gets its ledger line.
    EXPECT_EQ(Glyphs(kLedger).size(), 1u);
}

TEST_F(DrawTest, DottedChordOnLinesPutsItsDotsIntoTheSpaces) {
    // B4 and D5 as a dotted quarter (both on lines), then an eighth and a half.
    Draw({{{0, 71, 360}, {0, 74, 360}, {360, 72, 120}, {480, 72, 480}}});
    auto dots = Glyphs(kDot);
    ASSERT_EQ(dots.size(), 2u);
    std::vector<int> ys = {dots[0].Y, dots[1].Y};
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys[0], Y(kUpperStaff, 9));
    EXPECT_EQ(ys[1], Y(kUpperStaff, 7));
    // One staff space right of the note, then (space + 1) / 2 + 1 further.
    EXPECT_EQ(dots[0].X, kMeasureLeft + 8 + 6 + 4);
    EXPECT_EQ(dots[1].X, dots[0].X);
}

TEST_F(DrawTest, DottedNoteOnALineHasItsDotInTheSpaceAbove) {
    struct Case {
        int pitch, dotStep;
    } cases[] = {{67, 5}, {69, 5}, {77, 11}, {76, 9}};  // G4 on a line, A4 in a space, F5, E5
    for (const Case& c : cases) {
        Draw({{{0, c.pitch, 360}, {360, c.pitch, 120}, {480, c.pitch, 480}}});
        auto dots = Glyphs(kDot);
        ASSERT_EQ(dots.size(), 1u) << "pitch " << c.pitch;
        EXPECT_EQ(dots[0].Y, Y(kUpperStaff, c.dotStep)) << "pitch " << c.pitch;
    }
}

TEST_F(DrawTest, LedgerLinesAboveAndBelowTheStaff) {
    struct Case {
        int pitch;
        std::vector<int> steps;
    } cases[] = {
        {83, {12}},     // B5, step 13
        {81, {12}},     // A5, step 12
        {79, {}},       // G5, step 11: above the top line, no ledger
        {55, {0, -2}},  // G3, step -3
        {60, {0}},      // middle C
        {62, {}},       // D4, step 1
    };
    for (const Case& c : cases) {
        Draw({{{0, c.pitch, 960}}}, 0, 4, 4, 1);  // all on the upper staff
        auto ledgers = Glyphs(kLedger);
        ASSERT_EQ(ledgers.size(), c.steps.size()) << "pitch " << c.pitch;
        for (std::size_t k = 0; k < ledgers.size(); ++k)
            EXPECT_EQ(ledgers[k].Y, Y(kUpperStaff, c.steps[k]));
    }
}

TEST_F(DrawTest, KeySignaturesAtTheirPlacesOnBothStaves) {
    struct Case {
        int key;
        int code;
        std::vector<int> halfSpaces;
    } cases[] = {
        {7, glyph::kFlat, {4, 1, 5, 2, 6, 3, 7}},
        {12, glyph::kSharp, {0, 3, -1, 2, 5}},
        {8, glyph::kSharp, {0}},
        {0, glyph::kSharp, {}},
    };
    for (const Case& c : cases) {
        view.ShowInitialSignatures = true;
        Draw({{}}, c.key);
        auto signs = Glyphs(c.code);
        ASSERT_EQ(signs.size(), 2 * c.halfSpaces.size()) << "key " << c.key;
        int clefX = view.SignatureLeft + 5;
        for (std::size_t k = 0; k < c.halfSpaces.size(); ++k) {
            int x = clefX + 19 + 6 * static_cast<int>(k);
            int upper = StaffTopLine(view, kUpperStaff) + c.halfSpaces[k] * 3;
            int lower = StaffTopLine(view, kLowerStaff) + 6 + c.halfSpaces[k] * 3;
            EXPECT_EQ(signs[k].X, x);
            EXPECT_EQ(signs[k].Y, upper) << "key " << c.key << " sign " << k;
            EXPECT_EQ(signs[k + c.halfSpaces.size()].Y, lower);
        }
        ASSERT_EQ(Glyphs(glyph::kUpperClef).size(), 1u);
        EXPECT_EQ(Glyphs(glyph::kUpperClef)[0].Height, (3 * 24 + 30) / 4);
        EXPECT_EQ(Glyphs(glyph::kLowerClef).size(), 1u);
        EXPECT_EQ(Glyphs('4').size(), 4u);  // 4/4 on both staves
    }
}

TEST_F(DrawTest, TripletOfEighthsCarriesItsNumberOnTheBeam) {
    Draw({{{0, 72, 80}, {80, 74, 80}, {160, 76, 80}, {240, 72, 720}}});
    auto beams = Items(kItemBeam);
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_EQ(beams[0]->BeamFlags & 0x0F, 3);
    auto digits = Glyphs(glyph::kTupletDigit[3]);
    ASSERT_EQ(digits.size(), 1u);
    auto beam = Calls(DrawCall::Kind::Beam);
    ASSERT_FALSE(beam.empty());
    EXPECT_GT(digits[0].X, beam[0].X);
    EXPECT_LT(digits[0].X, beam[0].X2);
    // The beam lies below the notes with its outer edge on its line; the digit (a staff space and
    // a half high, on its baseline) keeps half a staff space clear of it.
    ASSERT_NE(beams[0]->BeamFlags & kBeamStemsDown, 0);
    int beamY = (beam[0].Y + beam[0].Y2) / 2;
    EXPECT_NEAR(digits[0].Y - 9 - beamY, 3, 1);
}

TEST_F(DrawTest, QuarterTripletNumbersStandOverTheirStems) {
    Draw({{{0, 67, 160}, {160, 67, 160}, {320, 67, 160}, {480, 67, 480}}});
    auto digits = Glyphs(glyph::kTupletDigit[3]);
    ASSERT_EQ(digits.size(), 3u);
    for (const DrawCall& d : digits) EXPECT_EQ(d.Y, Y(kUpperStaff, 4 + 7 + 1));
}

TEST_F(DrawTest, SixteenthHasHeadStemAndOneStackedFlag) {
    // After a dotted eighth rest and before a quarter: an unbeamed sixteenth, whose stem is one
    // step longer than plain.
    Draw({{{180, 67, 60}, {240, 67, 720}}});
    auto notes = Items(kItemNote);
    ASSERT_EQ(notes.size(), 2u);
    ASSERT_EQ(notes[0]->Value(), 5);
    EXPECT_EQ(notes[0]->StemLength(), 8);
    EXPECT_EQ(Glyphs(246).size(), 1u);
    auto flags = Glyphs(glyph::kFlagUp);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].Y, Y(kUpperStaff, 4 + 8));
    EXPECT_TRUE(Glyphs(120).empty());
}

TEST_F(DrawTest, EighthAloneIsOneGlyphWithItsFlag) {
    Draw({{{120, 67, 120}, {240, 67, 720}}});  // after an eighth rest, before a dotted half
    EXPECT_EQ(Glyphs(101).size(), 1u);
    EXPECT_EQ(Glyphs(228).size(), 1u);
    EXPECT_TRUE(Glyphs(glyph::kFlag8thUp).empty());
}

TEST_F(DrawTest, EmptyMeasureShowsAWholeRestCentred) {
    Draw({{}});
    auto rests = Glyphs(183);
    ASSERT_EQ(rests.size(), 2u);  // one on each staff
    // Its middle, not its left end, on the measure's middle column.
    NotationPainter p(nullptr, view.Size, false);
    int width = p.GlyphWidth(183);
    ASSERT_GT(width, 0);
    EXPECT_EQ(rests[0].X, X(128) - width / 2);
    EXPECT_EQ(rests[0].X + width / 2, kMeasureLeft + kMeasureWidth / 2);
    EXPECT_EQ(rests[0].Y, Y(kUpperStaff, 6));
}

TEST_F(DrawTest, AccidentalsStandLeftOfTheirNotes) {
    struct Case {
        int pitch;
        int key;
        int code;
    } cases[] = {
        {66, 0, glyph::kSharp},         // F#4 in C
        {70, 0, glyph::kFlat},          // Bb4 in C
        {71, 1, glyph::kNatural},       // B4 in F major
        {67, 12, glyph::kDoubleSharp},  // G in B major: spelled F double sharp
        {62, 7, glyph::kDoubleFlat},    // D in Cb major: spelled E double flat
    };
    for (const Case& c : cases) {
        Draw({{{0, c.pitch, 960}}}, c.key);
        auto notes = Items(kItemNote);
        ASSERT_EQ(notes.size(), 1u);
        int sign = notes[0]->Accidental();
        ASSERT_NE(sign, kNoAccidental) << "pitch " << c.pitch;
        int code = sign == kSharp         ? glyph::kSharp
                   : sign == kFlat        ? glyph::kFlat
                   : sign == kNatural     ? glyph::kNatural
                   : sign == kDoubleSharp ? glyph::kDoubleSharp
                                          : glyph::kDoubleFlat;
        EXPECT_EQ(code, c.code) << "pitch " << c.pitch;
        auto drawn = Glyphs(code);
        ASSERT_EQ(drawn.size(), 1u) << "pitch " << c.pitch;
        int noteX = X(notes[0]->XPos) - 2;  // a whole note stands 2 units further left
        EXPECT_EQ(drawn[0].X, noteX - (notes[0]->AccidentalColumn() + 2) * 3);
        EXPECT_EQ(drawn[0].Y, Y(kUpperStaff, notes[0]->YPos));
    }
}

TEST_F(DrawTest, DoubleSignsUseTheirOwnGlyphs) {
    struct Case {
        int sign, code;
    } cases[] = {{kDoubleSharp, glyph::kDoubleSharp}, {kDoubleFlat, glyph::kDoubleFlat}};
    for (const Case& c : cases) {
        ScoreItem note = MakeItem(kItemNote, 3, 4);
        note.SetStemLength(7);
        note.SetAccidental(c.sign);
        DrawItems({note});
        EXPECT_EQ(Glyphs(c.code).size(), 1u);
    }
}

// A value too short to write (ValueCode 9) draws with the shortest glyphs, never past the tables.
TEST_F(DrawTest, ValuesBeyondTheGlyphTablesDrawAsTheShortest) {
    DrawItems({MakeItem(kItemNote, 9, 4), MakeItem(kItemRest, 9, 2)});
    EXPECT_EQ(Glyphs(glyph::kNoteUp[8]).size(), 1u);
    EXPECT_EQ(Glyphs(glyph::kRest[8]).size(), 1u);
}

TEST_F(DrawTest, TieRunsFromTheHeadToTheNextMeasure) {
    Draw({{{0, 67, 960, kContinuesToNext}}, {{0, 67, 480, kContinuedFromPrevious}}});
    auto ties = Calls(DrawCall::Kind::Tie);
    ASSERT_EQ(ties.size(), 1u);
    NotationPainter p(nullptr, view.Size, false);
    EXPECT_EQ(ties[0].X, X(Items(kItemNote)[0]->XPos) + HeadWidth(p));
    EXPECT_GE(ties[0].X2, kMeasureLeft + kMeasureWidth);  // ends in the second measure
    EXPECT_GT(ties[0].Y, Y(kUpperStaff, 4));              // below the note on the second line
    EXPECT_GT(ties[0].Height, 0);                         // bulging down
}

TEST_F(DrawTest, DeletedAndOtherStaffItemsDrawNothing) {
    Draw({{{0, 67, 240}}});
    const ScoreItem* note = Items(kItemNote)[0];
    ScoreItem deleted = *note;
    deleted.ItemMarks |= kMarkDeleted;
    log.clear();
    NotationPainter painter(nullptr, view.Size, false, &log);
    DrawItem(painter, view, score, 0, kUpperStaff, deleted);
    DrawItem(painter, view, score, 0, kLowerStaff, *note);
    EXPECT_TRUE(log.empty());
}

TEST_F(DrawTest, MeterAndKeyChangesAreMarkedAtTheirMeasures) {
    MeasureListSource source("song", "track");
    source.AddMeasure({}, MakeConductorMeasure(4, 4, 0));
    source.AddMeasure({}, MakeConductorMeasure(3, 4, 0));
    source.AddMeasure({}, MakeConductorMeasure(3, 4, 10));
    ASSERT_TRUE(source.Build(0, 3, score));
    for (int i = 0; i < 3; ++i) {
        score.ScoreMeasureAt(i)->Display.Left =
            static_cast<std::int16_t>(kMeasureLeft + i * kMeasureWidth);
        score.ScoreMeasureAt(i)->Display.Width = kMeasureWidth;
    }
    view.Right = kMeasureLeft + 3 * kMeasureWidth;
    // Printed: the new meter on both staves at measure 2; at measure 3 the new key's signs on
    // both staves (three sharps) and its letter above.
    view.Printing = true;
    log.clear();
    {
        NotationPainter painter(nullptr, view.Size, true, &log);
        DrawScore(painter, view, score);
    }
    auto threes = Glyphs('3');
    ASSERT_EQ(threes.size(), 2u);
    EXPECT_EQ(threes[0].X, kMeasureLeft + kMeasureWidth + 3);
    EXPECT_EQ(threes[0].Y, StepY(view, kUpperStaff, kMiddleLine));
    EXPECT_EQ(threes[1].Y, StepY(view, kLowerStaff, kMiddleLine));
    ASSERT_EQ(Glyphs('4').size(), 2u);
    EXPECT_EQ(Glyphs('4')[0].Y, StepY(view, kUpperStaff, kMiddleLine) + 11);
    auto sharps = Glyphs(glyph::kSharp);
    ASSERT_EQ(sharps.size(), 6u);
    EXPECT_EQ(sharps[0].X, kMeasureLeft + 2 * kMeasureWidth + 3);
    EXPECT_TRUE(Glyphs(glyph::kNatural).empty());  // from C nothing is cancelled
    auto texts = Calls(DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "A");
    EXPECT_EQ(texts[0].X, kMeasureLeft + 2 * kMeasureWidth - 2);
    EXPECT_EQ(texts[0].Y, StaffTopLine(view, kUpperStaff) - 25);
    // Printed bar lines: none before the first measure, one closing the line.
    int bars = 0;
    for (const DrawCall& c : Calls(DrawCall::Kind::Line)) {
        if (c.X == c.X2 && c.Y == StaffTopLine(view, kUpperStaff)) {
            ++bars;
            EXPECT_NE(c.X, kMeasureLeft);
        }
    }
    EXPECT_EQ(bars, 3);
    // In the window the meter goes into the ruler.
    view.Printing = false;
    view.RulerY = 60;
    log.clear();
    {
        NotationPainter painter(nullptr, view.Size, false, &log);
        DrawScore(painter, view, score);
    }
    ASSERT_EQ(Glyphs('3').size(), 1u);
    EXPECT_EQ(Glyphs('3')[0].Y, 60);
    EXPECT_EQ(Glyphs('3')[0].Height, (3 * 24 + 30) / 8);
    EXPECT_EQ(Glyphs('4')[0].Y, 67);
    EXPECT_TRUE(Calls(DrawCall::Kind::Text).empty());
}

TEST(KeyChanges, TheSignsANewKeyNoLongerHasAreCancelled) {
    struct Case {
        int from, to, cancelled;
    } cases[] = {
        {10, 0, 3},  // A major to C: three naturals
        {10, 9, 1},  // three sharps to two: the last one
        {9, 10, 0},  // two sharps to three: nothing
        {10, 3, 3},  // sharps to flats: every sharp
        {3, 1, 2},   // three flats to one
        {0, 5, 0},   // from C
        {4, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CancelledSigns(c.from, c.to), c.cancelled) << c.from << " to " << c.to;
    const NotationSize size = kNotationSizes[kScreenNotationSize];
    EXPECT_EQ(ChangeRoom(10, 0, false, size), 3 * 6 + 4);
    EXPECT_EQ(ChangeRoom(10, 3, true, size), 6 * 6 + 4 + 14);
    EXPECT_EQ(ChangeRoom(4, 4, false, size), 0);
}

TEST_F(DrawTest, APrintedLineBeginsWithBraceBarLineAndMeasureNumber) {
    // A whole note tied over the bar line, the second measure starting a new line.
    Draw({{{0, 72, 960, kContinuesToNext}}, {{0, 72, 960, kContinuedFromPrevious}}});
    view.Printing = true;
    view.FirstMeasure = 1;
    view.ShowInitialSignatures = true;
    view.SignatureLeft = 40;
    score.ScoreMeasureAt(0)->Display.Width = 0;
    log.clear();
    {
        NotationPainter painter(nullptr, view.Size, true, &log);
        DrawScore(painter, view, score);
        DrawSystemStart(painter, view, 40, 2);
    }
    // The tie from the line before has its arc on this line too, ending at the head.
    auto ties = Calls(DrawCall::Kind::Tie);
    ASSERT_EQ(ties.size(), 1u);
    EXPECT_LT(ties[0].X, X(Items(kItemNote, 1)[0]->XPos, 1));
    EXPECT_GE(ties[0].X2, X(Items(kItemNote, 1)[0]->XPos, 1) - 2);
    ASSERT_EQ(Glyphs(glyph::kBrace).size(), 1u);
    EXPECT_LT(Glyphs(glyph::kBrace)[0].X, 40);
    EXPECT_EQ(Glyphs(glyph::kBrace)[0].Height,
              StaffBottomLine(view, kLowerStaff) - StaffTopLine(view, kUpperStaff));
    bool systemLine = false;
    for (const DrawCall& c : Calls(DrawCall::Kind::Line)) {
        systemLine |= c.X == 40 && c.X2 == 40 && c.Y == StaffTopLine(view, kUpperStaff) &&
                      c.Y2 == StaffBottomLine(view, kLowerStaff);
    }
    EXPECT_TRUE(systemLine);
    auto texts = Calls(DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "2");
    EXPECT_LT(texts[0].Y, StaffTopLine(view, kUpperStaff));
}

// Items with any bits at all (a damaged or half-built score) draw without reading past a table.
TEST_F(DrawTest, ArbitraryItemFieldsDrawWithoutFault) {
    std::uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    const std::uint8_t kinds[] = {kItemTie,          kItemBeam, kItemRest, kItemNote,
                                  kItemImportedNote, 0x00,      0xF0};
    int glyphs = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<ScoreItem> items(8);
        for (ScoreItem& it : items) {
            it.Status = kinds[next() % 7];
            it.ValueCode = next();
            it.NoteFlags = next();
            it.TupletRatio = next();
            it.XPos = next();
            it.YPos = static_cast<std::int8_t>(next());
            it.DotField = next();
            it.StemField = next();
            it.AccidentalField = next();
            it.RedFlags = next();
            it.Curve = static_cast<std::int8_t>(next());
            it.EndX = next();
            it.EndY = static_cast<std::int8_t>(next());
            it.SegmentCount = next();
            it.BeamFlags = next();
            for (BeamSegment& seg : it.Segments) {
                seg.XPos = next();
                seg.YPos = static_cast<std::int8_t>(next());
                seg.EndX = next();
                seg.EndY = static_cast<std::int8_t>(next());
                seg.LevelByte = next();
                seg.SegmentFlags = next();
            }
        }
        view.Size = kNotationSizes[next() % 4];
        DrawItems(items);
        // Whatever the bits, every glyph drawn is one the notation font has.
        for (const DrawCall& call : log) {
            if (call.What != DrawCall::Kind::Glyph) continue;
            ++glyphs;
            ASSERT_NE(MapGlyph(call.Code), nullptr) << "round " << round << " code " << call.Code;
        }
        // And through a real painter onto an image.
        QImage image(800, 400, QImage::Format_RGB32);
        QPainter qp(&image);
        NotationPainter painter(&qp, view.Size, (round & 1) != 0);
        for (const ScoreItem& it : score.ScoreMeasureAt(0)->Items)
            DrawItem(painter, view, score, 0, kUpperStaff, it);
    }
    EXPECT_GT(glyphs, 200) << "the rounds drew next to nothing";
}

TEST_F(DrawTest, SizesScaleTheStaffAndTheGlyphHeight) {
    for (const NotationSize& size : kNotationSizes) {
        view.Size = size;
        Draw({{{0, 67, 240}}});
        auto notes = Glyphs(113);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].Height, size.FontHeight);
        EXPECT_EQ(StaffBottomLine(view, kUpperStaff) - StaffTopLine(view, kUpperStaff),
                  4 * size.StaffSpace);
        EXPECT_EQ(notes[0].Y, StaffTopLine(view, kUpperStaff) + 3 * size.StaffSpace);
    }
}

}  // namespace
}  // namespace velmora::test
