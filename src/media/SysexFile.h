#pragma once
// The sysex file (".sx"): a 618-byte little-endian header followed directly by the message data,
// each message from its 0xF0 to its 0xF7. Reading checks the header against the data instead of
// trusting it: a file from outside may carry any bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"

namespace velmora {

inline constexpr int kMaxSysexMessages = 512;
inline constexpr std::size_t kSysexMemoBytes = 96;  // the memo and its terminating zero
inline constexpr std::size_t kSysexMemoLimit = kSysexMemoBytes - 1;

#pragma pack(push, 1)
struct SysexFileHeader {
    char Tag[4];                                   // "SEXZ"
    std::uint32_t DataLength;                      // bytes of message data after the header
    std::uint16_t MessageCount;                    // at most 512
    char Memo[kSysexMemoBytes];                    // zero-terminated
    std::uint8_t MessageTable[kMaxSysexMessages];  // written as zero, not read
};
#pragma pack(pop)
static_assert(sizeof(SysexFileHeader) == 618);
static_assert(offsetof(SysexFileHeader, DataLength) == 4);
static_assert(offsetof(SysexFileHeader, MessageCount) == 8);
static_assert(offsetof(SysexFileHeader, Memo) == 10);
static_assert(offsetof(SysexFileHeader, MessageTable) == 106);

struct SysexContents {
    std::string Memo;
    std::vector<std::uint8_t> Data;  // the messages, one after another
    int MessageCount = 0;            // counted in the data, never taken from the header alone
};

struct SysexReadResult {
    bool Ok = false;
    std::string Message;  // the file error report when not Ok
    SysexContents Contents;
};

// Reads a sysex file whose data must fit in `capacity` bytes (the record buffer). Nothing of the
// result is usable unless Ok: a caller keeps what it had. Refused: a file that does not start
// with "SEXZ" or is shorter than its header ("Can't read this file type."), data not smaller
// than the capacity ("Not enough memory."), data shorter than the header says (read error).
[[nodiscard]] SysexReadResult ReadSysexFile(const std::string& path, std::size_t capacity);
[[nodiscard]] SysexReadResult ReadSysexBytes(std::span<const std::uint8_t> file,
                                             std::size_t capacity);

// The file's bytes: the header (memo cut to 95 bytes, zeroed table) and the data.
std::vector<std::uint8_t> SysexFileBytes(const std::string& memo,
                                         std::span<const std::uint8_t> data, int messageCount);
// Writes the file through a temporary file renamed over the old one.
[[nodiscard]] FileError WriteSysexFile(const std::string& path, const std::string& memo,
                                       std::span<const std::uint8_t> data, int messageCount);

}  // namespace velmora
