#include "files/SongTitles.h"

#include <array>

#include "files/KeptEvents.h"
#include "files/TextEncoding.h"
#include "song/MidiMessages.h"

namespace velmora {
namespace {

constexpr std::size_t kLongestTitle = 80;

// The text of an event as UTF-8 (Latin-1 where it is not), blanks trimmed, cut between
// characters to a line's length.
std::string TextOf(const KeptEvent& e) {
    const std::string whole = Utf8FromFileText(e.Data);
    std::array<char, kLongestTitle + 1> line{};
    CopyUtf8ToField(line.data(), line.size(), whole);
    const std::string text(line.data());
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

SongTitles CurrentSongTitles() {
    SongTitles titles;
    for (const KeptEvent& e : CurrentKeptEvents()) {
        if (titles.Title.empty() && e.List == kKeptConductor && e.Kind == kMetaTrackName)
            titles.Title = TextOf(e);
        if (titles.Composer.empty() && e.Kind == kMetaCopyright) titles.Composer = TextOf(e);
    }
    return titles;
}

}  // namespace velmora
