#pragma once
// What a media command answers: a code (0 for success), the device's return text, and the
// number of the text that explains the code. Each code has a text of its own, numbered from
// kMciTextBase.
#include <string>

namespace velmora {

enum class MciCode {
    Success = 0,
    UnknownCommand,
    UnsupportedDevice,
    NotOpen,
    FileNotFound,
    TooLong,
    ParentPath,
    NotWaveFile,
    NoDeviceName,
    OpenQuote,
    AliasInUse,
    BadOption,
    WouldReplace,
    NothingRecorded,
    NotMidiFile,
    BadCharacter,
    UnsupportedCommand,
    BadNumber,
    OutOfRange,
};

inline constexpr int kMciTextBase = 3700;
inline constexpr int kMciCodeCount = static_cast<int>(MciCode::OutOfRange) + 1;

// The most characters a command string may hold; longer ones are refused, not cut.
inline constexpr std::size_t kMciCommandChars = 95;
// The most characters of a return text.
inline constexpr std::size_t kMciReturnChars = 127;

struct MciResult {
    MciCode Code = MciCode::Success;
    std::string ReturnText;
    [[nodiscard]] bool Ok() const { return Code == MciCode::Success; }
};

// The string number of the text that explains code.
constexpr int MciTextId(MciCode code) {
    return kMciTextBase + static_cast<int>(code);
}

}  // namespace velmora
