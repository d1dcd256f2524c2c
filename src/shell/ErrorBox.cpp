/*
 * Composes message texts from the string table and shows them as modal boxes. The public Show
 * functions differ in caption, icon and handling of a missing text, but all of them end in
 * ShowBox, which hands the box to the sink if one is set and otherwise puts it on the screen.
 */
#include "shell/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/Windows.h"

namespace velmora {

namespace {

std::function<void(const MessageBoxText&)>& Sink() {
    static std::function<void(const MessageBoxText&)> sink;
    return sink;
}

}  // namespace

// A missing text counts as empty, so the box then holds just the appended part.
MessageBoxText ErrorBoxText(int textId, std::string_view appended) {
    MessageBoxText box;
    box.Caption = std::string(LoadText(kTextErrorCaption));
    box.Text = HasText(textId) ? std::string(LoadText(textId)) : std::string();
    box.Text += appended;
    return box;
}

// The number serves as the caption so that the user can report which text is absent.
MessageBoxText MissingTextBox(int textId) {
    return {std::to_string(textId), std::string(kMissingText)};
}

std::string LoadTextShown(int textId) {
    if (HasText(textId)) return std::string(LoadText(textId));
    ShowWarningBox(MissingTextBox(textId));
    return {};
}

void ShowMessage(int textId) {
    ShowMessageWith(textId, {});
}

void ShowNotice(int textId) {
    if (!HasText(textId)) {
        ShowWarningBox(MissingTextBox(textId));
        return;
    }
    ShowInformationBox({std::string(LoadText(kTextProgramCaption)), std::string(LoadText(textId))});
}

// A missing text gives two boxes in turn: for number 999 first one captioned 999, then the error
// box with only the appended text.
void ShowMessageWith(int textId, std::string_view text) {
    if (!HasText(textId)) ShowWarningBox(MissingTextBox(textId));
    ShowWarningBox(ErrorBoxText(textId, text));
}

namespace {

void ShowBox(const MessageBoxText& box, QMessageBox::Icon icon) {
    if (Sink()) {
        Sink()(box);
        return;
    }
    // Without an application object Qt cannot create widgets, so the message is dropped.
    if (!qApp) return;
    QMessageBox message(icon, QString::fromStdString(box.Caption), QString::fromStdString(box.Text),
                        QMessageBox::Ok, KindWidget(kMainWindow));
    message.setWindowModality(Qt::ApplicationModal);
    message.exec();
}

}  // namespace

void ShowWarningBox(const MessageBoxText& box) {
    ShowBox(box, QMessageBox::Warning);
}

void ShowInformationBox(const MessageBoxText& box) {
    ShowBox(box, QMessageBox::Information);
}

void SetMessageBoxSink(std::function<void(const MessageBoxText&)> sink) {
    Sink() = std::move(sink);
}

}  // namespace velmora
