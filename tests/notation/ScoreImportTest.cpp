/*
 * Checks how raw measure blocks become score items: staff and step placement, ties across bar
 * lines, skipped events, damaged input and chord order. Most tests describe notes in a TestScore
 * and build it with layout off, so the items seen are the import's own, without the work of
 * LayoutScore. Tests that need broken or altered bytes edit a TestMeasure and hand it to
 * ImportMeasure directly. The last test covers the score list that holds the results.
 */
#include <gtest/gtest.h>

#include "ScoreFixture.h"
#include "notation/PitchSpelling.h"

namespace velmora {
namespace {

using test::BuildTestScore;
using test::Notes;
using test::TestMeasure;
using test::TestNote;
using test::TestScore;

TEST(ScoreImport, StaffByTheSplitPointAndOctaveView) {
    // The step counts from a different origin on each staff: 60 is step 0 on the upper staff,
    // while 59, one key lower, is step 11 on the lower. The octave view is applied before the
    // split is compared, so 50 viewed an octave up becomes 62 and lands on the upper staff.
    struct Case {
        int split, octave, pitch;
        int staff, displayPitch, step;
    } cases[] = {
        {60, 0, 60, kUpperStaff, 60, 0},
        {60, 0, 59, kLowerStaff, 59, 11},
        {72, 0, 71, kLowerStaff, 71, 18},
        {1, 0, 1, kUpperStaff, 1, -35},
        {1, 0, 0, kLowerStaff, 0, -23},
        {60, 1, 60, kUpperStaff, 72, 7},  // placed and split as 72
        {60, 1, 50, kUpperStaff, 62, 1},
        {60, -1, 65, kLowerStaff, 53, 8},
        {60, -2, 10, kLowerStaff, 0, -23},   // held at the lowest key
        {60, 2, 120, kUpperStaff, 127, 39},  // held at the highest key
    };
    for (const Case& c : cases) {
        TestScore t;
        t.split = c.split;
        t.octave = c.octave;
        t.measures = {{{0, c.pitch, 240}}};
        ScoreList score = BuildTestScore(t, false);
        const ScoreItem& n = score.ScoreMeasureAt(0)->Items.at(0);
        EXPECT_EQ(n.StaffIndex(), c.staff)
            << c.pitch << " split " << c.split << " octave " << c.octave;
        EXPECT_EQ(n.DisplayPitch, c.displayPitch) << c.pitch;
        EXPECT_EQ(n.YPos, c.step) << c.pitch;
    }
}

TEST(ScoreImport, NoteItemsAndTies) {
    TestScore t;
    t.measures = {{{0, 72, 100}, {959, 74, 1, 1}}, {{0, 74, 300, 2}}};
    // With carry off the fixture also passes a transcribe value of 0, so the one-clock piece at
    // 959 stays in its own measure with its tie.
    t.carry = false;
    ScoreList score = BuildTestScore(t, false);
    const auto& items = score.ScoreMeasureAt(0)->Items;
    ASSERT_EQ(items.size(), 3u);  // note, note, its tie
    EXPECT_EQ(items[0].Status, kItemImportedNote);
    EXPECT_EQ(items[0].ItemWords(), kNoteItemWords);
    EXPECT_EQ(items[0].ValueCode, 3);
    EXPECT_EQ(items[0].Duration, 100);
    EXPECT_EQ(items[1].XPos, 255);  // the last clock never reaches column 256
    EXPECT_TRUE(items[1].Has(kRTie));
    ASSERT_TRUE(items[2].IsTie());
    EXPECT_EQ(items[2].RedFlags, kTieIntoNext);
    EXPECT_EQ(items[2].XPos, 255);
    EXPECT_EQ(items[2].EndY, items[1].YPos);
    EXPECT_EQ(items[2].Curve, 2);  // step 8 ties above, short into the next measure
}

// A continuation of 60 clocks or less is not shown: the note before the bar line takes it over.
TEST(ScoreImport, ShortContinuationJoinsTheNoteBeforeTheBarLine) {
    TestScore t;
    t.measures = {{{720, 72, 240, 1}}, {{0, 72, 40, 2}, {240, 76, 200}}};
    ScoreList score = BuildTestScore(t, false);
    auto first = Notes(score, 0, kUpperStaff);
    ASSERT_EQ(first.size(), 1u);
    // The 240 clocks up to the bar line plus the 40 of the continuation.
    EXPECT_EQ(first[0]->Duration, 280);
    EXPECT_FALSE(first[0]->Has(kRTie));
    // A dropped tie may remain in Items marked as deleted, so code that walks the list must test
    // for that; Notes() already filters by Live().
    for (const ScoreItem& it : score.ScoreMeasureAt(0)->Items) {
        if (it.IsTie()) {
            EXPECT_TRUE(it.Deleted());
        }
    }
    auto second = Notes(score, 1, kUpperStaff);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->DisplayPitch, 76);
}

// A short piece before the bar line is dropped: the note starts at the bar line, untied.
TEST(ScoreImport, ShortPieceBeforeTheBarLineIsDropped) {
    TestScore t;
    t.measures = {{{0, 64, 200}, {930, 72, 30, 1}}, {{0, 72, 400, 2}}};
    ScoreList score = BuildTestScore(t, false);
    auto first = Notes(score, 0, kUpperStaff);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->DisplayPitch, 64);
    auto second = Notes(score, 1, kUpperStaff);
    ASSERT_EQ(second.size(), 1u);
    // With the 30-clock piece gone there is nothing to the left to tie to, so the flag must go
    // too.
    EXPECT_FALSE(second[0]->Has(kLTie));
    for (const ScoreItem& it : score.ScoreMeasureAt(0)->Items) {
        if (it.IsTie()) {
            EXPECT_TRUE(it.Deleted());
        }
    }
}

TEST(ScoreImport, RemovedNotesAndOtherEventsAreSkipped) {
    TestMeasure block({{0, 60, 100, 0, kFlagRemoved},
                       {0, 62, 100, 0, kFlagRemovedLater},
                       {240, 64, 100, 0, kFlagMarked}});
    // A controller event between the notes.
    auto& bytes = block.Bytes();
    const std::uint8_t controller[6] = {0x10, 0x00, 0xB0, 7, 100, 0};
    // The offset skips the 6-byte header and two 10-byte notes. The controller takes only 6 bytes,
    // so the import must advance by each event's own size to find the note at 240.
    bytes.insert(bytes.begin() + 6 + 20, controller, controller + 6);
    // The length counts the bytes after the header. Left at 32, it would end inside the last note,
    // which now fills data bytes 26 to 35.
    std::uint16_t length = static_cast<std::uint16_t>(bytes.size() - 6);
    std::memcpy(bytes.data() + 4, &length, 2);
    ScoreList score;
    score.Reset(1);
    ASSERT_TRUE(ImportMeasure(score, 0, block.Block(), nullptr, 0, {}));
    const auto& items = score.ScoreMeasureAt(0)->Items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].DisplayPitch, 64);
}

TEST(ScoreImport, DamagedMeasureIsReadOnlyWithinItsLength) {
    TestMeasure block({{0, 60, 100}, {240, 200, 100}});
    auto& bytes = block.Bytes();
    bytes.resize(bytes.size() - 2);  // no terminator
    // Leaves 20 - 3 = 17 data bytes: the first note fits in 0 to 9, the second would need 10 to 19
    // and must be ignored although its bytes are still in memory.
    std::uint16_t length =
        static_cast<std::uint16_t>(bytes.size() - 6 - 3);  // and cut into the last event
    std::memcpy(bytes.data() + 4, &length, 2);
    ScoreList score;
    score.Reset(1);
    ASSERT_TRUE(ImportMeasure(score, 0, block.Block(), nullptr, 0, {}));
    EXPECT_EQ(score.ScoreMeasureAt(0)->Items.size(), 1u);

    // A pitch beyond the key range from a damaged file is held at 127.
    TestMeasure high({{0, 200, 100}});
    ASSERT_TRUE(ImportMeasure(score, 0, high.Block(), nullptr, 0, {}));
    EXPECT_EQ(score.ScoreMeasureAt(0)->Items.at(0).DisplayPitch, 127);
}

TEST(ScoreImport, SimultaneousNotesAreOrderedHighToLowInTheSong) {
    TestMeasure block({{0, 60, 100}, {0, 67, 100}, {0, 64, 100}, {240, 62, 100}});
    EXPECT_TRUE(NeedsChordOrder(block.Block()));
    OrderChordNotes(block.Block());
    EXPECT_FALSE(NeedsChordOrder(block.Block()));
    // Events are 10 bytes with the pitch at byte 3. Only notes of equal time trade places, so 62
    // at time 240 stays last although it is higher than 60.
    const std::uint8_t* d = block.Block().Data();
    EXPECT_EQ(d[3], 67);
    EXPECT_EQ(d[13], 64);
    EXPECT_EQ(d[23], 60);
    EXPECT_EQ(d[33], 62);
}

TEST(ScoreImport, DamagedConductorValuesReadAsFourFour) {
    ConductorMeasure c{};
    ScoreMeasure node;
    SetMeasureHeader(node, c);
    EXPECT_EQ(node.ClocksPerMeasure, 960);
    EXPECT_EQ(node.ClocksPerBeat, 240);
    EXPECT_EQ(node.MeterBottom, 4);
    c.ClocksPerMeasure = 720;
    c.ClocksPerBeat = 120;
    c.MeterTop = 6;
    c.MeterBottom = 8;
    // An unknown key falls back to 0 on its own; the valid 6/8 values beside it are kept.
    c.KeySignature = 40;
    SetMeasureHeader(node, c);
    EXPECT_EQ(node.ClocksPerMeasure, 720);
    EXPECT_EQ(node.ClocksPerBeat, 120);
    EXPECT_EQ(node.KeySignature, 0);
}

TEST(ScoreList, MeasuresAndItemInsertion) {
    ScoreList score;
    score.Reset(2);
    EXPECT_EQ(score.Count(), 2);
    // Index -1 is a valid measure in front of the first and is not included in Count().
    EXPECT_NE(score.ScoreMeasureAt(-1), nullptr);
    EXPECT_EQ(score.ScoreMeasureAt(2), nullptr);
    EXPECT_EQ(score.ScoreMeasureAt(-2), nullptr);
    ScoreMeasure& m = *score.ScoreMeasureAt(0);
    ScoreItem& note = InsertItemAt(m, 240);
    // Set the kind before inserting again, since a later insert can shift the items this reference
    // points into.
    note.Status = kItemNote;
    ScoreItem& tie = InsertItemAt(m, 240);  // a new item goes before the note of its time
    tie.Status = kItemTie;
    InsertItemAt(m, 480).Status = kItemRest;
    InsertItemAt(m, 0).Status = kItemRest;
    ASSERT_EQ(m.Items.size(), 4u);
    EXPECT_TRUE(m.Items[0].IsRest());
    EXPECT_TRUE(m.Items[1].IsTie());
    EXPECT_TRUE(m.Items[2].IsNote());
    EXPECT_EQ(m.Items[3].Time, 480);
    ASSERT_NE(InsertScoreItem(score, 4, 0), nullptr);  // beyond the list: empty measures appended
    EXPECT_EQ(score.Count(), 5);
}

}  // namespace
}  // namespace velmora
