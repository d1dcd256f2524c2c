/*
 * Steps through a time-ordered message list, driven by the elapsed time its caller passes in. The
 * constructor sends the setup and leaves next_ at the first message not before the start; SendDue
 * moves it on and notes which pitches sound, NextDue tells how long to wait, and Finish releases
 * what is left. The sequence is held by reference and must outlive the playback, and there is no
 * lock, so calls must not overlap.
 */
#include "media/SequencePlayback.h"

#include <algorithm>
#include <limits>

#include "song/MidiMessages.h"

namespace velmora {
namespace {

constexpr int kChannels = 16;
constexpr int kPitches = 128;

std::size_t Slot(int channel, int pitch) {
    // Channel 2, pitch 60 is slot 316. The mask keeps an odd data byte within its channel's 128
    // slots.
    return static_cast<std::size_t>(channel) * kPitches + static_cast<std::size_t>(pitch & 0x7F);
}

}  // namespace

SequencePlayback::SequencePlayback(const MciSequence& sequence, std::int64_t fromMs,
                                   std::int64_t toMs, Send send)
    : sequence_(sequence),
      fromMicros_(fromMs * 1000),
      toMicros_(toMs * 1000),
      send_(std::move(send)),
      sounding_(static_cast<std::size_t>(kChannels * kPitches), 0) {
    const auto& messages = sequence_.Messages;
    // The setup before the start: controllers and programs, in their order.
    for (; next_ < messages.size() && messages[next_].Micros < fromMicros_; ++next_) {
        const SequencedMessage& m = messages[next_];
        const std::uint8_t kind = StatusKind(m.Bytes[0]);
        // Notes are skipped, so one begun before the start is not heard; pitch bends pass along
        // with controllers and programs.
        if (kind != kControlChange && kind != kProgramChange && kind != kPitchBend) continue;
        // Setup marks its channels as used too, so Finish silences them even if no note follows.
        channelsUsed_ |= static_cast<std::uint16_t>(1U << StatusChannel(m.Bytes[0]));
        send_(std::span<const std::uint8_t>(m.Bytes, m.Length));
    }
}

std::int64_t SequencePlayback::EndMicros() const {
    return std::min(toMicros_, sequence_.LengthMs * 1000);
}

std::int64_t SequencePlayback::NextDue() const {
    const auto& messages = sequence_.Messages;
    if (finished_) return std::numeric_limits<std::int64_t>::max();
    // With no message left, the end itself is the next due time, so trailing silence is waited
    // out.
    if (next_ >= messages.size() || messages[next_].Micros >= toMicros_)
        return std::max<std::int64_t>(0, EndMicros() - fromMicros_);
    return std::max<std::int64_t>(0, messages[next_].Micros - fromMicros_);
}

bool SequencePlayback::SendDue(std::int64_t elapsedMicros) {
    if (finished_) return false;
    const auto& messages = sequence_.Messages;
    const std::int64_t now = fromMicros_ + elapsedMicros;
    // The end is exclusive: a message exactly at toMicros_ is not sent.
    for (; next_ < messages.size() && messages[next_].Micros <= now &&
           messages[next_].Micros < toMicros_;
         ++next_) {
        const SequencedMessage& m = messages[next_];
        const std::uint8_t kind = StatusKind(m.Bytes[0]);
        const int channel = StatusChannel(m.Bytes[0]);
        channelsUsed_ |= static_cast<std::uint16_t>(1U << channel);
        const std::size_t slot = Slot(channel, m.Bytes[1]);
        // A note-on with velocity 0 counts as a release.
        if (kind == kNoteOn && m.Bytes[2] > 0)
            sounding_[slot] = 1;
        else if (kind == kNoteOff || kind == kNoteOn)
            sounding_[slot] = 0;
        send_(std::span<const std::uint8_t>(m.Bytes, m.Length));
    }
    // Both tests are needed because LengthMs is cut to whole milliseconds: a last message at
    // 1,000,700 microseconds lies after an end of 1,000,000 and must still go out.
    const bool nothingLeft = next_ >= messages.size() || messages[next_].Micros >= toMicros_;
    if (nothingLeft && now >= EndMicros()) {
        Finish();
        return false;
    }
    return true;
}

void SequencePlayback::Finish() {
    // The flag makes a second call send nothing.
    if (finished_) return;
    finished_ = true;
    for (int channel = 0; channel < kChannels; ++channel) {
        for (int pitch = 0; pitch < kPitches; ++pitch) {
            auto& on = sounding_[Slot(channel, pitch)];
            if (on == 0) continue;
            on = 0;
            const std::uint8_t off[3] = {ChannelStatus(kNoteOff, channel),
                                         static_cast<std::uint8_t>(pitch), 0};
            send_(off);
        }
        if ((channelsUsed_ & (1U << channel)) == 0) continue;
        const std::uint8_t allOff[3] = {ChannelStatus(kControlChange, channel), kAllNotesOff, 0};
        send_(allOff);
    }
}

}  // namespace velmora
