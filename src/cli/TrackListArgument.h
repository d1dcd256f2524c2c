#pragma once
// A list of tracks as the commands take it: "all", "3", "2-5" or "1,2,3-5" (tracks 1-64).
#include <optional>
#include <set>
#include <string>

namespace velmora::cli {

// The 0-based tracks; nothing when the word is not of that form.
std::optional<std::set<int>> ParseTrackList(const std::string& word);

}  // namespace velmora::cli
