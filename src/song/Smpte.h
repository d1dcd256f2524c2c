#pragma once
// SMPTE time code: packed times, frame counts in the four formats of the MIDI setup (24, 25,
// 30 and 30 drop-frame frames per second), and the conversions between song positions and
// time code through the tempo map and the song's SMPTE start.
//
// A packed time holds hours in bits 24-31, minutes in 16-23, seconds in 8-15 and frames in
// 0-7. In 30 drop-frame the labels 00 and 01 of every minute not divisible by ten are skipped,
// so labels and real frame counts differ.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "song/SharedBlocks.h"
#include "song/TimeBase.h"

namespace velmora {

struct SmpteTime {
    int Hours = 0;
    int Minutes = 0;
    int Seconds = 0;
    int Frames = 0;
    friend bool operator==(const SmpteTime&, const SmpteTime&) = default;
};
std::ostream& operator<<(std::ostream& out, const SmpteTime& t);

// Each field is held within 0-255.
std::uint32_t PackSmpte(SmpteTime t);
SmpteTime UnpackSmpte(std::uint32_t packed);

// Frames per second of the setup: FramesPerSecond, or the format's rate when that is unset.
int SmpteFramesPerSecond(const SetupBlock& setup);
bool IsDropFrame(const SetupBlock& setup);

// Real frames from 00:00:00:00 to the label.
std::int64_t FrameCount(std::uint32_t smpte, const SetupBlock& setup);
// The label of a time after the song's start (SmpteStart added). Negative times count as 0.
std::uint32_t SmpteAtMilliseconds(std::int64_t milliseconds, const SetupBlock& setup);
// The time code of a song position, following the tempo map.
std::uint32_t SmpteAt(ConductorSource& conductor, SongPosition position, const SetupBlock& setup,
                      int tempoOffset = 0);
// The song position of a time code: measure 0, clock 0 for times at or before the start; a
// measure number past 32,767 is held at 32,767 (callers refuse measures past 9,999 with
// message 185).
// With a tempo offset the measures' lengths are computed at the raised tempos instead of taken
// from their Seconds.
SongPosition PositionAtSmpte(ConductorSource& conductor, std::uint32_t smpte,
                             const SetupBlock& setup, int tempoOffset = 0);
// Stores SmpteAt of the transport position in TransportState::Smpte.
void TransportSmpte(ConductorSource& conductor, TransportState& transport, const SetupBlock& setup);

// "%02d:%02d:%02d:%02d" of hours, minutes, seconds and frames.
std::string FormatSmpte(std::uint32_t smpte);
// Reads "hh:mm:ss:ff"; nothing unless minutes and seconds are below 60, frames below the
// setup's rate, hours below 24, and (in drop-frame) the label is not a skipped one.
std::optional<std::uint32_t> ParseSmpte(std::string_view text, const SetupBlock& setup);

}  // namespace velmora
