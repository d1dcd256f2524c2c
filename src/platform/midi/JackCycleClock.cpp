#include "platform/midi/JackCycleClock.h"

#include <cmath>

namespace velmora::midi {

namespace {

// How long a cycle keeps counting: its weight falls to a third over this many seconds.
constexpr double kMemorySeconds = 4.0;
// A wake-up this far from where the line expected it (the server stalled, or restarted its
// frames) starts the line again.
constexpr double kLostMicros = 50'000;
// Once this many cycles count, a wake-up later than the line by this much is passed over.
constexpr double kSettledCycles = 50;
constexpr double kOutlierMicros = 500;

}  // namespace

void JackCycleClock::Reset(std::int64_t nowMicros, std::uint32_t frame, std::uint32_t sampleRate) {
    rate_ = sampleRate;
    microsPerFrame_ = 1e6 / double(sampleRate);
    n_ = 1;
    sx_ = sy_ = sxx_ = sxy_ = 0;
    start_ = double(nowMicros);
    lineAtOrigin_ = start_;
    originFrame_ = frame;
    originWake_ = nowMicros;
    started_ = true;
}

void JackCycleClock::Cycle(std::int64_t nowMicros, std::uint32_t frame, std::uint32_t sampleRate) {
    if (sampleRate == 0) return;
    const double dx = double(static_cast<std::int32_t>(frame - originFrame_));
    const double expected = lineAtOrigin_ + dx * microsPerFrame_;
    const double error = double(nowMicros) - expected;
    if (!started_ || sampleRate != rate_ || dx <= 0 || std::fabs(error) > kLostMicros) {
        Reset(nowMicros, frame, sampleRate);
        return;
    }
    // A wake-up much later than the line expects (the machine was busy) says nothing of the
    // frames' moments: the line goes on without it.
    if (n_ > kSettledCycles && error > kOutlierMicros) {
        start_ = expected;
        return;
    }
    // Move the origin to this cycle, let the old cycles count a little less, add this one.
    const double dy = double(nowMicros - originWake_);
    sxx_ = sxx_ - 2 * dx * sx_ + dx * dx * n_;
    sxy_ = sxy_ - dx * sy_ - dy * sx_ + dx * dy * n_;
    sx_ -= dx * n_;
    sy_ -= dy * n_;
    const double keep = 1.0 - dx / (double(sampleRate) * kMemorySeconds);
    n_ = n_ * keep + 1;
    sx_ *= keep;
    sy_ *= keep;
    sxx_ *= keep;
    sxy_ *= keep;
    originFrame_ = frame;
    originWake_ = nowMicros;
    const double spread = n_ * sxx_ - sx_ * sx_;
    if (spread > 0) microsPerFrame_ = (n_ * sxy_ - sx_ * sy_) / spread;
    lineAtOrigin_ = double(nowMicros) + (sy_ - microsPerFrame_ * sx_) / n_;
    start_ = lineAtOrigin_;
}

double JackCycleClock::FramesFromStart(std::int64_t micros) const {
    if (!started_ || microsPerFrame_ <= 0) return 0;
    return (double(micros) - start_) / microsPerFrame_;
}

std::int64_t JackCycleClock::MicrosAt(std::uint32_t frames) const {
    return std::llround(start_ + double(frames) * microsPerFrame_);
}

}  // namespace velmora::midi
