#pragma once
// The title and composer a song's MIDI file names: the title is the sequence name (the track
// name of the conductor's chunk), the composer the copyright notice, as notation programs print
// them under the title. Both are UTF-8 (a text that is not is read as Latin-1). Empty where the
// file has none.
#include <string>

namespace velmora {

struct SongTitles {
    std::string Title;
    std::string Composer;

    // The title printed over the score: the file's own, its file name where it names none.
    [[nodiscard]] std::string TitleOr(const std::string& fileName) const {
        return Title.empty() ? fileName : Title;
    }
};

// From the current song's kept events.
[[nodiscard]] SongTitles CurrentSongTitles();

}  // namespace velmora
