// One inserter putting back many notes along a track gives the song that single insertions give.
#include <gtest/gtest.h>

#include <random>

#include "SongLayoutFixture.h"
#include "song/Conductor.h"

namespace velmora::testing {
namespace {

class EventInserterTest : public SongLayoutTest {
protected:
    struct Insertion {
        int measure, time, length;
    };

    std::vector<std::vector<EventValue>> Track0() {
        std::vector<std::vector<EventValue>> measures;
        for (int n = 0; n < Track(0).MeasureCount; ++n) measures.push_back(Events(0, n));
        return measures;
    }

    // Two songs from the same insertions, one inserter against InsertNote each time.
    void ExpectSameAsSingleInsertions(const std::vector<Insertion>& insertions) {
        ASSERT_TRUE(AppendConductorMeasures(3));
        for (const Insertion& i : insertions)
            ASSERT_TRUE(InsertNote(0, i.measure, Note(i.time, 60 + i.length % 12), i.length, 1, 0));
        const auto single = Track0();
        ClearSong(true);
        ASSERT_TRUE(AppendConductorMeasures(3));
        EventInserter inserter(0);
        int lowest = EventInserter::kNoMeasureChanged;
        for (const Insertion& i : insertions) {
            ASSERT_TRUE(
                inserter.Insert(i.measure, Note(i.time, 60 + i.length % 12), i.length, 1, 0));
            lowest = std::min(lowest, std::max(0, i.measure + (i.time < 0 ? -1 : 0)));
        }
        EXPECT_EQ(Track0(), single);
        EXPECT_LE(inserter.LowestChanged(), lowest);
        ExpectSongConsistent();
    }
};

TEST_F(EventInserterTest, InOrderAndOutOfOrder) {
    ExpectSameAsSingleInsertions({{0, 0, 10},
                                  {0, 500, 2000},
                                  {1, 0, 30},
                                  {1, 1000, 10},   // past its measure: carried on
                                  {2, -100, 50},   // before its measure
                                  {0, -5, 5},      // before the song: 0:0
                                  {5, 3000, 100},  // past the song's end
                                  {1, 10, 10},     // back again
                                  {-1, 0, 20}});
}

TEST_F(EventInserterTest, RandomInsertions) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> measure(0, 6), time(-1200, 2400), length(1, 3000);
    std::vector<Insertion> insertions;
    for (int i = 0; i < 200; ++i)
        insertions.push_back({measure(random), time(random), length(random)});
    ExpectSameAsSingleInsertions(insertions);
}

}  // namespace
}  // namespace velmora::testing
