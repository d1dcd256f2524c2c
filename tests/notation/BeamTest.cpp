/*
 * Checks how notes are grouped under beams, how the beams are shaped, and how they are rebuilt
 * after their notes change. Most tests describe a measure as notes with a start, a pitch and a
 * length, let BuildTestScore lay it out, and then look for beam items among the measure's items or
 * read the beam column of a text dump. Times are in clocks, 240 to a quarter note. Vertical
 * positions are in staff steps and grow upwards, so a beam over stems that point up has a larger Y
 * than its notes.
 */
#include <gtest/gtest.h>

#include "ScoreFixture.h"
#include "notation/Beams.h"
#include "notation/Voices.h"

namespace velmora {
namespace {

using test::BuildTestScore;
using test::Dump;
using test::StaffLines;
using test::TestMeter;
using test::TestNote;
using test::TestScore;

// The unit is the group's length in clocks: 240 is a quarter, and 360 is three eighths for the
// meters in threes. 7/8 is not grouped in threes and falls back to quarters.
TEST(Beams, GroupingByMeter) {
    struct Case {
        int top, bottom;
        int unit, level, limit;
    } cases[] = {
        {4, 4, 240, 1, 4},  {3, 4, 240, 1, 2}, {2, 4, 240, 1, 2},  {2, 2, 480, 1, 2},
        {6, 8, 360, 2, 6},  {3, 8, 360, 2, 6}, {12, 8, 360, 2, 6}, {7, 8, 240, 2, 2},
        {6, 16, 240, 3, 6}, {4, 0, 240, 1, 4},
    };
    for (const Case& c : cases) {
        ScoreMeasure m;
        m.MeterTop = static_cast<std::uint8_t>(c.top);
        m.MeterBottom = static_cast<std::uint8_t>(c.bottom);
        // A whole note has 960 clocks, so 6/8 gives 6 * 960 / 8 = 720. A bottom of zero would
        // divide by zero, so it takes a full 960, and the table expects the grouping of 4/4 for
        // it.
        m.ClocksPerMeasure = static_cast<std::uint16_t>(c.bottom ? c.top * 960 / c.bottom : 960);
        BeamGrouping g = BeamGroupingFor(m);
        EXPECT_EQ(g.BeamGroupUnit, c.unit) << c.top << "/" << c.bottom;
        EXPECT_EQ(g.UnitLevel, c.level) << c.top << "/" << c.bottom;
        EXPECT_EQ(g.GroupLimit, c.limit) << c.top << "/" << c.bottom;
    }
}

// Notes start 120 clocks apart and last 100, a little short of a full eighth, as played notes are.
// The pitches run through 72, 73 and 74, high enough for the upper staff.
std::vector<TestNote> Eighths(int count, int from = 0) {
    std::vector<TestNote> notes;
    for (int k = 0; k < count; ++k) notes.push_back({from + 120 * k, 72 + (k % 3), 100});
    return notes;
}

// The beam column of the upper staff's dump, one entry per line.
std::string BeamColumn(const TestScore& t) {
    // The beam entry is the last word of a dump line, so everything after the last space is taken
    // and strung together.
    std::string out;
    for (const std::string& line : StaffLines(Dump(t), 1, 'U'))
        out += line.substr(line.rfind(' ') + 1);
    return out;
}

// Each digit is the number of the beam group a note belongs to, and a dash is a note or rest
// without a beam. In the rest case the eighths at 0 and 120 give 11, the rest at 240 and the lone
// eighth at 360 give two dashes, and the four from 480 on give 2222.
TEST(Beams, GroupsPerMeter) {
    struct Case {
        const char* what;
        TestMeter meter;
        std::vector<TestNote> notes;
        const char* beams;  // per written note or rest of the upper staff
    } cases[] = {
        {"4/4 eighths in fours", {4, 4}, Eighths(8), "11112222"},
        {"3/4 eighths in pairs", {3, 4}, Eighths(6), "112233"},
        {"2/4 eighths in pairs", {2, 4}, Eighths(4), "1122"},
        {"6/8 eighths in threes", {6, 8}, Eighths(6), "111222"},
        {"a quarter breaks the group",
         {4, 4},
         {{0, 72, 100},
          {120, 74, 100},
          {240, 76, 220},
          {480, 77, 100},
          {600, 79, 100},
          {720, 81, 100},
          {840, 83, 100}},
         "11-2222"},
        {"a rest breaks the group",
         {4, 4},
         {{0, 72, 100},
          {120, 74, 100},
          {360, 77, 100},
          {480, 79, 100},
          {600, 81, 100},
          {720, 83, 100},
          {840, 84, 100}},
         "11--2222"},
        {"dotted eighth and sixteenth",
         {4, 4},
         {{0, 72, 180}, {180, 74, 60}, {240, 76, 700}},
         "11-"},
        {"sixteenths in beats",
         {2, 4},
         {{0, 72, 50},
          {60, 74, 50},
          {120, 76, 50},
          {180, 77, 50},
          {240, 79, 50},
          {300, 81, 50},
          {360, 83, 50},
          {420, 84, 50}},
         "11112222"},
    };
    for (const Case& c : cases) {
        TestScore t;
        t.meter = c.meter;
        t.measures = {c.notes};
        EXPECT_EQ(BeamColumn(t), c.beams) << c.what;
    }
}

// Gives the first live beam of the first measure on one staff, or null. The pointer leads into the
// score's own items, so it must be fetched again once the score is rebuilt.
const ScoreItem* FirstBeam(const ScoreList& score, int staff = kUpperStaff) {
    for (const ScoreItem& it : score.ScoreMeasureAt(0)->Items) {
        if (it.Live() && it.IsBeam() && it.StaffIndex() == staff) return &it;
    }
    return nullptr;
}

// Segment 0 is the main beam over both notes. The sixteenth needs a second level that its partner
// lacks, so it gets a hook, a short piece pointing towards the partner: left when the sixteenth
// comes last.
TEST(Beams, DottedEighthAndSixteenthHookLeft) {
    TestScore t;
    t.measures = {{{0, 72, 180}, {180, 74, 60}, {240, 76, 700}}};
    ScoreList score = BuildTestScore(t);
    const ScoreItem* beam = FirstBeam(score);
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(beam->SegmentCount, 2);
    // A beam item's size depends on its number of segments, so the two must agree.
    EXPECT_EQ(beam->ItemWords(), BeamItemWords(2));
    EXPECT_FALSE(beam->Segments[0].Hook());
    EXPECT_EQ(beam->Segments[0].BeamLevel(), 1);
    EXPECT_TRUE(beam->Segments[1].Hook());
    EXPECT_TRUE(beam->Segments[1].HookLeft());
    EXPECT_EQ(beam->Segments[1].BeamLevel(), 2);

    // The other way round the hook points right.
    t.measures = {{{0, 72, 50}, {60, 74, 170}, {240, 76, 700}}};
    score = BuildTestScore(t);
    beam = FirstBeam(score);
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(beam->SegmentCount, 2);
    EXPECT_TRUE(beam->Segments[1].Hook());
    EXPECT_FALSE(beam->Segments[1].HookLeft());
}

// The low notes use a split of 1 so that pitches 50 to 55 stay on the upper staff, where FirstBeam
// looks.
TEST(Beams, SlopeClearanceAndMiddleLine) {
    struct Case {
        const char* what;
        std::vector<TestNote> notes;
        int split;
        bool down;
    } cases[] = {
        {"low notes, stems up",
         {{0, 50, 100}, {120, 52, 100}, {240, 53, 100}, {360, 55, 100}},
         1,
         false},
        {"rising line, stems up",
         {{0, 60, 100}, {120, 64, 100}, {240, 67, 100}, {360, 72, 100}},
         60,
         false},
        {"high notes, stems down",
         {{0, 84, 100}, {120, 86, 100}, {240, 88, 100}, {360, 89, 100}},
         60,
         true},
        {"a wide leap", {{0, 60, 100}, {120, 84, 100}, {240, 60, 100}, {360, 84, 100}}, 60, true},
    };
    for (const Case& c : cases) {
        TestScore t;
        t.split = c.split;
        t.measures = {c.notes};
        ScoreList score = BuildTestScore(t);
        const ScoreItem* beam = FirstBeam(score);
        ASSERT_NE(beam, nullptr) << c.what;
        const BeamSegment& main = beam->Segments[0];
        EXPECT_LE(std::abs(main.EndY - main.YPos), 2) << c.what;
        EXPECT_EQ((beam->BeamFlags & kBeamStemsDown) != 0, c.down) << c.what;
        for (const ScoreItem* n : test::Notes(score, 0, kUpperStaff)) {
            if (!c.down) {
                // The check runs over every note, so the beam's left end has to clear even the
                // highest one by 7 steps. The limit on EndY keeps the beams of low notes from
                // sinking too far below the middle of the staff; the other branch mirrors this for
                // stems down.
                EXPECT_GE(main.YPos, n->YPos + 7) << c.what;
                EXPECT_GE(main.EndY, 6) << c.what;
            } else {
                EXPECT_LE(main.EndY, n->YPos - 6) << c.what;
                EXPECT_LE(main.YPos, 7) << c.what;
            }
            if (n->Time < 480) {
                EXPECT_TRUE(n->Has(kBeamed)) << c.what;
                EXPECT_EQ(n->StemDown(), c.down) << c.what;
            }
        }
    }
}

// Two-note groups, whatever their interval, slope a step or two at most, and every stem reaches
// the beam with at least its normal length (7 steps) at its own column; on a staff of two
// voices each voice's beams keep its stem side.
TEST(Beams, TwoNoteGroupsSlopeLittleAndKeepFullStems) {
    struct Case {
        const char* what;
        std::vector<TestNote> notes;
        int maxSlope;
    } cases[] = {
        {"a second", {{0, 72, 100}, {120, 74, 100}}, 1},
        {"a fifth up", {{0, 72, 100}, {120, 79, 100}}, 2},
        {"two octaves down", {{0, 96, 100}, {120, 72, 100}}, 2},
        {"sixteenths an octave apart after an eighth",
         {{0, 76, 110}, {120, 84, 50}, {180, 72, 50}},
         2},
        {"a dotted eighth and a sixteenth a tenth higher", {{0, 72, 170}, {180, 88, 50}}, 2},
        {"low sixteenths, stems up", {{0, 64, 50}, {60, 76, 50}}, 2},
        {"the first voice over a held note",
         {{0, 65, 470}, {0, 84, 50}, {60, 72, 50}, {120, 86, 50}, {180, 74, 50}},
         2},
    };
    for (const Case& c : cases) {
        TestScore t;
        t.measures = {c.notes};
        ScoreList score = BuildTestScore(t);
        const ScoreMeasure& m = *score.ScoreMeasureAt(0);
        int beams = 0;
        for (const ScoreItem& beam : m.Items) {
            if (!beam.Live() || !beam.IsBeam()) continue;
            ++beams;
            const BeamSegment& main = beam.Segments[0];
            const bool down = (beam.BeamFlags & kBeamStemsDown) != 0;
            EXPECT_LE(std::abs(main.EndY - main.YPos), c.maxSlope) << c.what;
            for (const ScoreItem& n : m.Items) {
                // Picks the notes that hang on this beam: beamed, with a stem of their own, in the
                // beam's staff and voice, and within its left and right ends. The voice test keeps
                // the other voice's notes out when both share the same columns.
                if (!n.Live() || !n.IsWrittenNote() || !n.Has(kBeamed) || n.Has(kStemless) ||
                    !n.InVoice(beam.StaffIndex(), beam.VoiceIndex()) || n.XPos < main.XPos ||
                    n.XPos > main.EndX)
                    continue;
                EXPECT_EQ(n.StemDown(), down) << c.what;
                // The beam's height at the note's own column, on a straight line between its ends.
                // From Y 10 at X 0 to Y 12 at X 40, a note at X 10 gets 10.5. A beam with both
                // ends in one column would divide by zero, so its start height is used.
                const double at = main.EndX == main.XPos
                                      ? main.YPos
                                      : main.YPos + static_cast<double>(main.EndY - main.YPos) *
                                                        (n.XPos - main.XPos) /
                                                        (main.EndX - main.XPos);
                // The stem length is measured towards the beam, whichever side it is on. The tiny
                // allowance absorbs rounding in the sloped height.
                EXPECT_GE(down ? n.YPos - at : at - n.YPos, 7.0 - 1e-9)
                    << c.what << " pitch " << int(n.DisplayPitch);
                // A side other than zero means that the staff's voices have fixed stem directions,
                // and then the first voice must point up.
                if (n.VoiceIndex() == kFirstVoice && VoiceStemSide(m, kUpperStaff, 0) != 0) {
                    EXPECT_FALSE(n.StemDown()) << c.what;
                }
            }
        }
        // Without this a case that produced no beam would pass, as the loop would check nothing.
        EXPECT_GE(beams, 1) << c.what;
    }
}

// Three notes of 80 clocks fill one quarter of 240, so each triplet makes a group of its own,
// although plain eighths in 4/4 are joined across two quarters.
TEST(Beams, TripletsBeamInThrees) {
    TestScore t;
    t.measures = {
        {{0, 72, 80}, {80, 74, 80}, {160, 76, 80}, {240, 77, 80}, {320, 79, 80}, {400, 81, 80}}};
    EXPECT_EQ(BeamColumn(t), "111222-");  // two triplets of eighths, then a half rest
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A laid-out measure whose beam is marked after its notes moved: the beam follows its notes,
// and a beam left with one note disappears and gives the note its flag back.
TEST(Beams, ReevaluatedBeamsFollowTheirNotes) {
    test::TestScore t;
    t.measures = {{{0, 72, 100}, {120, 74, 100}, {240, 76, 100}, {360, 77, 100}, {480, 79, 700}}};
    ScoreList score = test::BuildTestScore(t);
    ScoreMeasure& m = *score.ScoreMeasureAt(0);
    ScoreItem* beam = nullptr;
    for (ScoreItem& it : m.Items) {
        if (it.Live() && it.IsBeam()) beam = &it;
    }
    ASSERT_NE(beam, nullptr);
    // Kept as a plain number, because the reevaluation below moves the beam's end.
    const int end = beam->Segments[0].EndX;
    // The last eighth no longer counts as beamed: the beam ends at the third.
    ScoreItem* last = nullptr;
    for (ScoreItem& it : m.Items) {
        // The beam ends at the column of its last note, so the matching X finds that note.
        if (it.Live() && it.IsNote() && it.XPos == end) last = &it;
    }
    ASSERT_NE(last, nullptr);
    last->Set(kBeamed, false);
    // The beam is marked before the call, and the check below expects the mark to be gone once the
    // beam has been handled.
    beam->ItemMarks |= kMarkReevaluate;
    ReevaluateBeams(m);
    int beams = 0;
    // The items are searched afresh instead of going through the old pointer, so the check holds
    // whether the beam was changed in place or replaced by a new one.
    for (const ScoreItem& it : m.Items) {
        if (!it.Live() || !it.IsBeam()) continue;
        ++beams;
        EXPECT_LT(it.Segments[0].EndX, end);
        EXPECT_EQ(it.ItemMarks & kMarkReevaluate, 0);
    }
    EXPECT_EQ(beams, 1);

    // Only one beamed note left: no beam.
    int kept = 0;
    for (ScoreItem& it : m.Items) {
        // The counter moves on for beamed notes alone, since the tests before it stop the
        // expression for other items. The first beamed note keeps its flag and the ones after it
        // lose theirs.
        if (it.Live() && it.IsNote() && it.Has(kBeamed) && kept++ > 0) it.Set(kBeamed, false);
        if (it.Live() && it.IsBeam()) it.ItemMarks |= kMarkReevaluate;
    }
    ReevaluateBeams(m);
    for (const ScoreItem& it : m.Items) {
        EXPECT_FALSE(it.Live() && it.IsBeam());
        if (it.Live() && it.IsNote()) {
            // One note cannot carry a beam, so the beam goes and the remaining note must lose its
            // beamed state too; otherwise it would be left with neither beam nor flag.
            EXPECT_FALSE(it.Has(kBeamed));
        }
    }
}

}  // namespace
}  // namespace velmora
