// Change Key Signature: the names of each value, the list's order, the stored measures and the
// field checks.
#include <gtest/gtest.h>

#include "ChangeFixture.h"
#include "song/Conductor.h"
#include "transform/KeySignature.h"

namespace velmora::testing {
namespace {

class KeySignatureTest : public ChangeTest {};

TEST(KeySignatureNames, EveryValueNamesItsMajorAndMinorKey) {
    // Value 0 has no signs, 1 to 7 count flats and 8 to 14 are sharps plus 7. So Eb with three
    // flats is 3, D with two sharps is 9 and F# with six is 13.
    EXPECT_EQ(MajorKeyName(9), "D Major");
    EXPECT_EQ(MinorKeyName(9), "B Minor");
    EXPECT_EQ(MajorKeyName(0), "C Major");
    EXPECT_EQ(MinorKeyName(3), "C Minor");
    EXPECT_EQ(KeySignatureOfName("Eb"), 3);
    EXPECT_EQ(KeySignatureOfName("F#"), 13);
    EXPECT_EQ(KeySignatureOfName("C"), 0);
    EXPECT_EQ(KeySignatureOfName("H"), std::nullopt);
    // The list: seven sharps first, none in the middle, seven flats last.
    EXPECT_EQ(KeySignatureOfEntry(0), 14);
    EXPECT_EQ(KeySignatureOfEntry(7), 0);
    EXPECT_EQ(KeySignatureOfEntry(8), 1);
    // Going from entry to value and back must give the entry again, so no two entries may share a
    // value.
    for (int entry = 0; entry < kKeySignatureCount; ++entry)
        EXPECT_EQ(EntryOfKeySignature(KeySignatureOfEntry(entry)), entry);
}

TEST_F(KeySignatureTest, TheRangeTakesTheValueAndTheConductorGrowsToIt) {
    MakeSong(3);
    CurrentSongState().Modified = false;
    // Measures count from 0 and the last is included, so 1 to 5 needs six measures where the song
    // has three. Measure 0 lies before the range and keeps 0.
    ASSERT_TRUE(RunKeySignature(1, 5, 9));
    EXPECT_TRUE(SongModified());
    EXPECT_EQ(SongMeasureCount(), 6);
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(ConductorData(ConductorMeasureAt(n))->KeySignature, n == 0 ? 0 : 9) << n;
    // A change of measure 0 must also reach the conductor's template.
    ASSERT_TRUE(RunKeySignature(0, 0, 3));
    EXPECT_EQ(ConductorData(&ConductorTrack().Template)->KeySignature, 3);
    ExpectSongConsistent();
}

TEST(KeySignatureInput, MeasuresMustLieIn1To9999) {
    struct Case {
        const char *from, *to;
        int failed, first, last;
    };
    // Typed measures count from 1 and results from 0. A range typed backwards is put in order: 7
    // to 2 becomes 1 to 6.
    const Case cases[] = {
        {"1", "4", 0, 0, 3},          {"7", "2", 0, 1, 6},
        {"0", "4", kKeyFromId, 0, 0}, {"2", "10000", kKeyToId, 0, 0},
        {"x", "3", kKeyFromId, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        int first = 0, last = 0;
        const FieldCheck check = CheckKeySignatureInput({c.from, c.to}, first, last);
        EXPECT_EQ(check.FailedId, c.failed);
        if (c.failed) {
            EXPECT_EQ(check.Message, "Acceptable values for measures range between 1 and 9999.");
        } else {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        }
    }
}

}  // namespace
}  // namespace velmora::testing
