#pragma once
// How the shared dialogs are opened: a modal dialog blocks every window of the program while it
// runs (the idle work reads when the last one ended); a modeless one becomes the dialog that
// played notes and program changes go to. Field failures show the error box and select the
// failing field.
#include <cstdint>
#include <functional>
#include <string>

class QDialog;
class QLineEdit;
class QWidget;

namespace velmora {

// The dialogs' owner: the active window of the program, or none.
QWidget* DialogOwner();
int RunModal(QDialog& dialog);
// Milliseconds on the monotonic clock when the last modal dialog ended (0 before any).
std::int64_t LastDialogEnd();

// The modeless dialog that takes MIDI input played while the transport is stopped: a note
// (status 0x90) or a program change (0xC0) with its data byte. Empty when none is open.
using NoteEntryTarget = std::function<void(int status, int data)>;
void SetNoteEntryTarget(QWidget* dialog, NoteEntryTarget target);
void ClearNoteEntryTarget(QWidget* dialog);
bool NoteEntryTargetOpen();
// Hands played input to the open target; false when there is none.
bool OfferNoteEntry(int status, int data);

// The error box with `message`, then the field's whole text selected and focused.
void FieldFailed(QLineEdit* field, const std::string& message);

}  // namespace velmora
