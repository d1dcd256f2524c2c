// The head under the mouse, on a staff of two voices: each head of either voice is found at its
// own place, and a point on no head finds none.
#include <gtest/gtest.h>

#include "DrawFixture.h"
#include "notation/draw/HeadHit.h"

namespace velmora::test {
namespace {

class HeadHitTest : public DrawTest {};

TEST_F(HeadHitTest, EachHeadOfBothVoicesIsFoundWhereItIsDrawn) {
    // A held C under moving eighths on the lower staff; above, a held E under a quarter line.
    Draw({{{0, 36, 470},
           {0, 43, 100},
           {120, 45, 100},
           {240, 47, 100},
           {360, 48, 100},
           {0, 72, 230},
           {240, 74, 230},
           {480, 64, 470},
           {480, 76, 230},
           {720, 77, 230}}});
    const int s = view.Size.StaffSpace;
    int seen[2][kVoiceCount] = {};
    for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
        for (const ScoreItem* note : Items(kItemNote, 0, staff)) {
            ++seen[staff][note->VoiceIndex()];
            int x = X(note->XPos) + (note->HeadRight() ? s : note->HeadLeft() ? -s : 0);
            const HeadHit hit = NoteHeadAt(view, score, x + s / 2, Y(staff, note->YPos));
            ASSERT_TRUE(hit) << int(note->DisplayPitch);
            EXPECT_EQ(hit.Note, note)
                << int(note->DisplayPitch) << " found " << int(hit.Note->DisplayPitch);
            EXPECT_EQ(hit.Measure, 0);
        }
    }
    for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
        EXPECT_GT(seen[staff][kFirstVoice], 0) << staff;
        EXPECT_GT(seen[staff][kSecondVoice], 0) << staff;
    }
    // Between the staves, and right of the last measure: no head.
    const int between = (StaffBottomLine(view, kUpperStaff) + StaffTopLine(view, kLowerStaff)) / 2;
    EXPECT_FALSE(NoteHeadAt(view, score, X(128), between + s));
    EXPECT_FALSE(NoteHeadAt(view, score, kMeasureLeft + kMeasureWidth + 4 * s, Y(kUpperStaff, 7)));
}

}  // namespace
}  // namespace velmora::test
