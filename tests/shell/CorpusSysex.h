/*
 * Walks the chunks of a MIDI file and gathers the system-exclusive messages of its tracks, in file
 * order, as complete byte strings. A file that cannot be opened reads as empty and gives no
 * messages.
 */
#pragma once
// The system-exclusive messages of a corpus MIDI file, each from its F0 to its F7.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/MidiEventStream.h"

namespace velmora::test {

inline std::vector<std::vector<std::uint8_t>> CorpusSysex(const std::string& name) {
    std::ifstream in(std::string(VELMORA_CORPUS_DIR) + "/" + name, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    std::vector<std::vector<std::uint8_t>> messages;
    for (std::size_t at = 0; at + 8 <= file.size();) {
        // The length is stored with its highest byte first: 00 00 01 02 means 258.
        const std::size_t length = (std::size_t{file[at + 4]} << 24) | (file[at + 5] << 16) |
                                   (file[at + 6] << 8) | file[at + 7];
        // A length that runs past the end of the file is cut there, so the span below stays inside
        // the data and the loop ends.
        const std::size_t end = std::min(file.size(), at + 8 + length);
        if (std::memcmp(&file[at], "MTrk", 4) == 0) {
            MidiEventStream events(
                std::span<const std::uint8_t>(file).subspan(at + 8, end - at - 8));
            for (MidiEvent e; events.Next(e);) {
                if (e.Status != 0xF0) continue;
                std::vector<std::uint8_t> m{0xF0};
                m.insert(m.end(), e.Payload.begin(), e.Payload.end());
                // The payload comes without its F0, and may lack the F7, which is added here only
                // when missing.
                if (m.back() != 0xF7) m.push_back(0xF7);
                messages.push_back(std::move(m));
            }
        }
        at = end;
    }
    return messages;
}

}  // namespace velmora::test
