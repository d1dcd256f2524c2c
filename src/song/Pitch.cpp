/*
 * Converts between key numbers and pitch names, twelve keys to the octave.
 */
#include "song/Pitch.h"

#include "song/TimeBase.h"

namespace velmora {

std::string FormatPitch(int key) {
    static constexpr char kNames[] = "CCDDEFFGGAAB";
    static constexpr bool kSharp[12] = {false, true,  false, true,  false, false,
                                        true,  false, true,  false, true,  false};
    // Plain division would round towards zero. Key -1 gives octave -1 and step 11, so the name is
    // "B-3"; key 60 gives octave 5 and step 0, "C3".
    int octave = key >= 0 ? key / 12 : -((11 - key) / 12);  // rounded down for any key
    int step = key - octave * 12;
    std::string text(1, kNames[step]);
    if (kSharp[step]) text += '#';
    text += std::to_string(octave - 2);
    return text;
}

std::optional<int> ParsePitch(std::string_view text) {
    if (text.empty()) return std::nullopt;
    char letter = text.front();
    if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'G') return ParseWholeNumber(text);
    static constexpr int kLetterValue[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int value = kLetterValue[letter - 'A'];
    text.remove_prefix(1);
    // The sharp is accepted after any letter and may carry into the next octave: "B#3" is 36 + 12
    // + 24 = 72, the same key as "C4".
    if (!text.empty() && text.front() == '#') {
        ++value;
        text.remove_prefix(1);
    }
    std::optional<int> octave = ParseWholeNumber(text);
    constexpr int kOctaveLimit = 100;  // far past the keyboard; the product stays small
    if (!octave || *octave < -kOctaveLimit || *octave > kOctaveLimit) return std::nullopt;
    return *octave * 12 + value + 24;
}

}  // namespace velmora
