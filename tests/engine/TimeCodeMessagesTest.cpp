// Time code on the wire: labels of real frames, quarter frames and full-frame messages.
#include <gtest/gtest.h>

#include "engine/player/TimeCodeMessages.h"
#include "song/Smpte.h"

namespace velmora {
namespace {

// Checks how time code is named, sent and put together again. Frame numbers are turned into labels
// for several formats, and messages built from a label are fed to a receiver, whose label and
// format are then compared. A run of eight quarter frames has to arrive in order, while a full
// frame counts at once.
struct LabelCase {
    std::int64_t frame;
    int format;
    SmpteTime label;
};

class LabelOfFrameTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelOfFrameTest, RealFramesGetTheirLabels) {
    EXPECT_EQ(UnpackSmpte(LabelOfFrame(GetParam().frame, GetParam().format)), GetParam().label);
}

// Drop frame skips labels 00 and 01 at the start of a minute except each tenth one. So frame 1800
// is called 0:01:00:02, and ten minutes hold 18,000 - 9 x 2 = 17,982 frames.
INSTANTIATE_TEST_SUITE_P(Formats, LabelOfFrameTest,
                         ::testing::Values(LabelCase{0, kSmpte30Drop, {0, 0, 0, 0}},
                                           LabelCase{1799, kSmpte30Drop, {0, 0, 59, 29}},
                                           LabelCase{1800, kSmpte30Drop, {0, 1, 0, 2}},
                                           LabelCase{17982, kSmpte30Drop, {0, 10, 0, 0}},
                                           LabelCase{17981, kSmpte30Drop, {0, 9, 59, 29}},
                                           LabelCase{90000, kSmpte25, {1, 0, 0, 0}},
                                           LabelCase{86399, kSmpte24, {0, 59, 59, 23}},
                                           LabelCase{30 * 3661 + 7, kSmpte30, {1, 1, 1, 7}}));

// Sending eight pieces takes two frames, so the receiver adds two when the last one is in:
// 1:59:58:28 becomes 1:59:59:00, with the carry into the seconds.
TEST(TimeCodeReceiverTest, AQuarterFrameRunSpellsTheCodeTwoFramesOn) {
    const std::uint32_t label = PackSmpte({1, 59, 58, 28});
    TimeCodeReceiver receiver;
    for (int piece = 0; piece < 8; ++piece) {
        const std::uint8_t m[2] = {0xF1, QuarterFrameData(label, piece, kSmpte30)};
        EXPECT_EQ(receiver.Receive(m), piece == 7) << piece;
    }
    EXPECT_EQ(UnpackSmpte(receiver.Label()), (SmpteTime{1, 59, 59, 0}));
    EXPECT_EQ(receiver.SmpteFormat(), kSmpte30);
}

TEST(TimeCodeReceiverTest, PiecesOutOfOrderWaitForTheNextRun) {
    const std::uint32_t label = PackSmpte({0, 0, 10, 0});
    TimeCodeReceiver receiver;
    // Joining in the middle of a run, even piece 7 must not complete a code, since pieces 0 to 2
    // are missing.
    for (int piece : {3, 4, 5, 6, 7}) {
        const std::uint8_t m[2] = {0xF1, QuarterFrameData(label, piece, kSmpte25)};
        EXPECT_FALSE(receiver.Receive(m));
    }
    for (int piece = 0; piece < 8; ++piece) {
        const std::uint8_t m[2] = {0xF1, QuarterFrameData(label, piece, kSmpte25)};
        receiver.Receive(m);
    }
    EXPECT_EQ(UnpackSmpte(receiver.Label()), (SmpteTime{0, 0, 10, 2}));
    EXPECT_EQ(receiver.SmpteFormat(), kSmpte25);
}

// A full frame names the present position in one message, so no two frames are added here.
TEST(TimeCodeReceiverTest, FullFrameLocatesAtOnce) {
    const auto message = FullFrameMessage(PackSmpte({2, 3, 4, 5}), kSmpte30Drop);
    TimeCodeReceiver receiver;
    EXPECT_TRUE(receiver.Receive(message));
    EXPECT_EQ(UnpackSmpte(receiver.Label()), (SmpteTime{2, 3, 4, 5}));
    EXPECT_EQ(receiver.SmpteFormat(), kSmpte30Drop);
    // Too short to hold a time code, it must be turned down before the bytes of one are read.
    const std::uint8_t shortMessage[3] = {0xF0, 0x7F, 0xF7};
    EXPECT_FALSE(receiver.Receive(shortMessage));
}

}  // namespace
}  // namespace velmora
