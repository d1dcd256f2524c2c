// Sysex pieces joined into input buffers: handed back at an F7 or when full, channel and
// real-time messages left out, and what finds no free buffer counted as lost.
#include <gtest/gtest.h>

#include "platform/midi/SysexInputBuffers.h"

namespace velmora::midi {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Dump(std::size_t size) {
    Bytes b{0xF0, 0x41};
    for (std::size_t i = 0; i < size; ++i) b.push_back(static_cast<std::uint8_t>(i & 0x7F));
    b.push_back(0xF7);
    return b;
}

TEST(SysexInputBuffers, PiecesAreJoinedAndHandedBackAtTheEndOrWhenFull) {
    int filled = 0;
    SysexInputBuffers buffers([&filled] { ++filled; });
    const Bytes dump = Dump(5000);
    const std::span<const std::uint8_t> all(dump);
    // ALSA's pieces do not fall on buffer boundaries.
    buffers.Feed(all.first(300));
    buffers.Feed(Bytes{0xFE});  // active sensing between the pieces
    buffers.Feed(all.subspan(300, 4000));
    EXPECT_EQ(filled, 1);
    buffers.Feed(all.subspan(4300));
    EXPECT_EQ(filled, 2);
    const Bytes first = buffers.TakeFilled();
    const Bytes second = buffers.TakeFilled();
    EXPECT_EQ(first.size(), kSysexInputBufferBytes);
    Bytes joined = first;
    joined.insert(joined.end(), second.begin(), second.end());
    EXPECT_EQ(joined, dump);
    EXPECT_TRUE(buffers.TakeFilled().empty());
}

TEST(SysexInputBuffers, OnlySysexIsKept) {
    SysexInputBuffers buffers;
    buffers.Feed(Bytes{0x90, 0x3C, 0x64});
    buffers.Feed(Bytes{0x10, 0x20});  // data outside any sysex
    buffers.Feed(Bytes{0xF0, 0x43, 0xF7});
    EXPECT_EQ(buffers.TakeFilled(), (Bytes{0xF0, 0x43, 0xF7}));
    EXPECT_TRUE(buffers.TakeFilled().empty());
    buffers.Feed(Bytes{0xF0, 0x43, 0x01});
    buffers.Flush();
    EXPECT_EQ(buffers.TakeFilled(), (Bytes{0xF0, 0x43, 0x01}));
    // A note cuts a sysex short: the piece is closed, the rest after the note is not sysex.
    buffers.Feed(Bytes{0xF0, 0x43, 0x01});
    buffers.Feed(Bytes{0x90, 0x3C, 0x64});
    buffers.Feed(Bytes{0x02, 0xF7});
    EXPECT_EQ(buffers.TakeFilled(), (Bytes{0xF0, 0x43, 0x01, 0xF7}));
    EXPECT_TRUE(buffers.TakeFilled().empty());
}

TEST(SysexInputBuffers, WhatFindsNoFreeBufferIsCountedLost) {
    SysexInputBuffers buffers;
    const Bytes m{0xF0, 0x41, 0x01, 0xF7};
    for (int i = 0; i < kSysexInputBufferCount; ++i) buffers.Feed(m);
    EXPECT_EQ(buffers.Lost(), 0u);
    buffers.Feed(m);
    EXPECT_EQ(buffers.Lost(), m.size());
    buffers.TakeFilled();
    buffers.Feed(m);
    EXPECT_EQ(buffers.Lost(), m.size());
}

}  // namespace
}  // namespace velmora::midi
