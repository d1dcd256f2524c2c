#pragma once
// Where the server's frames lie on the monotonic clock, worked out from its process cycles. A
// cycle starts when the server wakes us, which comes a little late by a varying amount (the
// scheduler, the clients before us), and the server's frames need not run at the nominal rate
// on this machine's clock. The clock fits a line through the recent cycles' wake-ups against
// their first frames (least squares, older cycles counting less, so that the line follows a
// slow drift), which gives each cycle's first frame a moment that moves evenly and the frames'
// true rate within a fraction of a second of the start. Messages placed by it keep their
// spacing to within a frame however the wake-ups wander. Used from the process thread only.
#include <cstdint>

namespace velmora::midi {

class JackCycleClock {
public:
    // A new cycle whose first frame is `frame`, woken at `nowMicros`.
    void Cycle(std::int64_t nowMicros, std::uint32_t frame, std::uint32_t sampleRate);

    // The frames from this cycle's first frame to the moment `micros` (negative before it).
    [[nodiscard]] double FramesFromStart(std::int64_t micros) const;
    // The moment of a frame `frames` after this cycle's first.
    [[nodiscard]] std::int64_t MicrosAt(std::uint32_t frames) const;

private:
    void Reset(std::int64_t nowMicros, std::uint32_t frame, std::uint32_t sampleRate);

    bool started_ = false;
    std::uint32_t rate_ = 0;
    std::uint32_t originFrame_ = 0;  // the last cycle the line took in
    std::int64_t originWake_ = 0;
    double lineAtOrigin_ = 0;    // the line's moment of that cycle's first frame
    double start_ = 0;           // this cycle's first frame, in microseconds
    double microsPerFrame_ = 0;  // the frames' rate as the line has it
    // Weighted sums over the cycles, with the origin's cycle at (0, 0): x frames, y microseconds.
    double n_ = 0, sx_ = 0, sy_ = 0, sxx_ = 0, sxy_ = 0;
};

}  // namespace velmora::midi
