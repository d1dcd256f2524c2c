#pragma once
// What the player's units share: the clock ratios of the MIDI real-time messages it sends and
// follows, and the brief wait for a list the program is editing.
#include <cstdint>
#include <thread>

#include "song/EditHold.h"
#include "song/MidiMessages.h"

namespace velmora::player {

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
