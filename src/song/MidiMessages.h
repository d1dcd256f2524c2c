#pragma once
// What a MIDI byte means: the kinds of channel status, the system and real-time bytes, how many
// data bytes follow a status, the meta types of MIDI files, the channel-mode controllers we send
// and the sources the transport can follow. Songs, files, the engine and the windows read
// messages through these names; the MIDI devices of src/platform stand below the song and keep
// their own.
#include <cstdint>

namespace velmora {

// Channel messages: the high nibble of the status byte is the kind, the low nibble the channel.
inline constexpr std::uint8_t kNoteOff = 0x80;
inline constexpr std::uint8_t kNoteOn = 0x90;
inline constexpr std::uint8_t kKeyPressure = 0xA0;
inline constexpr std::uint8_t kControlChange = 0xB0;
inline constexpr std::uint8_t kProgramChange = 0xC0;
inline constexpr std::uint8_t kChannelPressure = 0xD0;
inline constexpr std::uint8_t kPitchBend = 0xE0;
inline constexpr int kMidiChannels = 16;
inline constexpr std::uint8_t kMiddleC = 60;  // the note number, "C3" in our names

// System common messages.
inline constexpr std::uint8_t kSysexStart = 0xF0;
inline constexpr std::uint8_t kTimeCodeQuarterFrame = 0xF1;
inline constexpr std::uint8_t kSongPosition = 0xF2;
inline constexpr std::uint8_t kSongSelect = 0xF3;
inline constexpr std::uint8_t kSysexEnd = 0xF7;  // also a sysex continuation in a MIDI file
// System real-time bytes: they may stand anywhere, even between the data bytes of a message.
inline constexpr std::uint8_t kMidiClock = 0xF8;
inline constexpr std::uint8_t kMidiStart = 0xFA;
inline constexpr std::uint8_t kMidiContinue = 0xFB;
inline constexpr std::uint8_t kMidiStop = 0xFC;
inline constexpr std::uint8_t kSystemReset = 0xFF;  // on a port; the same byte in a file is meta
inline constexpr std::uint8_t kMetaEvent = 0xFF;

inline constexpr std::uint8_t kStatusKindMask = 0xF0;
constexpr std::uint8_t StatusKind(std::uint8_t status) {
    return status & kStatusKindMask;
}
constexpr std::uint8_t StatusChannel(std::uint8_t status) {
    return status & 0x0F;
}
constexpr std::uint8_t ChannelStatus(std::uint8_t kind, int channel) {
    return static_cast<std::uint8_t>(kind | (channel & 0x0F));
}
constexpr bool IsStatusByte(std::uint8_t byte) {
    return byte >= 0x80;
}
constexpr bool IsChannelStatus(std::uint8_t status) {
    return status >= kNoteOff && status < kSysexStart;
}
constexpr bool IsRealTimeByte(std::uint8_t byte) {
    return byte >= kMidiClock;
}
// Data bytes that follow a channel status: one for program change and channel pressure.
constexpr int ChannelDataBytes(std::uint8_t status) {
    const std::uint8_t kind = StatusKind(status);
    return (kind == kProgramChange || kind == kChannelPressure) ? 1 : 2;
}

// Meta types of MIDI file events (after the byte kMetaEvent).
inline constexpr std::uint8_t kMetaSequenceNumber = 0x00;
inline constexpr std::uint8_t kMetaText = 0x01;
inline constexpr std::uint8_t kMetaCopyright = 0x02;
inline constexpr std::uint8_t kMetaTrackName = 0x03;
inline constexpr std::uint8_t kMetaInstrumentName = 0x04;
inline constexpr std::uint8_t kMetaLyric = 0x05;
inline constexpr std::uint8_t kMetaMarker = 0x06;
inline constexpr std::uint8_t kMetaCuePoint = 0x07;
inline constexpr std::uint8_t kMetaChannelPrefix = 0x20;
inline constexpr std::uint8_t kMetaPortPrefix = 0x21;
inline constexpr std::uint8_t kMetaEndOfTrack = 0x2F;
inline constexpr std::uint8_t kMetaTempo = 0x51;
inline constexpr std::uint8_t kMetaSmpteOffset = 0x54;
inline constexpr std::uint8_t kMetaTimeSignature = 0x58;
inline constexpr std::uint8_t kMetaKeySignature = 0x59;
inline constexpr std::uint8_t kMetaSequencerSpecific = 0x7F;

// Channel-mode controllers.
inline constexpr std::uint8_t kAllSoundOff = 120;
inline constexpr std::uint8_t kResetAllControllers = 121;
inline constexpr std::uint8_t kAllNotesOff = 123;

// What the transport follows (SetupBlock::SyncSource).
inline constexpr std::uint8_t kSyncInternal = 0;
inline constexpr std::uint8_t kSyncMidiClock = 1;  // external MIDI clock
inline constexpr std::uint8_t kSyncTimeCode = 2;   // MIDI time code
inline constexpr int kSyncSourceCount = 3;

}  // namespace velmora
