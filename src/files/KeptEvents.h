#pragma once
// What a MIDI file carries that the measures have no place for: system-exclusive messages and
// meta events (texts of the tracks, copyright, lyrics, instrument and device names, the SMPTE
// offset, sequencer-specific data). The song keeps them beside its tracks, each with the track
// it came from and its time, so that a MIDI file written from the song carries them again where
// they were. They stay at their clock when measures are inserted or deleted.
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

inline constexpr int kKeptConductor = 64;  // the conductor's chunk (the first of a format-1 file)

struct KeptEvent {
    int List = 0;            // 0-63 a track, kKeptConductor the conductor's chunk
    std::int64_t Clock = 0;  // song clocks from the song's start
    std::uint8_t Kind = 0;   // kSysexStart or kSysexEnd, or a meta type (0-0x7F)
    std::vector<std::uint8_t> Data;
    friend bool operator==(const KeptEvent&, const KeptEvent&) = default;
};

// The current song's kept events, in time order within each list.
std::vector<KeptEvent>& CurrentKeptEvents();

// Whether a kind may be kept: system exclusive, or a meta type the song does not take into its
// own records (tempo, meter, key, the end of a track).
bool IsKeptKind(std::uint8_t kind);

}  // namespace velmora
