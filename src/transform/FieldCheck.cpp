/*
 * Checks for the text fields of a dialog, run one after another on a shared FieldCheck. Each check
 * returns the field's value, or returns nothing and records the field's id and message; once one
 * has failed, later ones return at once, so the first failure is the one reported. PortFromLetter
 * stands apart and reports only through its empty result.
 */
#include "transform/FieldCheck.h"

#include <cstdio>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/Pitch.h"
#include "song/TimeBase.h"

namespace velmora {

std::string RangeMessage(std::string_view label, int low, int high) {
    // Two ints of at most 11 characters each, the separator, the full stop and the terminator need
    // 27 bytes, so 48 cannot truncate.
    char range[48];
    std::snprintf(range, sizeof range, "%d - %d.", low, high);
    return std::string(label) + std::string(LoadText(kTextMustBeBetween)) + range;
}

std::string HighlightedRangeMessage(int low, int high) {
    return RangeMessage(LoadText(kTextHighlightedValue), low, high);
}

std::optional<int> CheckedLabelledField(FieldCheck& check, int id, std::string_view text, int low,
                                        int high, std::string_view label) {
    if (!check.Ok()) return std::nullopt;
    std::optional<int> value = ParseFieldNumber(text);
    if (value && *value >= low && *value <= high) return value;
    // The id must not be 0, because Ok() reads 0 as passed.
    check.FailedId = id;
    check.Message = RangeMessage(label, low, high);
    return std::nullopt;
}

std::optional<int> CheckedField(FieldCheck& check, int id, std::string_view text, int low,
                                int high) {
    return CheckedLabelledField(check, id, text, low, high, LoadText(kTextHighlightedValue));
}

std::optional<int> PortFromLetter(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text == "A" || text == "a") return 0;
    if (text == "B" || text == "b") return 1;
    return std::nullopt;
}

std::optional<int> CheckedPitchField(FieldCheck& check, int id, std::string_view text) {
    if (!check.Ok()) return std::nullopt;
    std::optional<int> pitch = ParsePitch(text);
    if (pitch && *pitch >= 0 && *pitch <= 127) return pitch;
    check.FailedId = id;
    check.Message = std::string(LoadText(kTextPitchOutOfRange));
    return std::nullopt;
}

}  // namespace velmora
