#include "files/SongTitles.h"

#include <algorithm>

#include "files/KeptEvents.h"
#include "song/MidiMessages.h"

namespace velmora {
namespace {

constexpr std::size_t kLongestTitle = 80;

// The text of an event, blanks trimmed, cut to a line's length.
std::string TextOf(const KeptEvent& e) {
    std::string text(e.Data.begin(), e.Data.begin() + static_cast<std::ptrdiff_t>(
                                                          std::min(e.Data.size(), kLongestTitle)));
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
