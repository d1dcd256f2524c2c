#include <gtest/gtest.h>

#include <vector>

#include "notation/ChordLayout.h"
#include "notation/PitchSpelling.h"
#include "notation/Score.h"

namespace velmora {
namespace {

struct ColumnNote {
    int step;
    int accidental = kNoAccidental;
};

// One column of laid-out notes on the upper staff, pitches rising with the steps.
ScoreMeasure Column(const std::vector<ColumnNote>& notes, int valueCode = 3, int dots = 0) {
    ScoreMeasure m;
    for (const ColumnNote& n : notes) {
        ScoreItem it;
        it.Status = kItemNote;
        it.YPos = static_cast<std::int8_t>(n.step);
        it.DisplayPitch = static_cast<std::uint8_t>(60 + 2 * n.step);  // any order-keeping pitch
        it.ValueCode = static_cast<std::uint8_t>(valueCode);
        it.SetDots(dots);
        it.SetAccidental(n.accidental);
        m.Items.push_back(it);
    }
    return m;
}

const ScoreItem& At(const ScoreMeasure& m, int step) {
    for (const ScoreItem& it : m.Items) {
        if (it.YPos == step) return it;
    }
    return m.Items.front();
}

void Layout(ScoreMeasure& m) {
    LayoutChord(m, kUpperStaff, 0, false, true, false, false);
}

TEST(ChordLayout, TriadStemsUpFromTheLowestNote) {
    ScoreMeasure m = Column({{0}, {2}, {4}});  // C E G above middle C
    Layout(m);
    const ScoreItem& c = At(m, 0);
    EXPECT_FALSE(c.StemDown());
    EXPECT_EQ(c.StemLength(), 11);
    EXPECT_FALSE(c.Has(kStemless));
    EXPECT_TRUE(At(m, 2).Has(kStemless));
    EXPECT_TRUE(At(m, 4).Has(kStemless));
    EXPECT_EQ(At(m, 4).StemLength(), 0);
}

TEST(ChordLayout, StemDirectionAndLength) {
    struct Case {
        std::vector<ColumnNote> notes;
        int value;
        bool down;
        int stemStep;  // the note that carries the stem
        int length;
    } cases[] = {
        {{{5}}, 3, false, 5, 7},
        {{{6}}, 3, true, 6, 7},  // on the middle line: down
        {{{7}}, 3, true, 7, 7},
        {{{2}, {10}}, 3, false, 2, 15},  // equal distance: the lower note decides
        {{{3}, {12}}, 3, true, 12, 16},
        {{{6}}, 1, true, 6, 0},  // a whole note has no stem
        {{{6}}, 5, true, 6, 8},  // a sixteenth's stem is one step longer
        {{{6}}, 7, true, 6, 10},
        {{{16}}, 3, true, 16, 10},  // high above the staff: the stem reaches the middle line
        {{{16}}, 5, true, 16, 11},
        {{{-4}}, 3, false, -4, 10},       // far below: up to the middle line
        {{{-4}, {8}}, 3, false, -4, 19},  // the far low note decides
    };
    for (const Case& c : cases) {
        ScoreMeasure m = Column(c.notes, c.value);
        Layout(m);
        const ScoreItem& stem = At(m, c.stemStep);
        EXPECT_EQ(stem.StemDown(), c.down) << "stem note " << c.stemStep;
        EXPECT_EQ(stem.StemLength(), c.length) << "stem note " << c.stemStep;
        EXPECT_FALSE(stem.Has(kStemless));
        for (const ScoreItem& it : m.Items) EXPECT_EQ(it.StemDown(), c.down);
    }
}

TEST(ChordLayout, SecondsMoveOneHeadAside) {
    ScoreMeasure up = Column({{2}, {3}});  // E F, stems up: F right of the stem
    Layout(up);
    EXPECT_FALSE(up.Items[0].StemDown());
    EXPECT_FALSE(At(up, 2).HeadRight());
    EXPECT_TRUE(At(up, 3).HeadRight());

    ScoreMeasure down = Column({{12}, {13}});  // high in the staff, stems down: the lower goes left
    Layout(down);
    EXPECT_TRUE(down.Items[0].StemDown());
    EXPECT_TRUE(At(down, 12).HeadLeft());
    EXPECT_FALSE(At(down, 13).HeadLeft());

    ScoreMeasure cluster =
        Column({{0}, {1}, {2}}, 3, 1);  // C D E dotted: only D moves, dots go right
    Layout(cluster);
    EXPECT_FALSE(At(cluster, 0).HeadRight());
    EXPECT_TRUE(At(cluster, 1).HeadRight());
    EXPECT_FALSE(At(cluster, 2).HeadRight());
    for (const ScoreItem& it : cluster.Items) EXPECT_TRUE(it.DotsRight());
}

TEST(ChordLayout, DotsStayInSpaces) {
    struct Case {
        std::vector<ColumnNote> notes;
        std::vector<int> offsets;  // DotOffset per note, bottom up (6 = in place)
    } cases[] = {
        {{{6}, {8}}, {7, 7}},  // B D on lines: the dots at 7 and 9
        {{{6}}, {7}},
        {{{5}}, {6}},                  // in a space already
        {{{6}, {7}}, {5, 6}},          // a second: the lower dot goes below
        {{{5}, {6}, {7}}, {4, 5, 6}},  // dots at 3, 5 and 7
    };
    for (const Case& c : cases) {
        ScoreMeasure m = Column(c.notes, 3, 1);
        Layout(m);
        std::vector<int> offsets;
        for (const ScoreItem& it : m.Items) offsets.push_back(it.DotOffset());
        EXPECT_EQ(offsets, c.offsets) << "lowest step " << c.notes.front().step;
    }
}

TEST(ChordLayout, AccidentalStagger) {
    struct Case {
        const char* what;
        std::vector<ColumnNote> notes;
        std::vector<int> columns;  // AccidentalColumn per note, bottom up
    } cases[] = {
        {"two clear of each other", {{0, kSharp}, {7, kSharp}}, {0, 0}},
        {"two close: the lower moves left", {{0, kSharp}, {2, kFlat}}, {2, 0}},
        {"one sign only", {{0, kSharp}, {2}}, {0, 0}},
        {"second with stems down", {{12, kSharp}, {13, kFlat}}, {4, 2}},
        {"second with stems up", {{2, kSharp}, {3, kSharp}}, {2, 0}},
        {"three close", {{0, kSharp}, {2, kSharp}, {4, kSharp}}, {2, 4, 0}},
        {"three, outer clear, middle close to the top",
         {{0, kFlat}, {3, kFlat}, {8, kFlat}},
         {0, 2, 0}},
        {"three, outer clear, all apart", {{0, kFlat}, {6, kFlat}, {12, kFlat}}, {0, 0, 0}},
        {"four close, two seconds",
         {{0, kSharp}, {1, kSharp}, {3, kSharp}, {4, kSharp}},
         {6, 2, 4, 0}},
        {"four close, third from the bottom moved right",
         {{0, kSharp}, {2, kSharp}, {3, kSharp}, {5, kSharp}},
         {4, 0, 0, 2}},
        {"four, outer clear", {{0, kSharp}, {2, kSharp}, {4, kSharp}, {6, kSharp}}, {0, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        ScoreMeasure m = Column(c.notes);
        Layout(m);
        std::vector<int> columns;
        for (const ScoreItem& it : m.Items) columns.push_back(it.AccidentalColumn());
        EXPECT_EQ(columns, c.columns) << c.what;
    }
}

TEST(ChordLayout, KeepFlagsLeaveStemsAndColumns) {
    ScoreMeasure m = Column({{0, kSharp}, {2, kSharp}});
    Layout(m);
    for (ScoreItem& it : m.Items) {
        it.SetStemDown(true);
        it.SetAccidentalColumn(5);
    }
    m.Items[0].SetStemLength(3);
    LayoutChord(m, kUpperStaff, 0, true, true, true, true);
    EXPECT_TRUE(m.Items[0].StemDown());
    EXPECT_EQ(m.Items[1].StemLength(), 0);
    EXPECT_EQ(m.Items[0].AccidentalColumn(), 5);
    EXPECT_EQ(m.Items[1].AccidentalColumn(), 5);
    LayoutChord(m, kLowerStaff, 0, false, true, false, false);  // nothing on that staff
    EXPECT_TRUE(m.Items[0].StemDown());
}

}  // namespace
}  // namespace velmora
