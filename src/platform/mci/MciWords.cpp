/*
 * Turns a command string into words in one left-to-right pass, after checking its length and
 * bytes, so a refused string comes back with a code and no words.
 */
#include "platform/mci/MciWords.h"

#include <algorithm>
#include <cctype>

namespace velmora {

bool SameMciWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: tolower is undefined for a negative char, which bytes above
               // 0x7F can be.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

MciWords SplitMciWords(std::string_view text) {
    MciWords result;
    if (text.size() > kMciCommandChars) {
        result.Code = MciCode::TooLong;
        return result;
    }
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab passes because it separates words; bytes from 0x80 up pass too.
        if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
            result.Code = MciCode::BadCharacter;
            return result;
        }
    }
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == '\t') {
            ++at;
            continue;
        }
        if (text[at] == '"') {
            const std::size_t close = text.find('"', at + 1);
            if (close == std::string_view::npos) {
                result.Code = MciCode::OpenQuote;
                result.Words.clear();
                return result;
            }
            // For play "a b", at is 5 and close is 9, so three characters from 6 are kept; ""
            // gives an empty word.
            result.Words.emplace_back(text.substr(at + 1, close - at - 1));
            at = close + 1;
            continue;
        }
        const std::size_t start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '"') ++at;
        result.Words.emplace_back(text.substr(start, at - start));
    }
    return result;
}

}  // namespace velmora
