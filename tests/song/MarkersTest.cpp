// The marker array: position order, the 550-marker limit, the engine's copy of the list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SongLayoutFixture.h"
#include "song/MarkerHandover.h"
#include "song/Markers.h"

namespace velmora::testing {
namespace {

class MarkersTest : public SongLayoutTest {
protected:
    static MarkerRecord Marker(int measure, int clock, const char* text) {
        MarkerRecord m{};
        m.Measure = static_cast<std::uint16_t>(measure);
        m.Clock = static_cast<std::uint16_t>(clock);
        // Copies at most one byte less than the field holds; the zeroed record supplies the
        // terminator.
        std::strncpy(m.Text, text, sizeof m.Text - 1);
        return m;
    }
    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (int i = 0; i < MarkerCount(); ++i) out.emplace_back(MarkerAt(i)->Text);
        return out;
    }
    // What the engine sees.
    static std::pair<const MarkerRecord*, int> EngineList() {
        const MarkerRecord* list = nullptr;
        // A call that left the count alone would then not pass for an empty list.
        int count = -1;
        EXPECT_TRUE(EngineEnterMarkers(list, count));
        EngineLeaveMarkers();
        return {list, count};
    }
};

TEST_F(MarkersTest, MarkersGoAfterEarlierAndEqualPositions) {
    struct Step {
        int measure, clock;
        const char* text;
        int index;
    };
    // index is the place returned at that moment, not the final one: c lands at 2 behind its equal
    // a, then d and e each push it one further, to 4.
    const Step steps[] = {{2, 0, "a", 0}, {0, 500, "b", 0}, {2, 0, "c", 2},
                          {1, 0, "d", 1}, {0, 500, "e", 1}, {9, 5, "f", 5}};
    for (const Step& s : steps)
        EXPECT_EQ(InsertMarker(Marker(s.measure, s.clock, s.text)), s.index) << s.text;
    EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "e", "d", "a", "c", "f"}));
    EXPECT_TRUE(SongModified());
    // The engine is given the array itself: the same address as MarkerAt(0), with a count of 6.
    EXPECT_EQ(EngineList(), std::make_pair<const MarkerRecord*>(MarkerAt(0), 6));

    DeleteMarker(2);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "e", "a", "c", "f"}));
    EXPECT_EQ(EngineList().second, 5);
    DeleteMarker(5);  // no such marker
    EXPECT_EQ(MarkerCount(), 5);
}

TEST_F(MarkersTest, AMovedMarkerIsOrderedByTextAmongItsNeighboursAndHandedOver) {
    ASSERT_EQ(InsertMarker(3, 0, "zulu", kTextMarker), 0);
    ASSERT_EQ(InsertMarker(1, 0, "mike", kTextMarker), 0);
    ASSERT_EQ(InsertMarker(3, 0, "alpha", kTextMarker), 2) << "after the marker already there";
    EXPECT_EQ(MarkerAt(1)->Measure, 3);  // the new measure was made to exist
    // mike joins zulu and alpha at 3:0. An insert would have put it last; the move leaves all
    // three in text order.
    ASSERT_TRUE(MoveMarker(0, 3, 0));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"alpha", "mike", "zulu"}));
    EXPECT_EQ(EngineList(), std::make_pair<const MarkerRecord*>(MarkerAt(0), 3));
    ASSERT_TRUE(MoveMarker(2, 0, 120));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"zulu", "alpha", "mike"}));
    EXPECT_EQ(MarkerAt(0)->BeatClock, 120);
    EXPECT_FALSE(MoveMarker(7, 0, 0));
}

TEST_F(MarkersTest, BeatFieldsComeFromTheMeasure) {
    ASSERT_TRUE(EnsureMeasure(kConductorList, 1));
    ConductorData(MeasureAt(kConductorList, 1))->ClocksPerBeat = 360;
    InsertMarker(Marker(1, 800, "x"));
    InsertMarker(Marker(0, 800, "y"));
    // 800 is 2 x 360 + 80 in measure 1, but 3 x 240 + 80 in measure 0, whose beat length was left
    // alone. The unary plus makes the field an int value.
    EXPECT_EQ(+MarkerAt(1)->Beat, 2);
    EXPECT_EQ(+MarkerAt(1)->BeatClock, 80);
    EXPECT_EQ(+MarkerAt(0)->Beat, 3);
    EXPECT_EQ(+MarkerAt(0)->BeatClock, 80);
}

TEST_F(MarkersTest, The551stMarkerOnlyBeeps) {
    for (int i = 0; i < kMaxMarkers; ++i) ASSERT_EQ(InsertMarker(Marker(i, 0, "m")), i);
    EXPECT_EQ(beeps, 0);
    // Its position would make it the second marker, so the count and both ends of the array are
    // checked for a shift.
    EXPECT_EQ(InsertMarker(Marker(0, 0, "too many")), -1);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(MarkerCount(), kMaxMarkers);
    EXPECT_EQ(std::string(MarkerAt(0)->Text), "m");
    EXPECT_EQ(+MarkerAt(kMaxMarkers - 1)->Measure, kMaxMarkers - 1);
    EXPECT_EQ(EngineList().second, kMaxMarkers);
    // The array is one block of the song heap.
    EXPECT_GE((HeapBlockUnits(MarkerAt(0)) - 1) * kHeapUnitBytes,
              kMaxMarkers * sizeof(MarkerRecord));
}

TEST_F(MarkersTest, RemovingAllFreesTheArray) {
    InsertMarker(Marker(0, 0, "a"));
    const std::uint32_t freeWithArray = FreeBytes();
    RemoveAllMarkers();
    EXPECT_GT(FreeBytes(), freeWithArray);
    EXPECT_EQ(MarkerCount(), 0);
    EXPECT_EQ(MarkerAt(0), nullptr);
    // The engine has to get the empty list too, or it would go on reading a freed block.
    EXPECT_EQ(EngineList().second, 0);
}

TEST_F(MarkersTest, LongTextsStayTerminated) {
    MarkerRecord m = Marker(0, 0, "");
    // Leaves no terminator in the field, so strlen below gives size - 1 only if the insert set the
    // last byte to zero.
    std::memset(m.Text, 'x', sizeof m.Text);
    InsertMarker(m);
    EXPECT_EQ(std::strlen(MarkerAt(0)->Text), sizeof m.Text - 1);
}

}  // namespace
}  // namespace velmora::testing
