// The Markers window's rows and buttons without the window: the cell texts, locking the chosen
// markers or all of them, deleting, and where "Add Text" puts its marker and what it is named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/MarkerRows.h"
#include "song/Markers.h"
#include "song/SongLayoutFixture.h"

namespace velmora::testing {
namespace {

class MarkerRowsTest : public SongLayoutTest {
protected:
    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (int i = 0; i < MarkerCount(); ++i) out.emplace_back(MarkerAt(i)->Text);
        return out;
    }
    static std::vector<int> Locks() {
        std::vector<int> out;
        for (int i = 0; i < MarkerCount(); ++i) out.push_back(MarkerAt(i)->Locked);
        return out;
    }
};

TEST_F(MarkerRowsTest, CellsShowPositionTimeCodeAndKind) {
    ASSERT_EQ(InsertMarker(2, 0, "open take.wav alias take", kMciMarker), 0);
    const MarkerRecord& m = *MarkerAt(0);
    EXPECT_EQ(MarkerPositionText(m), "0003:01:000");
    EXPECT_EQ(MarkerSmpteText(m).size(), 11u);
    EXPECT_EQ(MarkerKindText(m), "MCI");
    ASSERT_EQ(InsertMarker(0, 0, "a", kTextMarker), 0);
    EXPECT_EQ(MarkerPositionText(*MarkerAt(0)), "0001:01:000");
    EXPECT_EQ(MarkerKindText(*MarkerAt(0)), "TEXT");
}

TEST_F(MarkerRowsTest, LockAllActsOnTheChosenOrOnEveryMarker) {
    for (int m = 0; m < 3; ++m) InsertMarker(m, 0, "x", kTextMarker);
    const std::vector<int> second = {1, 7};
    LockMarkers(second, true);
    EXPECT_EQ(Locks(), (std::vector<int>{0, 1, 0}));
    LockMarkers({}, true);
    EXPECT_EQ(Locks(), (std::vector<int>{1, 1, 1}));
    LockMarkers(second, false);
    EXPECT_EQ(Locks(), (std::vector<int>{1, 0, 1}));
}

TEST_F(MarkerRowsTest, AddTextGoesToTheFirstChosenOrTheLastMarkerAndIsCounted) {
    const int first = AddTextMarker({});
    ASSERT_EQ(first, 0);
    EXPECT_EQ(MarkerAt(0)->Measure, 0);
    EXPECT_EQ(std::string(MarkerAt(0)->Text), "Marker    1");
    InsertMarker(4, 0, "late", kTextMarker);
    ASSERT_GE(AddTextMarker({}), 0);
    EXPECT_EQ(NewMarkerPosition({}).Measure, 4);
    const std::vector<int> chosen = {0};
    ASSERT_GE(AddTextMarker(chosen), 0);
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Marker    1", "Marker    4", "late", "Marker    3"}));
}

TEST_F(MarkerRowsTest, DeleteRemovesEveryChosenMarkerOnce) {
    for (const char* t : {"a", "b", "c", "d"}) InsertMarker(0, 0, t, kTextMarker);
    const std::vector<int> chosen = {3, 1, 1, 9};
    DeleteMarkers(chosen);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "c"}));
}

}  // namespace
}  // namespace velmora::testing
