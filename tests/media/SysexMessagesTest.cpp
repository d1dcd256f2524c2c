// The send splitter: where messages start and end in a run of sysex data.
#include <gtest/gtest.h>

#include "media/SysexMessages.h"

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One run of bytes and the spans expected from it. A span is written as its offset, its length
// with the F0 and any F7 included, and whether an F7 ended it.
struct SplitCase {
    const char* what;
    Bytes data;
    std::vector<SysexMessageSpan> messages;
};

TEST(SysexMessages, SplitsByTheStartAndEndBytes) {
    // In the FF case the first span covers bytes 0 to 2 and leaves the FF out. The 22 after it
    // lies outside any message and is skipped, and the next span starts at the F0 at offset 5.
    const SplitCase cases[] = {
        {"two framed messages",
         {0xF0, 0x41, 0x10, 0xF7, 0xF0, 0x43, 0xF7},
         {{0, 4, true}, {4, 3, true}}},
        {"an F0 inside an unterminated message ends it before the F0",
         {0xF0, 0x41, 0x10, 0xF0, 0x43, 0x01, 0xF7},
         {{0, 3, false}, {3, 4, true}}},
        {"an FF inside a message ends it and starts nothing",
         {0xF0, 0x41, 0x10, 0xFF, 0x22, 0xF0, 0x43, 0xF7},
         {{0, 3, false}, {5, 3, true}}},
        {"bytes outside a message are passed over",
         {0x10, 0xF7, 0xF0, 0x41, 0xF7, 0x33},
         {{2, 3, true}}},
        {"a message the data ends inside is a message too", {0xF0, 0x41, 0x10}, {{0, 3, false}}},
        {"no message at all", {0x01, 0x02}, {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SplitSysexMessages(c.data, 512), c.messages);
    }
}

TEST(SysexMessages, StopsAtTheLimit) {
    const Bytes data = {0xF0, 0x41, 0xF7, 0xF0, 0x42, 0xF7, 0xF0, 0x43, 0xF7};
    EXPECT_EQ(SplitSysexMessages(data, 2).size(), 2u);
    // A message cut off by the next F0 counts towards the limit like a finished one, so the second
    // is not begun.
    EXPECT_EQ(SplitSysexMessages(Bytes{0xF0, 0x41, 0xF0, 0x42}, 1).size(), 1u);
}

TEST(SysexMessages, AnUnterminatedMessageGoesOutClosed) {
    const Bytes data = {0xF0, 0x41, 0x10, 0xF0, 0x43, 0xF7};
    const auto messages = SplitSysexMessages(data, 512);
    ASSERT_EQ(messages.size(), 2u);
    // The span is three bytes long and unterminated, so a closing F7 is added to make four. The
    // finished message next to it comes out unchanged.
    EXPECT_EQ(FramedSysexMessage(data, messages[0]), (Bytes{0xF0, 0x41, 0x10, 0xF7}));
    EXPECT_EQ(FramedSysexMessage(data, messages[1]), (Bytes{0xF0, 0x43, 0xF7}));
    EXPECT_EQ(SysexManufacturerId(data, messages[1]), 0x43);
    // The F7 follows the F0 directly, so there is no maker byte to read and the result is -1.
    EXPECT_EQ(SysexManufacturerId(Bytes{0xF0, 0xF7}, {0, 2, true}), -1);
}

}  // namespace
}  // namespace velmora
