#pragma once
// Writes rendered audio as a WAV file: 16-bit PCM, stereo, interleaved left/right. The file is
// written through a temporary file in the same folder and renamed over the target on Commit,
// so a failed render or a full disk never damages an existing file.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/AtomicFile.h"

namespace velmora::midi {

inline constexpr int kWavHeaderBytes = 44;

class WavWriter {
public:
    // false with Error() when the file cannot be created or the rate is not 1 Hz - 384 kHz.
    bool Open(const std::string& path, int sampleRate);
    // Appends frames: interleaved left, right samples (an odd count is refused).
    bool Append(std::span<const std::int16_t> interleavedStereo);
    [[nodiscard]] std::uint64_t FramesWritten() const { return frames_; }
    // Fixes the header's lengths and renames the file over the target.
    bool Commit();
    [[nodiscard]] const std::string& Error() const { return error_; }

private:
    bool Fail(std::string message);
    bool FailFile();

    std::unique_ptr<AtomicFile> file_;
    std::uint64_t frames_ = 0;
    int sampleRate_ = 0;
    std::string error_;
};

// One-call form: the whole of `interleavedStereo` as one file. false with *error on failure.
[[nodiscard]] bool WriteWav(const std::string& path,
                            std::span<const std::int16_t> interleavedStereo, int sampleRate,
                            std::string* error);

}  // namespace velmora::midi
