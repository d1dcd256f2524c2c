// Step entry: the step position moving on and back across bar lines, chords entered and taken
// out again by step back (also after another edit compacted their measure), remote keys.
#include <gtest/gtest.h>

#include "editors/NotationEdit.h"
#include "editors/StepEntry.h"
#include "song/Compaction.h"
#include "song/SongLayoutFixture.h"
#include "song/Undo.h"

namespace velmora::testing {
namespace {

class StepEntryTest : public SongLayoutTest {
protected:
    static StepChord Chord(std::initializer_list<int> pitches) {
        StepChord c{};
        for (int p : pitches) {
            c.Pitches[c.Count] = static_cast<std::uint8_t>(p);
            c.OnVelocities[c.Count] = 90;
            c.OffVelocities[c.Count] = 64;
            ++c.Count;
        }
        return c;
    }
    static std::vector<int> Pitches(int track, int n) {
        std::vector<int> out;
        for (const EventValue& e : Events(track, n)) out.push_back(e.Pitch);
        return out;
    }
};

TEST_F(StepEntryTest, ThePositionMovesAcrossBarLinesAndNeverBeforeTheStart) {
    ASSERT_TRUE(AppendConductorMeasures(4));
    struct Case {
        AxisPoint at;
        int length;
        AxisPoint forward, backward;
    };
    const Case cases[] = {
        {{0, 0}, 240, {0, 240}, {0, 0}},      // the start stays the start
        {{0, 720}, 240, {1, 0}, {0, 480}},    // onto the next bar line
        {{1, 120}, 480, {1, 600}, {0, 600}},  // back into the previous measure
        {{2, 0}, 1920, {4, 0}, {0, 0}},       // two whole measures
        {{0, 100}, 240, {0, 340}, {0, 0}},    // not before measure 0 clock 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepForward(c.at, c.length), c.forward) << c.at.Measure << ":" << c.at.Clock;
        EXPECT_EQ(StepBackward(c.at, c.length), c.backward) << c.at.Measure << ":" << c.at.Clock;
    }
}

TEST_F(StepEntryTest, ChordsGoInAndStepBackTakesThemOutEvenAfterACompaction) {
    StepEntry step;
    step.SetPosition({0, 720});
    ASSERT_TRUE(step.Enter(0, 2, Chord({60, 64, 67}), 240, 240));
    EXPECT_EQ(step.Position(), (AxisPoint{1, 0}));
    ASSERT_TRUE(step.Enter(0, 2, Chord({62}), 240, 240));
    EXPECT_EQ(Pitches(0, 0), (std::vector<int>{60, 64, 67}));
    EXPECT_EQ(Events(0, 0)[0].Status, 0x92);
    EXPECT_NE(Track(0).Flags & kTrackPlay, 0);
    // A plain note of the same span is not step entry's.
    ASSERT_TRUE(EnterTrackNote(0, 0, Note(720, 72), 240));
    // Another edit compacts the measures: the step marks are cleared.
    CompactRange(0, 0, 0, 1);
    ASSERT_EQ(Events(0, 0)[0].Flag, 0);

    EXPECT_EQ(step.Back(0, 240), 1);  // the 62 of measure 2
    EXPECT_EQ(step.Position(), (AxisPoint{1, 0}));
    EXPECT_TRUE(Pitches(0, 1).empty());
    EXPECT_EQ(step.Back(0, 240), 3);  // the chord; the plain 72 stays
    EXPECT_EQ(step.Position(), (AxisPoint{0, 720}));
    EXPECT_EQ(Pitches(0, 0), (std::vector<int>{72}));
    UndoRedo();
    EXPECT_EQ(Pitches(0, 0), (std::vector<int>{72, 60, 64, 67}));
    ExpectSongConsistent();

    step.SetPosition({0, 0});
    EXPECT_EQ(step.Back(0, 240), 0);
    EXPECT_EQ(step.Position(), (AxisPoint{0, 0}));
    EXPECT_FALSE(step.Enter(0, 0, Chord({}), 240, 240));
    EXPECT_EQ(step.Position(), (AxisPoint{0, 0}));
}

TEST_F(StepEntryTest, RemoteKeysAreFoundByTheChordsFirstNoteAndPressTheButtons) {
    StepRemoteKeys keys;
    keys.Use = true;
    for (int k = 0; k < kRemoteKeyCount; ++k) keys.Pitch[static_cast<std::size_t>(k)] = 24 + k;
    EXPECT_EQ(RemoteKeyOf(keys, Chord({24})), 1);
    EXPECT_EQ(RemoteKeyOf(keys, Chord({34, 60})), kRemoteStepBack);
    EXPECT_EQ(RemoteKeyOf(keys, Chord({60, 24})), 0);
    EXPECT_EQ(RemoteKeyOf(keys, Chord({})), 0);
    keys.Use = false;
    EXPECT_EQ(RemoteKeyOf(keys, Chord({24})), 0);

    EditorTools tools;
    PressRemoteValue(tools, 4);  // the eighth
    EXPECT_EQ(tools.Steps.Mask, 8);
    PressRemoteValue(tools, kRemoteDot);
    EXPECT_TRUE(tools.Steps.Dot);
    PressRemoteValue(tools, kRemoteTuplet);
    EXPECT_TRUE(tools.Steps.Tuplet);
    EXPECT_FALSE(tools.Steps.Dot);
}

}  // namespace
}  // namespace velmora::testing
