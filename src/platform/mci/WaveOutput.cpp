/*
 * Plays a span of a wave file on a thread of its own. OpenWaveOutput checks the file's format
 * first; Play then turns milliseconds into byte offsets and starts Run, which copies blocks from
 * file to sink. The stop_ flag is the one signal to a running thread, and Stop joins it before
 * returning.
 */
#include "platform/mci/WaveOutput.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/mci/AlsaPcmSink.h"

namespace velmora {
namespace {

// The frames read and written at a time: a twentieth of a second.
constexpr int kBlocksPerSecond = 20;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

WaveOutput::WaveOutput(std::string path, const WaveFormat& format, PcmSinkMaker makeSink)
    : path_(std::move(path)), format_(format), makeSink_(std::move(makeSink)) {}

WaveOutput::~WaveOutput() {
    Stop();
}

void WaveOutput::Play(std::int64_t fromMs, std::int64_t toMs) {
    // Assigning to a thread that is still joinable would terminate the program, and the old Run
    // must have seen stop_ before it is cleared below.
    Stop();
    const std::int64_t from = format_.ByteAt(fromMs);
    const std::int64_t to = format_.ByteAt(toMs);
    if (to <= from) return;
    stop_.store(false);
    thread_ = std::thread([this, from, to] { Run(from, to); });
}

void WaveOutput::Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
}

void WaveOutput::Run(std::int64_t fromByte, std::int64_t toByte) {
    const std::unique_ptr<PcmSink> sink = makeSink_();
    if (!sink || !sink->Open(format_)) return;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path_.c_str(), "rb"));
    if (!file ||
        fseeko(file.get(), static_cast<off_t>(format_.DataOffset + fromByte), SEEK_SET) != 0) {
        sink->Finish(false);
        return;
    }
    const std::size_t frameBytes = static_cast<std::size_t>(format_.BytesPerFrame);
    // At 44100 frames a second a block is 2205 frames; the floor of 1 keeps rates under 20 from
    // giving an empty block.
    const std::size_t blockFrames =
        static_cast<std::size_t>(std::max(1, format_.FramesPerSecond / kBlocksPerSecond));
    std::vector<std::uint8_t> block(blockFrames * frameBytes);
    std::int64_t left = toByte - fromByte;
    while (left > 0 && !stop_.load()) {
        const std::size_t want =
            std::min<std::size_t>(block.size(), static_cast<std::size_t>(left));
        const std::size_t got = std::fread(block.data(), 1, want, file.get());
        // Ten bytes read with 4-byte frames count as two frames; zero frames ends the loop.
        const std::size_t frames = got / frameBytes;
        if (frames == 0 || !sink->Write(block.data(), frames)) break;
        left -= static_cast<std::int64_t>(frames * frameBytes);
    }
    sink->Finish(!stop_.load());
}

MciOpenedOutput OpenWaveOutput(const std::string& path, PcmSinkMaker makeSink) {
    const WaveFormat format = ReadWaveFormat(path);
    if (format.Code != MciCode::Success) return {format.Code, nullptr};
    if (!makeSink) makeSink = MakeAlsaPcmSink;
    return {MciCode::Success, std::make_unique<WaveOutput>(path, format, std::move(makeSink))};
}

}  // namespace velmora
