/*
 * Runs modal dialogs and keeps two pieces of state shared by them: when the last one ended, and
 * which open dialog takes entered notes. A dialog registers its target, notes are offered to it,
 * and it clears the target when done.
 */
#include "shell/tracks/DialogRun.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <chrono>

#include "resources/StringTable.h"
#include "shell/ErrorBox.h"
#include "shell/Windows.h"

namespace velmora {

namespace {

std::int64_t& DialogEnd() {
    static std::int64_t end = 0;
    return end;
}

struct Target {
    // QPointer turns null when the dialog is destroyed, so a target left registered stops counting
    // as open.
    QPointer<QWidget> Dialog;
    NoteEntryTarget Take;
};

Target& CurrentTarget() {
    static Target target;
    return target;
}

}  // namespace

QWidget* DialogOwner() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    return KindWidget(kMainWindow);
}

int RunModal(QDialog& dialog) {
    dialog.setModal(true);
    const int result = dialog.exec();
    // Milliseconds on the steady clock, so compare them only with that clock; the value is 0 until
    // a first dialog has ended.
    DialogEnd() = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    return result;
}

std::int64_t LastDialogEnd() {
    return DialogEnd();
}

void SetNoteEntryTarget(QWidget* dialog, NoteEntryTarget target) {
    CurrentTarget() = Target{dialog, std::move(target)};
}

void ClearNoteEntryTarget(QWidget* dialog) {
    // Another dialog's target stays in place.
    if (CurrentTarget().Dialog == dialog) CurrentTarget() = Target{};
}

bool NoteEntryTargetOpen() {
    return CurrentTarget().Dialog && CurrentTarget().Take;
}

bool OfferNoteEntry(int status, int data) {
    Target& t = CurrentTarget();
    if (!t.Dialog || !t.Take) return false;
    t.Take(status, data);
    return true;
}

void FieldFailed(QLineEdit* field, const std::string& message) {
    ShowWarningBox({std::string(LoadText(kTextErrorCaption)), message});
    if (!field) return;
    field->setFocus();
    field->selectAll();
}

}  // namespace velmora
