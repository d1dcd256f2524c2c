/*
 * Checks that pitch text and key numbers convert both ways, with octaves counted from -2 so that
 * key 60 reads C3.
 */
#include <gtest/gtest.h>

#include "song/Pitch.h"

namespace velmora {
namespace {

TEST(PitchTest, NamesTable) {
    struct Case {
        int key;
        const char* name;
    };
    const Case cases[] = {{0, "C-2"}, {1, "C#-2"}, {11, "B-2"}, {12, "C-1"}, {23, "B-1"},
                          {24, "C0"}, {59, "B2"},  {60, "C3"},  {61, "C#3"}, {66, "F#3"},
                          {69, "A3"}, {70, "A#3"}, {127, "G8"}};
    for (const Case& k : cases) {
        EXPECT_EQ(FormatPitch(k.key), k.name) << k.key;
        EXPECT_EQ(ParsePitch(k.name), k.key) << k.name;
    }
}

TEST(PitchTest, EveryKeyRoundTrips) {
    for (int key = 0; key < 128; ++key) EXPECT_EQ(ParsePitch(FormatPitch(key)), key) << key;
}

TEST(PitchTest, ParseForms) {
    EXPECT_EQ(ParsePitch("c3"), 60);
    // Octave 8 starts at (8 + 2) * 12 = 120 and G# adds 8, one past the last key.
    EXPECT_EQ(ParsePitch("g#8"), 128);  // no range check here
    EXPECT_EQ(ParsePitch("64"), 64);
    EXPECT_EQ(ParsePitch("-3"), -3);
    // A letter without an octave, or a stray character, fails the whole text rather than giving a
    // partial key.
    for (const char* bad : {"", "C", "C#", "C-", "Cb3", "H3", "C3x", "#3", "x", "C#-"}) {
        EXPECT_EQ(ParsePitch(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace velmora
