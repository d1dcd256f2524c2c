/*
 * Checks that a capture output records what is sent to it as text, one line per message, and takes
 * in whole messages only. The fixture opens both ports and gives the output a clock that reads
 * `now`, so a test sets `now`, sends, and compares the log or the count. A message is recorded
 * only if its port is open, the device has not failed and its bytes suit the short or long call
 * used. The last test leaves out the fixture to try the output's own clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/midi/CaptureOutput.h"
#include "platform/midi/TestFolder.h"

namespace velmora::midi {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct LineCase {
    CapturedMessage message;
    const char* line;
};

TEST(CaptureLine, FormatsDueSentPortAndUpperCaseHex) {
    // The columns are the due time, the sent time, the port and the bytes, with tabs between them.
    // A message sent before it was due, 5 against 7, is printed as it is, and times beyond 32 bits
    // must come out whole.
    const LineCase cases[] = {
        {{0, 0, MidiPort::A, {0x90, 0x3C, 0x64}}, "0\t0\tA\t90 3C 64"},
        {{1500, 1732, MidiPort::B, {0xC5, 0x0A}}, "1500\t1732\tB\tC5 0A"},
        {{250000, 250001, MidiPort::A, {0xF8}}, "250000\t250001\tA\tF8"},
        {{7, 5, MidiPort::A, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}, "7\t5\tA\tF0 7E 7F 09 01 F7"},
        {{123456789012, 123456789999, MidiPort::B, {0xEF, 0x7F, 0x7F}},
         "123456789012\t123456789999\tB\tEF 7F 7F"},
    };
    for (const LineCase& c : cases) EXPECT_EQ(FormatCaptureLine(c.message), c.line);
}

class CaptureOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock looks at `now` at each send, so a test may change it between messages.
        capture.SetClock([this] { return now; });
        // A failed assertion here ends SetUp and keeps the test body from running on a closed
        // port.
        ASSERT_TRUE(capture.Open(MidiPort::A));
        ASSERT_TRUE(capture.Open(MidiPort::B));
    }
    // Takes a vector so that tests can write a message as a braced list, which SendShort is not
    // given directly.
    bool Short(MidiPort port, Bytes bytes, std::int64_t due) {
        return capture.SendShort(port, bytes, due);
    }

    CaptureOutput capture;
    std::int64_t now = 0;
};

TEST_F(CaptureOutputTest, RecordsDueAndSentTimesFromTheGivenClock) {
    now = 1010;
    EXPECT_TRUE(Short(MidiPort::A, {0x90, 0x3C, 0x64}, 1000));
    now = 2100;
    EXPECT_TRUE(Short(MidiPort::B, {0x80, 0x3C, 0x00}, 2000));
    // The long message is due together with the one before it but goes out 5 microseconds later.
    // Lines stand in the order of sending, and the sent time is read from the clock for each
    // message.
    now = 2105;
    const Bytes sysex = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    EXPECT_TRUE(capture.SendLong(MidiPort::A, sysex, 2000));
    EXPECT_EQ(capture.Log(),
              "1000\t1010\tA\t90 3C 64\n"
              "2000\t2100\tB\t80 3C 00\n"
              "2000\t2105\tA\tF0 43 10 4C 00 00 7E 00 F7\n");
}

TEST_F(CaptureOutputTest, RefusesWhatIsNotOneWholeMessage) {
    const struct {
        Bytes bytes;
        bool isLong;
    } cases[] = {
        {{}, false},
        {{0x3C, 0x64}, false},              // no status byte
        {{0x90, 0x3C}, false},              // note-on lacks its velocity
        {{0x90, 0x3C, 0x64, 0x00}, false},  // one byte too many
        {{0xC0, 0x80}, false},              // data byte with the top bit set
        {{0xF0, 0x01, 0xF7}, false},        // sysex through the short path
        {{0xF0, 0x01, 0x02}, true},         // sysex without its end
        {{0xF0, 0x01, 0x90, 0xF7}, true},   // status byte inside a sysex
        {{0x90, 0x3C, 0x64}, true},         // short message through the long path
    };
    for (const auto& c : cases) {
        const bool sent = c.isLong ? capture.SendLong(MidiPort::A, c.bytes, 0)
                                   : capture.SendShort(MidiPort::A, c.bytes, 0);
        EXPECT_FALSE(sent) << ::testing::PrintToString(c.bytes);
    }
    // A refused message leaves no trace in the log, not even in part.
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(CaptureOutputTest, ClosedPortSendsNothing) {
    // Closing one port leaves the other working: of the two sends below, only the one on port A is
    // counted.
    capture.Close(MidiPort::B);
    EXPECT_FALSE(capture.IsOpen(MidiPort::B));
    EXPECT_FALSE(Short(MidiPort::B, {0x90, 0x3C, 0x64}, 0));
    EXPECT_TRUE(Short(MidiPort::A, {0x90, 0x3C, 0x64}, 0));
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(CaptureOutputTest, LostDeviceFailsUntilOpenedAgain) {
    // The failure concerns the whole device: port A was not closed, yet it sends nothing until it
    // is opened again.
    capture.SimulateFailure();
    EXPECT_TRUE(capture.Failed());
    EXPECT_NE(capture.LastError().find("Velmora Capture"), std::string::npos);
    EXPECT_FALSE(Short(MidiPort::A, {0xFE}, 0));
    // Opening a port clears both the failed state and the error text.
    ASSERT_TRUE(capture.Open(MidiPort::A));
    EXPECT_FALSE(capture.Failed());
    EXPECT_TRUE(capture.LastError().empty());
    EXPECT_TRUE(Short(MidiPort::A, {0xFE}, 0));
}

TEST_F(CaptureOutputTest, WritesTheLogOverAnOldFileAndLeavesNoTemporaryFile) {
    scratch::TestFolder folder("capture-log");
    const std::string path = folder.File("take.tsv");
    // The old text is there so that a log appended to it, instead of replacing it, would fail the
    // comparison below.
    scratch::WriteAll(path, "old contents\n");
    now = 40;
    ASSERT_TRUE(Short(MidiPort::B, {0xB0, 0x07, 0x64}, 33));
    std::string error;
    ASSERT_TRUE(capture.WriteLog(path, &error)) << error;
    EXPECT_EQ(scratch::ReadAll(path), "33\t40\tB\tB0 07 64\n");
    // Only take.tsv may remain in the folder: a leftover temporary file would make the count 2.
    EXPECT_EQ(folder.Count(), 1);
}

TEST_F(CaptureOutputTest, LogIntoAMissingFolderFailsWithTheReason) {
    scratch::TestFolder folder("capture-missing");
    std::string error;
    EXPECT_FALSE(capture.WriteLog(folder.File("no-such-folder/take.tsv"), &error));
    // The error must name both the file and the cause, so that a user can tell which path to mend.
    EXPECT_NE(error.find("no-such-folder/take.tsv"), std::string::npos) << error;
    EXPECT_NE(error.find("the folder does not exist"), std::string::npos) << error;
}

TEST(CaptureClock, WithoutAClockSentTimesCountFromStartClock) {
    CaptureOutput capture;
    ASSERT_TRUE(capture.Open(MidiPort::A));
    // No clock was set, so the output measures for itself, and this call fixes the zero that sent
    // times count from.
    capture.StartClock();
    const std::uint8_t clockByte[] = {0xF8};
    ASSERT_TRUE(capture.SendShort(MidiPort::A, clockByte, 0));
    const CapturedMessage m = capture.Messages().at(0);
    // Measured from StartClock, not from the machine's boot: small and not negative.
    EXPECT_GE(m.sentMicros, 0);
    // One minute leaves room for a slow machine, while a time counted from boot would exceed it on
    // most machines.
    EXPECT_LT(m.sentMicros, 60'000'000);
}

}  // namespace
}  // namespace velmora::midi
