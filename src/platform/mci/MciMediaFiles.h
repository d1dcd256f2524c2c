#pragma once
// The media files the devices open: a path is refused when any of its parts is "..", and a file
// is checked to be what its device plays before the device is opened on it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/mci/MciResult.h"

namespace velmora {

// Whether one of the path's parts, separated by '/' or '\', is "..".
bool HasParentPart(std::string_view path);

// What a RIFF WAVE file holds: its sample format and where its sound data lies. The data is
// held to what the file really has, whatever its chunk header claims.
struct WaveFormat {
    MciCode Code = MciCode::Success;  // NotWaveFile for anything the wave device can't play
    int Channels = 0;                 // 1-8
    int FramesPerSecond = 0;          // 1000-384000
    int BitsPerSample = 0;            // 8, 16, 24 or 32
    bool Float = false;               // 32-bit floating point samples
    int BytesPerFrame = 0;
    std::int64_t DataOffset = 0;  // from the file's start
    std::int64_t DataBytes = 0;   // whole frames only
    std::int64_t Milliseconds = 0;

    // The byte offset within the data of the frame at a time, frame-aligned and within the data.
    [[nodiscard]] std::int64_t ByteAt(std::int64_t ms) const;
};
// Reads the "fmt " and "data" chunks of a wave file (PCM, or floating point at 32 bits; the
// extensible header with either). FileNotFound when it can't be read.
[[nodiscard]] WaveFormat ReadWaveFormat(const std::string& path);

// Success when the file starts with a standard MIDI file header.
MciCode CheckMidiFile(const std::string& path);

}  // namespace velmora
