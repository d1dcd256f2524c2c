#pragma once
// The program's common message boxes: the error box (caption 431 "Error !", warning icon,
// modal, owned by the main window) and the box for a missing string-table text.
#include <functional>
#include <string>
#include <string_view>

#include "resources/TextIds.h"

namespace velmora {

struct MessageBoxText {
    std::string Caption;
    std::string Text;
    bool operator==(const MessageBoxText&) const = default;
};

// The error box for a text, with extra text appended.
MessageBoxText ErrorBoxText(int textId, std::string_view appended = {});
// The box shown when a text is missing: the missing-text notice with the number as caption.
MessageBoxText MissingTextBox(int textId);

// The text with that number; when it is missing, the missing-text box is shown and the result
// is empty.
std::string LoadTextShown(int textId);

void ShowMessage(int textId);
// A text that tells how things stand rather than that something failed ("There are no measures
// to be played."): captioned with the program's name, with the information icon.
void ShowNotice(int textId);
void ShowMessageWith(int textId, std::string_view text);
// Shows a composed box (warning icon, modal).
void ShowWarningBox(const MessageBoxText& box);
// A box that tells how things stand (information icon, modal).
void ShowInformationBox(const MessageBoxText& box);

// Where boxes go instead of the screen (tests, the command-line tool); empty shows them.
void SetMessageBoxSink(std::function<void(const MessageBoxText&)> sink);

}  // namespace velmora
