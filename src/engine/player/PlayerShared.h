#pragma once
// What the player's units share: the MIDI real-time bytes it sends and follows, the clock ratios,
// and the brief wait for a list the program is editing.
#include <cstdint>
#include <thread>

#include "song/EditHold.h"

namespace velmora::player {

inline constexpr std::uint8_t kMidiClock = 0xF8;
inline constexpr std::uint8_t kMidiStart = 0xFA;
inline constexpr std::uint8_t kMidiContinue = 0xFB;
inline constexpr std::uint8_t kMidiStop = 0xFC;
inline constexpr std::uint8_t kSongPositionPointer = 0xF2;
inline constexpr int kMaxSongPosition = 16383;
inline constexpr int kClocksPerMidiClock = 10;  // 24 MIDI clocks per quarter note of 240 clocks
inline constexpr int kClocksPerSixteenth = 60;

// The hold of a list, waiting briefly while the program finishes an edit of it.
inline bool EnterSoon(int list) {
    for (int i = 0; i < 100000; ++i) {
        if (EngineEnterTrack(list)) return true;
        std::this_thread::yield();
    }
    return false;
}

}  // namespace velmora::player
