// The marker strip: adding, renaming, dragging and deleting markers, and the Tab jumps.
#include <gtest/gtest.h>

#include <cstring>

#include "TrackFixture.h"
#include "song/Markers.h"
#include "tracks/MarkerStrip.h"

namespace velmora::testing {
namespace {

// Markers are named by their index in a list kept in order of measure, so adding or moving one can
// change the index of others. The calls return the new index, or -1 or false when they refuse, and
// the tests use these results to address the next call. The list is shared program state and is
// emptied after each test.
class MarkerStripTest : public TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        // Twelve measures make 0 to 11 the valid places for a marker.
        GiveMeasures(0, 12);
    }
    void TearDown() override {
        RemoveAllMarkers();
        TrackTest::TearDown();
    }
    static std::vector<std::pair<int, std::string>> Markers() {
        std::vector<std::pair<int, std::string>> out;
        for (int i = 0; i < MarkerCount(); ++i)
            out.emplace_back(MarkerAt(i)->Measure, MarkerAt(i)->Text);
        return out;
    }
};

TEST_F(MarkerStripTest, AddRenameMoveAndDeleteKeepTheListInOrder) {
    ASSERT_EQ(AddMarkerAt(8, "Chorus"), 0);
    // Measure 2 comes before 8, so Verse takes index 0 and Chorus moves to 1.
    ASSERT_EQ(AddMarkerAt(2, "Verse"), 0);
    EXPECT_EQ(MarkerInMeasure(8), 1);
    EXPECT_EQ(MarkerInMeasure(5), -1);
    ASSERT_TRUE(RenameMarker(1, "Chorus 1"));
    // Moving Verse from 2 to 10 takes it past Chorus, hence the new index 1.
    EXPECT_EQ(MoveMarkerTo(0, 10), 1);
    EXPECT_EQ(Markers(),
              (std::vector<std::pair<int, std::string>>{{8, "Chorus 1"}, {10, "Verse"}}));
    ASSERT_TRUE(RemoveMarkerAt(0));
    EXPECT_EQ(Markers(), (std::vector<std::pair<int, std::string>>{{10, "Verse"}}));
    EXPECT_TRUE(SongModified());
}

TEST_F(MarkerStripTest, MarkersStayInsideTheSong) {
    // Measure 12 is the first one past the end.
    EXPECT_EQ(AddMarkerAt(12, "after the end"), -1);
    EXPECT_EQ(AddMarkerAt(-1, "before"), -1);
    ASSERT_EQ(AddMarkerAt(3, "x"), 0);
    EXPECT_EQ(MoveMarkerTo(0, 40), -1);
    EXPECT_FALSE(RemoveMarkerAt(4));
}

TEST_F(MarkerStripTest, ATextKeepsNinetyFiveCharactersAndNoLineBreaks) {
    // Without the line break 127 characters remain, so the text is still too long and is cut to
    // 95.
    const std::string text = "line\none" + std::string(120, 'x');
    ASSERT_EQ(AddMarkerAt(1, text), 0);
    const char* stored = MarkerAt(0)->Text;
    EXPECT_EQ(std::strlen(stored), 95u);
    EXPECT_EQ(std::string(stored, 7), "lineone");
}

TEST_F(MarkerStripTest, TabJumpsToTheNextMarkerOrTheEndAndShiftTabBack) {
    AddMarkerAt(3, "a");
    AddMarkerAt(7, "b");
    struct Case {
        int first;
        bool backward;
        bool endReachable;
        int expected;
    };
    // Going on from the last marker leads to the end, 12, or stays at 7 when the end can't be
    // reached. Going back needs a marker before the current measure, so 7 leads to 3, and 3, with
    // none before it, leads to 0.
    for (const Case& c : {Case{0, false, true, 3}, Case{3, false, true, 7},
                          Case{7, false, true, 12}, Case{7, false, false, 7},
                          Case{9, true, true, 7}, Case{7, true, true, 3}, Case{3, true, true, 0}}) {
        EXPECT_EQ(MarkerJumpMeasure(c.first, c.backward, 12, c.endReachable), c.expected)
            << c.first << (c.backward ? " back" : " on");
    }
}

}  // namespace
}  // namespace velmora::testing
