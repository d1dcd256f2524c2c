#pragma once
// Finds the General MIDI SoundFont the built-in synthesizer plays with.
#include <string>
#include <vector>

namespace velmora::midi {

inline constexpr const char* kSoundFontFolder = "/usr/share/sounds/sf2";

// The files tried, in order: `chosen` (the user's setting, when not empty), then FluidR3_GM.sf2,
// TimGM6mb.sf2 and default-GM.sf2 in `folder`, then every other *.sf2 there by name.
std::vector<std::string> SoundFontCandidates(const std::string& chosen,
                                             const std::string& folder = kSoundFontFolder);

// The first candidate that is a readable file, or "" with *error saying where it looked.
std::string FindSoundFont(const std::string& chosen, std::string* error,
                          const std::string& folder = kSoundFontFolder);

}  // namespace velmora::midi
