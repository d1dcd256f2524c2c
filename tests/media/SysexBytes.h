#pragma once
// Small sysex fixtures: messages of a manufacturer, and a folder for files.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/midi/TestFolder.h"

namespace velmora::test {

// F0, the manufacturer ID, `size` data bytes, F7.
inline std::vector<std::uint8_t> SysexMessage(std::uint8_t id, std::size_t size = 3) {
    std::vector<std::uint8_t> m{0xF0, id};
    for (std::size_t i = 0; i < size; ++i) m.push_back(static_cast<std::uint8_t>(i & 0x7F));
    m.push_back(0xF7);
    return m;
}

inline std::vector<std::uint8_t> Joined(const std::vector<std::vector<std::uint8_t>>& parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

using SysexFolder = midi::scratch::TestFolder;

}  // namespace velmora::test
