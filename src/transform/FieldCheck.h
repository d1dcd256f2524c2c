#pragma once
// The outcome of a Change dialog's checks on OK: the first field that failed, with the text the
// error box shows, or none. The window selects the failed field's text and keeps the dialog
// open; a script or test reads the same answer without a window.
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct FieldCheck {
    int FailedId = 0;  // control id of the failing field; 0 when every field passed
    std::string Message;
    [[nodiscard]] bool Ok() const { return FailedId == 0; }
};

// "The highlighted value must be between low - high." (texts 432 and 436).
std::string HighlightedRangeMessage(int low, int high);
// The same message naming the field by its label ("Bar must be between 1 - 9999.").
std::string RangeMessage(std::string_view label, int low, int high);

// The field's number when it lies in low..high; otherwise `check` gets the field and the
// highlighted-value message. A check that failed before stays as it was.
std::optional<int> CheckedField(FieldCheck& check, int id, std::string_view text, int low,
                                int high);
// As CheckedField, the message naming the field by `label`.
std::optional<int> CheckedLabelledField(FieldCheck& check, int id, std::string_view text, int low,
                                        int high, std::string_view label);
// A port letter: A or B in either case, blanks around it allowed; 0 for A, 1 for B.
std::optional<int> PortFromLetter(std::string_view text);
// A pitch name or key number in 0..127; otherwise message 182.
std::optional<int> CheckedPitchField(FieldCheck& check, int id, std::string_view text);

}  // namespace velmora
