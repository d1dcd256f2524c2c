/*
 * Lists possible SoundFont paths in order of preference and picks the first that can be read.
 * SoundFontCandidates does not test the chosen or preferred paths, so its list may name files that
 * do not exist; FindSoundFont does the testing.
 */
#include "platform/midi/SoundFontSearch.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace velmora::midi {

namespace {

const char* const kPreferred[] = {"FluidR3_GM.sf2", "TimGM6mb.sf2", "default-GM.sf2"};

bool EndsWithSf2(const std::string& name) {
    // Keeps the subtraction below from wrapping around on short names.
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return tail == ".sf2";
}

bool IsReadableFile(const std::string& path) {
    std::error_code ec;
    // Both tests are needed, as a directory can also pass the access check. The error code keeps a
    // bad path from throwing.
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0;
}

}  // namespace

std::vector<std::string> SoundFontCandidates(const std::string& chosen, const std::string& folder) {
    std::vector<std::string> list;
    if (!chosen.empty()) list.push_back(chosen);
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (const char* name : kPreferred) list.push_back(prefix + name);
    std::vector<std::string> others;
    std::error_code ec;
    // A missing folder sets ec and ends the loop at once, leaving just the chosen and preferred
    // paths.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!EndsWithSf2(name)) continue;
        // These are in the list already. The match is exact, so "timgm6mb.sf2" counts as one of
        // the others.
        if (std::find(std::begin(kPreferred), std::end(kPreferred), name) != std::end(kPreferred))
            continue;
        others.push_back(prefix + name);
    }
    // Directory order is unspecified; sorting makes the pick the same on each run.
    std::sort(others.begin(), others.end());
    list.insert(list.end(), others.begin(), others.end());
    return list;
}

std::string FindSoundFont(const std::string& chosen, std::string* error,
                          const std::string& folder) {
    for (const std::string& path : SoundFontCandidates(chosen, folder)) {
        if (IsReadableFile(path)) return path;
    }
    if (error) {
        *error = "no General MIDI SoundFont found";
        if (!chosen.empty()) *error += " (" + chosen + " is not a readable file)";
        *error += "; install one into " + folder + " (for example the timgm6mb-soundfont package)";
    }
    return {};
}

}  // namespace velmora::midi
