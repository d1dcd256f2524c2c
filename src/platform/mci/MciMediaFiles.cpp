#include "platform/mci/MciMediaFiles.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/RegularFile.h"

namespace velmora {
namespace {

// How many bytes of a WAV file are searched for its "fmt " and "data" chunks.
constexpr std::size_t kWaveHeadBytes = 4096;

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

bool TagAt(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

MciCode CodeOf(FileError error) {
    return error == FileError::None ? MciCode::Success : MciCode::FileNotFound;
}

}  // namespace

bool HasParentPart(std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

WaveLength ReadWaveLength(const std::string& path) {
    WaveLength result;
    std::vector<std::uint8_t> head;
    if (const FileError error = ReadFileStart(path, kWaveHeadBytes, head);
        error != FileError::None) {
        result.Code = CodeOf(error);
        return result;
    }
    result.Code = MciCode::NotWaveFile;
    if (head.size() < 12 || !TagAt(head, 0, "RIFF") || !TagAt(head, 8, "WAVE")) return result;
    std::uint32_t bytesPerSecond = 0;
    std::size_t at = 12;
    while (at + 8 <= head.size()) {
        const std::uint32_t size = Le32(head, at + 4);
        if (TagAt(head, at, "fmt ") && size >= 16 && at + 8 + 16 <= head.size()) {
            bytesPerSecond = Le32(head, at + 8 + 8);
        } else if (TagAt(head, at, "data")) {
            if (bytesPerSecond == 0) return result;
            result.Code = MciCode::Success;
            result.Milliseconds = static_cast<std::int64_t>(size) * 1000 / bytesPerSecond;
            return result;
        }
        at += 8 + std::size_t{size} + (size & 1);
    }
    return result;
}

MciCode CheckMidiFile(const std::string& path) {
    std::vector<std::uint8_t> head;
    if (const FileError error = ReadFileStart(path, 4, head); error != FileError::None)
        return CodeOf(error);
    return head.size() == 4 && std::memcmp(head.data(), "MThd", 4) == 0 ? MciCode::Success
                                                                        : MciCode::NotMidiFile;
}

}  // namespace velmora
