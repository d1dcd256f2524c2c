/*
 * Turns a word such as "1,3-5" into a set of tracks counted from 0, here 0, 2, 3 and 4;
 * overlapping parts merge.
 */
#include "cli/TrackListArgument.h"

#include <sstream>

#include "song/Measures.h"
#include "song/TimeBase.h"

namespace velmora::cli {

std::optional<std::set<int>> ParseTrackList(const std::string& word) {
    std::set<int> tracks;
    if (word == "all") {
        for (int t = 0; t < kTrackCount; ++t) tracks.insert(t);
        return tracks;
    }
    std::stringstream parts(word);
    std::string part;
    while (std::getline(parts, part, ',')) {
        const std::size_t dash = part.find('-');
        const std::optional<int> a = ParseWholeNumber(part.substr(0, dash));
        // A single number is a range of one: "3" gives a and b both 3.
        const std::optional<int> b =
            dash == std::string::npos ? a : ParseWholeNumber(part.substr(dash + 1));
        if (!a || !b || *a < 1 || *b > kTrackCount || *a > *b) return std::nullopt;
        for (int t = *a; t <= *b; ++t) tracks.insert(t - 1);
    }
    // An empty word yields no parts and is refused here.
    if (tracks.empty()) return std::nullopt;
    return tracks;
}

}  // namespace velmora::cli
