/*
 * Streams 16-bit stereo samples into a WAV file whose length need not be known beforehand. Open
 * writes a header with zero lengths, Append adds samples and counts frames, and Commit goes back
 * to write the real lengths before it puts the file in place. Any failure drops the file, so later
 * calls fail too, while the first error text is kept until the next Open. WriteWav runs the whole
 * sequence for samples already in memory.
 */
#include "platform/midi/WavWriter.h"

#include <array>
#include <cstring>
#include <vector>

#include "platform/midi/WriteErrorText.h"

namespace velmora::midi {

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr int kBytesPerFrame = kChannels * kBytesPerSample;
// The RIFF lengths are 32-bit: the data may not grow beyond what they can state.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - (kWavHeaderBytes - 8);

// Bytes are stored by shifting, low byte first, so the result does not depend on the machine's
// byte order.
void PutU16(std::uint8_t* at, std::uint16_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Builds the 44-byte header. The RIFF length leaves out its own first 8 bytes: 400 data bytes give
// 400 + 44 - 8 = 436. The byte rate at 44100 Hz is 44100 * 4 = 176400.
std::array<std::uint8_t, kWavHeaderBytes> Header(int sampleRate, std::uint32_t dataBytes) {
    std::array<std::uint8_t, kWavHeaderBytes> h{};
    std::memcpy(&h[0], "RIFF", 4);
    PutU32(&h[4], dataBytes + kWavHeaderBytes - 8);
    std::memcpy(&h[8], "WAVE", 4);
    std::memcpy(&h[12], "fmt ", 4);
    PutU32(&h[16], 16);  // format chunk length
    PutU16(&h[20], 1);   // PCM
    PutU16(&h[22], kChannels);
    PutU32(&h[24], static_cast<std::uint32_t>(sampleRate));
    PutU32(&h[28], static_cast<std::uint32_t>(sampleRate) * kBytesPerFrame);
    PutU16(&h[32], kBytesPerFrame);
    PutU16(&h[34], kBytesPerSample * 8);
    std::memcpy(&h[36], "data", 4);
    PutU32(&h[40], dataBytes);
    return h;
}

}  // namespace

bool WavWriter::Fail(std::string message) {
    // The first error wins. An Append after a failed write also lands here with "no file is open",
    // which must not hide the real cause.
    if (error_.empty()) error_ = std::move(message);
    file_.reset();  // the temporary file goes; the target stays as it was
    return false;
}

bool WavWriter::FailFile() {
    // Path and error have to be read before Fail, which destroys file_.
    const std::string path = file_ ? file_->Target() : std::string();
    return Fail(WriteErrorText(path, file_ ? file_->Error() : FileError::IoError));
}

bool WavWriter::Open(const std::string& path, int sampleRate) {
    error_.clear();
    frames_ = 0;
    sampleRate_ = sampleRate;
    // Opening again abandons a file that was not committed.
    file_.reset();
    if (sampleRate < 1 || sampleRate > 384000) {
        return Fail("cannot write " + path + ": sample rate " + std::to_string(sampleRate) +
                    " is out of range");
    }
    file_ = std::make_unique<AtomicFile>(path);
    if (!file_->Open()) return FailFile();
    // The lengths are not known yet; this header holds the place so that samples start at byte 44.
    const auto header = Header(sampleRate, 0);
    return file_->Write(header.data(), header.size()) || FailFile();
}

bool WavWriter::Append(std::span<const std::int16_t> interleavedStereo) {
    if (!file_) return Fail("cannot write WAV data: no file is open");
    if (interleavedStereo.size() % kChannels != 0) {
        return Fail("cannot write WAV data: samples do not form whole stereo frames");
    }
    const std::uint64_t frames = interleavedStereo.size() / kChannels;
    // Checked before writing, in 64 bits. The limit is 4294967259 bytes, or 1073741814 whole
    // frames, about 6.7 hours at 44100 Hz. It also keeps the cast to 32 bits in Commit from losing
    // anything.
    if ((frames_ + frames) * kBytesPerFrame > kMaxDataBytes) {
        return Fail("cannot write WAV data: the rendering is longer than a WAV file can hold");
    }
    // WAV samples are little-endian, whatever the machine.
    std::vector<std::uint8_t> bytes(interleavedStereo.size() * kBytesPerSample);
    for (std::size_t i = 0; i < interleavedStereo.size(); ++i) {
        PutU16(&bytes[2 * i], static_cast<std::uint16_t>(interleavedStereo[i]));
    }
    if (!file_->Write(bytes.data(), bytes.size())) return FailFile();
    // Counted only after the write succeeded, because Commit derives the header's lengths from it.
    frames_ += frames;
    return true;
}

bool WavWriter::Commit() {
    if (!file_) return Fail("cannot write WAV data: no file is open");
    const auto header = Header(sampleRate_, static_cast<std::uint32_t>(frames_ * kBytesPerFrame));
    // The header must be corrected before the file is committed, since the commit puts it under
    // its final name.
    if (!file_->WriteAt(0, header.data(), header.size()) || !file_->Commit()) return FailFile();
    file_.reset();
    return true;
}

bool WriteWav(const std::string& path, std::span<const std::int16_t> interleavedStereo,
              int sampleRate, std::string* error) {
    WavWriter writer;
    const bool ok =
        writer.Open(path, sampleRate) && writer.Append(interleavedStereo) && writer.Commit();
    if (!ok && error) *error = writer.Error();
    return ok;
}

}  // namespace velmora::midi
