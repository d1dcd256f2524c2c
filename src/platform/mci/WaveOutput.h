#pragma once
// The wave device's output: a thread of its own reads the file's frames from the play's start
// to its end and hands them to a PCM sink, the sound card by default. A stop ends the thread at
// once and drops what the card still holds. Without sound output the frames are not read at all.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/mci/MciMediaOutput.h"
#include "platform/mci/PcmSink.h"

namespace velmora {

class WaveOutput : public MciMediaOutput {
public:
    WaveOutput(std::string path, const WaveFormat& format, PcmSinkMaker makeSink);
    ~WaveOutput() override;
    WaveOutput(const WaveOutput&) = delete;
    WaveOutput& operator=(const WaveOutput&) = delete;

    [[nodiscard]] std::int64_t LengthMs() const override { return format_.Milliseconds; }
    void Play(std::int64_t fromMs, std::int64_t toMs) override;
    void Stop() override;

private:
    void Run(std::int64_t fromByte, std::int64_t toByte);

    std::string path_;
    WaveFormat format_;
    PcmSinkMaker makeSink_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

// Opens the wave device's output on a file: NotWaveFile (or FileNotFound) when it is no wave
// file the device plays. An empty maker means the sound card.
MciOpenedOutput OpenWaveOutput(const std::string& path, PcmSinkMaker makeSink = {});

}  // namespace velmora
