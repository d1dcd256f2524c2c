#pragma once
// The start clock and start second of every measure of a conductor, computed once, for code
// that converts many positions (listing a song's notes, writing a file's timing). Positions past
// the last measure continue with its length and its last tempo.
#include <cstdint>
#include <vector>

#include "song/TimeBase.h"

namespace velmora {

class MeasureTimeline {
public:
    explicit MeasureTimeline(ConductorSource& conductor, int tempoOffset = 0);

    [[nodiscard]] int Measures() const { return static_cast<int>(startClock_.size()) - 1; }
    [[nodiscard]] std::int64_t StartClock(int measure) const;
    // The position of an absolute clock (clock 0 = the song's start).
    [[nodiscard]] SongPosition PositionAt(std::int64_t absoluteClock) const;
    [[nodiscard]] double SecondsAt(SongPosition position) const;
    [[nodiscard]] double SecondsAtClock(std::int64_t absoluteClock) const {
        return SecondsAt(PositionAt(absoluteClock));
    }

private:
    [[nodiscard]] const MeasureBlock* BlockOf(int measure) const;
    std::vector<const MeasureBlock*> blocks_;  // measure n's conductor block; one entry at least
    std::vector<std::int64_t> startClock_;     // Measures() + 1 entries: the end follows the last
    std::vector<double> startSeconds_;
    double lastTempoSecondsPerClock_ = 0.0;  // beyond the end
    int tempoOffset_;
};

}  // namespace velmora
