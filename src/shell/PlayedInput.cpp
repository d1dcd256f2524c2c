/*
 * Turns a raw MIDI byte stream into finished chords, program changes and controllers. Feed
 * assembles messages one byte at a time, Message sorts them by kind, and NoteOn and NoteOff
 * collect a chord that is handed out when the last held key is released. The state lasts between
 * calls, so bytes must come in order, and a break in the stream calls for Reset.
 */
#include "shell/PlayedInput.h"

#include "song/MidiMessages.h"

namespace velmora {

StepChord& PlayedChord() {
    static StepChord chord{};
    return chord;
}

void PlayedInputScan::Reset() {
    *this = PlayedInputScan{};
}

std::optional<PlayedInput> PlayedInputScan::Feed(std::uint8_t byte) {
    // Tested first, because the clock bytes of a time stamp may look like status bytes.
    if (skip_ > 0) {
        --skip_;
        return std::nullopt;
    }
    if (byte == 0xFF) {  // time stamp: three bytes of clocks follow
        skip_ = 3;
        return std::nullopt;
    }
    // Real-time bytes may fall inside another message, so they leave its state untouched.
    if (IsRealTimeByte(byte)) return std::nullopt;
    if (sysex_) {
        // Another status byte also ends the sysex, and is then handled below as usual.
        if (IsStatusByte(byte)) sysex_ = false;
        if (!IsStatusByte(byte) || byte == kSysexEnd) return std::nullopt;
    }
    if (IsStatusByte(byte)) {
        have_ = 0;
        if (byte == kSysexStart) {
            sysex_ = true;
            status_ = 0;
        } else {
            status_ = IsChannelStatus(byte) ? byte : 0;  // system messages end running status
        }
        return std::nullopt;
    }
    if (status_ == 0) return std::nullopt;  // data without a status
    data_[have_++] = byte;
    if (have_ < ChannelDataBytes(status_)) return std::nullopt;
    // status_ stays for running status: 90 3C 40 3E 40 gives two note-ons.
    have_ = 0;
    return Message();
}

std::optional<PlayedInput> PlayedInputScan::Message() {
    const std::uint8_t channel = StatusChannel(status_);
    switch (StatusKind(status_)) {
        case kNoteOn:
            if (data_[1] != 0) {
                NoteOn(channel, data_[0], data_[1]);
                return std::nullopt;
            }
            // A note-on with velocity 0 is a release; 64 stands in for the velocity it lacks.
            return NoteOff(data_[0], 64);
        case kNoteOff:
            return NoteOff(data_[0], data_[1]);
        case kProgramChange: {
            PlayedInput in;
            in.What = PlayedInput::Kind::ProgramChange;
            in.Channel = channel;
            in.Number = data_[0];
            return in;
        }
        case kControlChange: {
            PlayedInput in;
            in.What = PlayedInput::Kind::Controller;
            in.Channel = channel;
            in.Number = data_[0];
            in.Value = data_[1];
            return in;
        }
        default:
            return std::nullopt;
    }
}

void PlayedInputScan::NoteOn(std::uint8_t channel, std::uint8_t pitch, std::uint8_t velocity) {
    if (down_[pitch]) return;  // a repeated note-on of a held key counts once
    down_[pitch] = true;
    ++held_;
    if (chord_.Count == 0) chord_.Channel = channel;
    if (chord_.Count >= 16) return;  // a chord holds 16 notes; further keys only need releasing
    chord_.Pitches[chord_.Count] = pitch;
    chord_.OnVelocities[chord_.Count] = velocity;
    chord_.OffVelocities[chord_.Count] = 64;
    ++chord_.Count;
}

std::optional<PlayedInput> PlayedInputScan::NoteOff(std::uint8_t pitch, std::uint8_t velocity) {
    if (!down_[pitch]) return std::nullopt;  // its note-on came before the scan
    down_[pitch] = false;
    --held_;
    for (int i = 0; i < chord_.Count; ++i)
        if (chord_.Pitches[i] == pitch) chord_.OffVelocities[i] = velocity;
    // With 60 and 64 held, releasing 60 returns nothing; releasing 64 completes the chord.
    if (held_ > 0 || chord_.Count == 0) return std::nullopt;
    PlayedInput in;
    in.What = PlayedInput::Kind::Chord;
    in.Chord = chord_;
    in.Channel = static_cast<std::uint8_t>(chord_.Channel);
    chord_ = StepChord{};
    return in;
}

}  // namespace velmora
