#pragma once
// MIDI time code as it travels on a MIDI cable: the eight quarter-frame messages (0xF1) that
// spell one time code over two frames, the full-frame message (a universal real-time sysex) that
// locates a receiver at once, and the receiver side that puts a time code back together.
#include <array>
#include <cstdint>
#include <span>

#include "song/SharedBlocks.h"

namespace velmora {

// The rate code of a SmpteFormat as MIDI time code carries it in the hours byte (0 = 24,
// 1 = 25, 2 = 30 drop-frame, 3 = 30 frames per second).
int TimeCodeRateCode(int smpteFormat);
int SmpteFormatOfRateCode(int rateCode);
// Frames per second of a format, exactly (29.97... for drop-frame).
double TimeCodeFrameRate(int smpteFormat);

// The packed label (hours, minutes, seconds, frames) of a real frame count in a format; in
// drop-frame the labels 00 and 01 of every minute not divisible by ten are skipped.
std::uint32_t LabelOfFrame(std::int64_t realFrame, int smpteFormat);

// The second byte of quarter-frame message `piece` (0-7) of a packed label.
std::uint8_t QuarterFrameData(std::uint32_t label, int piece, int smpteFormat);
// F0 7F 7F 01 01 hh mm ss ff F7.
std::array<std::uint8_t, 10> FullFrameMessage(std::uint32_t label, int smpteFormat);

// Puts time code back together from quarter frames and full-frame messages.
class TimeCodeReceiver {
public:
    // Feeds one received message; true when it completed a time code (a full-frame message, or
    // the eighth quarter frame of a run in order). The completed code already includes the two
    // frames that a run of quarter frames takes to arrive.
    bool Receive(std::span<const std::uint8_t> bytes);
    [[nodiscard]] std::uint32_t Label() const { return label_; }  // packed, last completed
    [[nodiscard]] int SmpteFormat() const { return format_; }
    // The last code came from quarter frames: its eighth piece arrives a quarter frame before
    // the frame the code names (a full-frame message names the frame it arrives in).
    [[nodiscard]] bool FromQuarterFrames() const { return fromQuarterFrames_; }
    void Reset();

private:
    std::array<std::uint8_t, 8> nibbles_{};
    int expected_ = 0;  // the piece that continues the run in order
    std::uint32_t label_ = 0;
    int format_ = kSmpte30;
    bool fromQuarterFrames_ = false;
};

}  // namespace velmora
