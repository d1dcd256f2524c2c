#pragma once
// The kinds of song file, and telling them apart by their first bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velmora {

// The kind kept with an open song; it chooses the writer on Save.
enum class SongFileKind : int {
    Midi0 = 0,
    Midi1 = 1,
    Native = 2,
    Riff0 = 3,
    Riff1 = 4,
};

// Results of detection.
inline constexpr int kDetectNative = 2;
inline constexpr int kDetectRiff = 10;
inline constexpr int kDetectScor = 11;
inline constexpr int kDetectUnreadable = -1;
inline constexpr std::size_t kDetectBytes = 14;

// 0 or 1 for a MIDI file (the low byte of its format), 2 native, 10 RIFF, 11 "SCOR", -1 when the
// bytes are fewer than 14 or none of these. Callers treat every other value as native.
int DetectSongFileKind(std::span<const std::uint8_t> firstBytes);
int DetectSongFileKind(const std::string& path);

// The kind that the name's extension asks for when writing (.vsg, .mid, .mff, .rmi; any case),
// or false when the extension is none of them. midiFormat chooses 0 or 1 for MIDI kinds.
bool KindFromExtension(const std::string& path, int midiFormat, SongFileKind& kind);

const char* SongFileKindName(SongFileKind kind);

}  // namespace velmora
