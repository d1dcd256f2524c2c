/*
 * Decides whether a path and the file behind it can be played, and finds where a wave file's sound
 * lies. Only the start of a file is read: ReadWaveFormat walks the RIFF chunks in that part, and
 * CheckMidiFile compares the opening tag. HasParentPart judges the path's text alone, without
 * asking the file system.
 */
#include "platform/mci/MciMediaFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/RegularFile.h"

namespace velmora {
namespace {

// How many bytes of a WAV file are searched for its "fmt " and "data" chunks.
constexpr std::size_t kWaveHeadBytes = 65536;
constexpr std::size_t kRiffHeaderBytes = 12;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kFormatBytes = 16;
constexpr std::size_t kExtensibleBytes = 40;
constexpr std::size_t kSubFormatOffset = 24;
constexpr int kFormatPcm = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;
constexpr int kMinFramesPerSecond = 1000;
constexpr int kMaxFramesPerSecond = 384000;

// Neither this nor Le32 checks bounds, so the caller must first make sure the bytes are there.
int Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

bool TagAt(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

// Every read error becomes FileNotFound, whatever its cause.
MciCode CodeOf(FileError error) {
    return error == FileError::None ? MciCode::Success : MciCode::FileNotFound;
}

}  // namespace

// Only a whole part counts: "a/../b" and "a\.." are refused, while "a..b" passes.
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

std::int64_t WaveFormat::ByteAt(std::int64_t ms) const {
    if (BytesPerFrame <= 0 || ms <= 0) return 0;
    // Rounding down to a whole frame before multiplying keeps the offset aligned. At 44100 frames
    // a second and 4 bytes a frame, 10 ms is frame 441, byte 1764.
    const std::int64_t frame = ms * FramesPerSecond / 1000;
    return std::min(DataBytes, frame * BytesPerFrame);
}

WaveFormat ReadWaveFormat(const std::string& path) {
    WaveFormat format;
    std::vector<std::uint8_t> head;
    if (const FileError error = ReadFileStart(path, kWaveHeadBytes, head);
        error != FileError::None) {
        format.Code = CodeOf(error);
        return format;
    }
    struct stat info {};
    const std::int64_t fileBytes = stat(path.c_str(), &info) == 0 ? info.st_size : 0;
    WaveFormat refused;
    refused.Code = MciCode::NotWaveFile;
    if (head.size() < kRiffHeaderBytes || !TagAt(head, 0, "RIFF") || !TagAt(head, 8, "WAVE"))
        return refused;
    bool haveFormat = false;
    std::size_t at = kRiffHeaderBytes;
    while (at + kChunkHeaderBytes <= head.size()) {
        const std::uint32_t size = Le32(head, at + 4);
        const std::size_t body = at + kChunkHeaderBytes;
        if (TagAt(head, at, "fmt ") && size >= kFormatBytes && body + kFormatBytes <= head.size()) {
            int tag = Le16(head, body);
            // In an extensible header the real format tag is the first two bytes of the sub-format
            // field.
            if (tag == kFormatExtensible && size >= kExtensibleBytes &&
                body + kExtensibleBytes <= head.size())
                tag = Le16(head, body + kSubFormatOffset);
            format.Channels = Le16(head, body + 2);
            // A rate too large for int turns negative here and is refused by the lower limit
            // below.
            format.FramesPerSecond = static_cast<int>(Le32(head, body + 4));
            format.BitsPerSample = Le16(head, body + 14);
            format.Float = tag == kFormatFloat;
            const bool pcm =
                tag == kFormatPcm && (format.BitsPerSample == 8 || format.BitsPerSample == 16 ||
                                      format.BitsPerSample == 24 || format.BitsPerSample == 32);
            const bool floating = format.Float && format.BitsPerSample == 32;
            if (!(pcm || floating) || format.Channels < 1 || format.Channels > kMaxChannels ||
                format.FramesPerSecond < kMinFramesPerSecond ||
                format.FramesPerSecond > kMaxFramesPerSecond)
                return refused;
            // The checks above leave this at least 1, so the divisions by it further down can't be
            // by zero.
            format.BytesPerFrame = format.Channels * (format.BitsPerSample / 8);
            haveFormat = true;
        } else if (TagAt(head, at, "data")) {
            // The frame size is needed to measure the data, so a "data" chunk ahead of "fmt " is
            // refused.
            if (!haveFormat) return refused;
            format.DataOffset = static_cast<std::int64_t>(body);
            // With the data at 44 in a file of 1046 bytes, 1002 are present. A header claiming
            // 4000 is cut to 1002, then to 1000 for 4-byte frames; at 44100 frames a second those
            // 250 frames give 5 ms.
            const std::int64_t present = std::max<std::int64_t>(0, fileBytes - format.DataOffset);
            const std::int64_t bytes = std::min<std::int64_t>(size, present);
            format.DataBytes = bytes - bytes % format.BytesPerFrame;
            format.Milliseconds =
                format.DataBytes / format.BytesPerFrame * 1000 / format.FramesPerSecond;
            return format;
        }
        // RIFF pads a chunk of odd size with one byte that its size leaves out: a chunk at 12 with
        // size 5 puts the next one at 26.
        at = body + std::size_t{size} + (size & 1);
    }
    return refused;
}

MciCode CheckMidiFile(const std::string& path) {
    std::vector<std::uint8_t> head;
    if (const FileError error = ReadFileStart(path, 4, head); error != FileError::None)
        return CodeOf(error);
    // The size is tested first so that memcmp doesn't read past a file shorter than the tag.
    return head.size() == 4 && std::memcmp(head.data(), "MThd", 4) == 0 ? MciCode::Success
                                                                        : MciCode::NotMidiFile;
}

}  // namespace velmora
