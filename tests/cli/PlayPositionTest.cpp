// The positions of velmora-cli play and render, read in both forms against the song's meter.
#include <gtest/gtest.h>

#include <string>

#include "cli/PlayPosition.h"
#include "engine/EngineSongFixture.h"

namespace velmora::testing {
namespace {

TEST_F(EngineSongTest, PlayPositionsAreReadInBothForms) {
    AddMeasures(10, 3, 4);
    std::string error;
    EXPECT_EQ(ParsePlayPosition("0009:01:000", &error), (SongPosition{8, 0}));
    EXPECT_EQ(ParsePlayPosition("9:3:5", &error), (SongPosition{8, 485}));
    EXPECT_FALSE(ParsePlayPosition("9:4:0", &error).has_value());  // 3/4 has three beats
    EXPECT_FALSE(ParsePlayPosition("nine", &error).has_value());
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace velmora::testing
