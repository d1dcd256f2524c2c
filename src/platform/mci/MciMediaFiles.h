#pragma once
// The media files the devices open: a path is refused when any of its parts is "..", and a file
// is checked to be what its device plays before the device is opened on it.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/mci/MciResult.h"

namespace velmora {

// Whether one of the path's parts, separated by '/' or '\', is "..".
bool HasParentPart(std::string_view path);

// The length in milliseconds of a RIFF WAVE file with PCM data; NotWaveFile when it is not one.
struct WaveLength {
    MciCode Code = MciCode::Success;
    std::int64_t Milliseconds = 0;
};
[[nodiscard]] WaveLength ReadWaveLength(const std::string& path);

// Success when the file starts with a standard MIDI file header.
MciCode CheckMidiFile(const std::string& path);

}  // namespace velmora
