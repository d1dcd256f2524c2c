#pragma once
// A media command string split into its words: blanks separate words, a word in double quotes
// may hold blanks. Nothing in the string is ever handed to a shell; the words only select among
// the commands and options the interpreter knows.
#include <string>
#include <string_view>
#include <vector>

#include "platform/mci/MciResult.h"

namespace velmora {

struct MciWords {
    MciCode Code = MciCode::Success;
    std::vector<std::string> Words;
};

// Refuses strings over kMciCommandChars, control characters and an unclosed quote.
MciWords SplitMciWords(std::string_view text);

// Whether two words are the same, ignoring the case of letters.
bool SameMciWord(std::string_view a, std::string_view b);

}  // namespace velmora
