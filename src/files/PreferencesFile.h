#pragma once
// Reading and writing PREFER.VLM in the configuration folder. Reading starts from the defaults
// and takes the file block by block: a block cut short by the file's end is not used at all, and
// every field read that lies outside its values takes its default, with the reason noted.
// Writing goes through a temporary file renamed over the old one.
#include <string>
#include <vector>

#include "files/PreferencesLayout.h"
#include "resources/TextIds.h"

namespace velmora {

struct PreferencesRefusal {
    std::string Field;
    std::int64_t Value = 0;
    std::string Reason;
};

struct PreferencesRead {
    PreferencesImage Image = DefaultPreferences();
    bool Found = false;   // the file exists
    int Message = 0;      // 150, 180 or 0
    int WholeBlocks = 0;  // blocks taken from the file (the tag counts as one)
    std::vector<PreferencesRefusal> Refused;
};

// $XDG_CONFIG_HOME/velmora/PREFER.VLM.
std::string PreferencesPath();

// Reads the file's bytes (at most its 511 bytes count); a missing file keeps the defaults.
[[nodiscard]] PreferencesRead ReadPreferences(const std::string& path);
// The same over bytes already read (as the file held them).
[[nodiscard]] PreferencesRead ReadPreferencesBytes(const std::vector<std::uint8_t>& bytes);
// False (message 151) when the file could not be written; the old file is then as it was.
[[nodiscard]] bool WritePreferences(const std::string& path, const PreferencesImage& image);

}  // namespace velmora
