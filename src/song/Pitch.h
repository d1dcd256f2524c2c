#pragma once
// Pitch names: "C3" is key 60, sharps only ("C#3"), the octave written after the name and
// counted from -2 (key 0 is "C-2", key 127 is "G8").
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

std::string FormatPitch(int key);

// The key number of a pitch name, or of a plain decimal number when the text does not start
// with a letter A-G (a-g counts as upper case). The octave may carry a "-". Nothing when the
// text is neither (a name without octave digits, characters left over). The range 0-127 is
// the caller's to check.
[[nodiscard]] std::optional<int> ParsePitch(std::string_view text);

}  // namespace velmora
