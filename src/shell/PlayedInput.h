#pragma once
// What is played on the MIDI input while the transport is stopped: chords (complete once every
// key is released again), program changes and controllers. The idle work reads the record ring
// byte by byte and hands what it finds to the MIDI-learn dialog, the transport keys or the active
// editor's step entry.
#include <cstdint>
#include <optional>

#include "song/StepChord.h"

namespace velmora {

struct PlayedInput {
    enum class Kind { Chord, ProgramChange, Controller };
    Kind What = Kind::Chord;
    StepChord Chord{};         // for a chord: Count, Pitches, velocities and Channel
    std::uint8_t Channel = 0;  // 0-15
    std::uint8_t Number = 0;   // program, or controller number
    std::uint8_t Value = 0;    // controller value
};

class PlayedInputScan {
public:
    // One byte of the ring (time stamps of recording, 0xFF and three bytes, are skipped).
    // Returns what the byte completed, if anything.
    std::optional<PlayedInput> Feed(std::uint8_t byte);
    // Forgets a half-read message and the keys held (the ring was emptied or restarted).
    void Reset();
    int KeysHeld() const { return held_; }

private:
    std::optional<PlayedInput> Message();
    void NoteOn(std::uint8_t channel, std::uint8_t pitch, std::uint8_t velocity);
    std::optional<PlayedInput> NoteOff(std::uint8_t pitch, std::uint8_t velocity);

    std::uint8_t status_ = 0;  // running status, 0 when none
    std::uint8_t data_[2]{};
    int have_ = 0;
    int skip_ = 0;  // time-stamp bytes still to skip
    bool sysex_ = false;
    int held_ = 0;  // keys down now
    bool down_[128]{};
    StepChord chord_{};
};

// The chord handed to the active editor for step entry with message 1027 (parameter -1).
StepChord& PlayedChord();

}  // namespace velmora
