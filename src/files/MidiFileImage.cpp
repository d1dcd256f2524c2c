/*
 * Splits a MIDI file in memory into header values and track data. A RIFF prefix is stepped over,
 * the header checked, then the chunks walked in order. Nothing is copied: the track spans point
 * into the caller's bytes, which must outlive the image.
 */
#include "files/MidiFileImage.h"

#include <algorithm>
#include <cstring>

#include "files/ByteReader.h"

namespace velmora {

MidiImageStatus ReadMidiFileImage(std::span<const std::uint8_t> bytes, MidiFileImage& image) {
    image = MidiFileImage{};
    ByteReader in(bytes);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        image.Riff = true;
        // A wrong form type is only noted here, so a bad MIDI header still gives NotMidi.
        image.RiffFormOk = bytes.size() >= 12 && std::memcmp(bytes.data() + 8, "RMID", 4) == 0;
        // RIFF header (8), form type (4), "data" and its length (8): the MIDI file follows.
        constexpr std::size_t kRiffPrefix = 8 + 4 + 8;
        if (!in.Skip(kRiffPrefix)) return MidiImageStatus::NotMidi;
    }
    std::uint8_t tag[4];
    std::uint32_t length;
    std::uint16_t format, tracks, division;
    if (!in.Read(tag, 4) || std::memcmp(tag, "MThd", 4) != 0 || !in.U32BE(length) ||
        !in.U16BE(format) || !in.U16BE(tracks) || !in.U16BE(division)) {
        return MidiImageStatus::NotMidi;
    }
    // The low byte of the format decides, as detection does.
    int formatByte = format & 0xFF;
    // Read as signed, a time-code division is negative: 0xE728 becomes -6360.
    if (formatByte > 1 || static_cast<std::int16_t>(division) <= 0) return MidiImageStatus::NotMidi;
    if (length > 6) in.Advance(length - 6);
    image.Format = formatByte;
    image.Division = division;
    image.DeclaredTracks = tracks;

    int chunks = 0;
    while (static_cast<int>(image.Tracks.size()) < image.DeclaredTracks &&
           chunks < kMaxMidiChunks) {
        if (!in.Read(tag, 4) || !in.U32BE(length)) {
            image.Truncated = true;
            break;
        }
        // Chunks of other kinds count too, which bounds the walk.
        ++chunks;
        if (length > in.Remaining()) image.Truncated = true;
        // A declared length of 500 with 120 bytes left gives a span of 120.
        std::size_t n = std::min<std::size_t>(length, in.Remaining());
        if (std::memcmp(tag, "MTrk", 4) == 0) {
            image.Tracks.emplace_back(in.Here(), n);
        }
        in.Advance(n);
    }
    return image.RiffFormOk ? MidiImageStatus::Ok : MidiImageStatus::RiffNotMidi;
}

}  // namespace velmora
