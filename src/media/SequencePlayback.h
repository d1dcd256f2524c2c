#pragma once
// Playing a sequence from one time to another, as a step function on the time since the play
// began: SendDue sends every message due by then. Controllers and program changes before the
// start are sent first, so the instruments sound as the file sets them up; the end (or a stop)
// releases every note still sounding and sends all notes off on the channels the play used.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "media/MciSequence.h"

namespace velmora {

class SequencePlayback {
public:
    using Send = std::function<void(std::span<const std::uint8_t>)>;

    SequencePlayback(const MciSequence& sequence, std::int64_t fromMs, std::int64_t toMs,
                     Send send);
    // Sends what is due by `elapsedMicros` after the start; false once the end is reached.
    bool SendDue(std::int64_t elapsedMicros);
    // When the next message is due, in microseconds after the start.
    [[nodiscard]] std::int64_t NextDue() const;
    // Releases what sounds (done by itself at the end).
    void Finish();

private:
    [[nodiscard]] std::int64_t EndMicros() const;

    const MciSequence& sequence_;
    std::size_t next_ = 0;
    std::int64_t fromMicros_;
    std::int64_t toMicros_;
    Send send_;
    std::vector<std::uint8_t> sounding_;  // channel x 128 + pitch
    std::uint16_t channelsUsed_ = 0;
    bool finished_ = false;
};

}  // namespace velmora
