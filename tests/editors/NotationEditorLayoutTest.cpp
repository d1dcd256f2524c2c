// The Notation Editor's readout of the position under the mouse.
#include <gtest/gtest.h>

#include "editors/NotationEditorLayout.h"

namespace velmora {
namespace {

TEST(NotationEditorLayoutTest, PositionReadoutCountsMeasureAndBeatFromOne) {
    EXPECT_EQ(PositionReadout({0, 0}, 240), "   1:01:000");
    EXPECT_EQ(PositionReadout({11, 719}, 240), "  12:03:239");
    EXPECT_EQ(PositionReadout({9998, 5}, 0), "9999:06:000");  // no beat length: one clock each
}

}  // namespace
}  // namespace velmora
