// Scale Time over songs: where the scaled events land, the note lengths, the field checks and
// the undo.
#include <gtest/gtest.h>

#include <random>

#include "ChangeFixture.h"
#include "NoteHeads.h"
#include "song/LiveSongImage.h"
#include "transform/ScaleTime.h"

namespace velmora::testing {
namespace {

// Runs Scale Time on small songs and compares the result with times and lengths worked out apart
// from it. A time is scaled as its distance from the first selected clock and a length on its own,
// both by ScaleTo over ScaleFrom in whole numbers. The undo tests commit the setup before taking
// the picture that undo must bring back, and the settings shared through
// CurrentScaleTimeSettings() are reset before each test of the fixture.
class ScaleTimeTest : public ChangeTest {
protected:
    void SetUp() override {
        ChangeTest::SetUp();
        CurrentScaleTimeSettings() = ScaleTimeSettings{};
    }
    static ScaleTimeSettings Ratio(int from, int to, bool durations = true) {
        return {from, to, durations};
    }
    // A head's clock from the song's start in a song of 4/4 measures.
    static int Absolute(const Head& h) { return h.measure * 960 + h.time; }
};

TEST_F(ScaleTimeTest, EventsKeepTheirDistanceFromTheSelectionStartTimesTheRatio) {
    MakeSong(2);
    AddNote(0, 0, 480, 100, 60);
    AddNote(0, 0, 720, 100, 62);
    AddShort(0, 0, 840, 0xB0, 7, 90);
    SelectTracks(0, 0, 0, 480, 1, 959);
    // The controller at clock 840 is 360 past the start and goes to 720 past it, clock 1200 of the
    // song, which is measure 1, clock 240.
    const CollectOutcome outcome = RunScaleTime(Ratio(1, 2), Region());
    EXPECT_EQ(outcome.Events, 3u);
    // The first selected clock stays; 240 past it becomes 480 past it, clock 0 of measure 2.
    EXPECT_EQ(Heads(),
              (std::vector<Head>{{0, 0, 480, 0x90, 60, 64, 200}, {0, 1, 0, 0x90, 62, 64, 200}}));
    // Events lists removed copies as well as live ones, so the change is committed before the
    // blocks are read.
    CommitPendingChange();
    bool controller = false;
    int n = 0;
    for (MeasureBlock* b = NextMeasure(ListHead(0)); b; b = NextMeasure(b), ++n)
        for (const EventValue& e : Events(b))
            if (e.Status == 0xB0) {
                EXPECT_EQ(n, 1);
                EXPECT_EQ(e.Time, 240);
                controller = true;
            }
    EXPECT_TRUE(controller);
    ExpectSongConsistent();
}

TEST_F(ScaleTimeTest, DoublingAndHalvingEveryTime) {
    struct Case {
        const char* what;
        ScaleTimeSettings settings;
    };
    const Case cases[] = {
        {"1 to 2 doubles", Ratio(1, 2)},
        {"2 to 1 halves", Ratio(2, 1)},
        {"2 to 1 without durations keeps the lengths", Ratio(2, 1, false)},
        {"3 to 7", Ratio(3, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSong(true);
        ResetEditStateForTests();
        std::mt19937 random(3);
        MakeSong(6);
        std::uniform_int_distribution<int> at(0, 6 * 960 - 1), length(1, 1500);
        // Each pitch is used once per track, so the notes, up to 1500 clocks long, never overlap
        // on one pitch.
        for (int t = 0; t < 2; ++t)
            for (int p = 40; p < 80; ++p) {
                const int clock = at(random);
                AddNote(t, clock / 960, clock % 960, length(random), p);
            }
        CommitPendingChange();
        const std::vector<Head> before = Heads();
        SelectTracks(0, 1, 0, 0, 5, 959);
        RunScaleTime(c.settings, Region());
        std::vector<Head> expected;
        const ScaleTimeSettings& s = c.settings;
        for (Head h : before) {
            // The selection starts at clock 0, so the distance is the song clock itself: at 3 to
            // 7, clock 1000 goes to 7000 / 3 = 2333, measure 2, clock 413.
            const int clock = Absolute(h) * s.ScaleTo / s.ScaleFrom;
            h.measure = clock / 960;
            h.time = clock % 960;
            // Halving a length of 1 gives 0, so 1 is the shortest.
            if (s.ScaleDurations) h.length = std::max(1, h.length * s.ScaleTo / s.ScaleFrom);
            expected.push_back(h);
        }
        // Rounding can bring heads together, as 100 and 101 both halve to 50, and so change their
        // order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Heads(), expected);
        ExpectSongConsistent();
    }
}

TEST_F(ScaleTimeTest, UndoGivesTheSongBack) {
    MakeSong(4);
    for (int i = 0; i < 12; ++i) AddNote(i % 3, i % 4, 80 * i, 300, 50 + i);
    AddShort(1, 2, 100, 0xE0, 0, 64);
    CommitPendingChange();
    const std::vector<std::uint8_t> before = LiveSongImage();
    SelectTracks(0, 2, 1, 200, 3, 959);
    // Shrinking adds no measures, so undo can be checked against the whole song image.
    RunScaleTime(Ratio(3, 1), Region());
    ExpectUndoAndRedo(before, "&Undo Scale Time \tCtrl+Z/Alt+Bksp");
    ExpectSongConsistent();
}

// Undo takes the events back; the measures an expansion added at the song's end stay, empty.
TEST_F(ScaleTimeTest, UndoOfAnExpansionGivesTheEventsBack) {
    MakeSong(2);
    for (int i = 0; i < 8; ++i) AddNote(i % 2, i % 2, 110 * i, 200, 60 + i);
    CommitPendingChange();
    const std::vector<Head> before = Heads();
    SelectTracks(0, 1, 0, 0, 1, 959);
    // The last note, at song clock 1730, goes to 5190 in measure 5, so the song has to grow.
    RunScaleTime(Ratio(1, 3), Region());
    EXPECT_GT(SongMeasureCount(), 2);
    EXPECT_NE(Heads(), before);
    UndoRedo();
    EXPECT_EQ(Heads(), before);
    ExpectSongConsistent();
}

TEST(ScaleTimeInput, BothFactorsMustLieIn1To99) {
    struct Case {
        const char *from, *to;
        int failed;
    };
    const Case cases[] = {
        {"1", "2", 0},
        {"99", "1", 0},
        {"0", "2", kScaleFromId},
        {"1", "100", kScaleToId},
        {"x", "0", kScaleFromId},
        {"", "5", kScaleFromId},
        {"4", "-1", kScaleToId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        // 7 is in none of the inputs, so it shows when nothing was stored: in the case 1 to 100
        // the good first factor must not be taken over either.
        ScaleTimeSettings s{7, 7, false};
        const FieldCheck check = CheckScaleTimeInput({c.from, c.to}, s);
        EXPECT_EQ(check.FailedId, c.failed);
        if (c.failed != 0) {
            EXPECT_EQ(check.Message, HighlightedRangeMessage(1, 99));
            EXPECT_EQ(s.ScaleFrom, 7);
        } else {
            EXPECT_EQ(s.ScaleFrom, std::stoi(c.from));
            EXPECT_EQ(s.ScaleTo, std::stoi(c.to));
        }
    }
}

}  // namespace
}  // namespace velmora::testing
