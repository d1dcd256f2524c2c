#pragma once
// The other shared dialogs: PUNCH_IN ("Punch Settings"), PITCH ("Select Pitch", modeless, takes
// played notes), EDIT_NOTE ("Edit Note", modeless, a played note sets its key), WAITDIALOG (shown
// while a long conversion runs) and ABOUTBOX.
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tracks/DialogChecks.h"

class QLineEdit;
class QLabel;

namespace velmora {

std::optional<PunchPoints> AskPunch(const PunchPoints& shown, const MeterOf& meter);

// Opens PITCH with a pitch; `chosen` gets each pitch taken with OK.
void ShowPitchDialog(int pitch, std::function<void(int pitch)> chosen);

// Opens EDIT_NOTE for a note; `apply` gets the fields' values on OK.
void ShowNoteDialog(const NoteValues& note, const MeterOf& meter,
                    std::function<void(const NoteValues&)> apply);

// The wait box: shown with the wait cursor until the object is destroyed.
class WaitBox {
public:
    explicit WaitBox(const std::string& text);
    ~WaitBox();
    void SetText(const std::string& text);
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;

private:
    std::unique_ptr<QDialog> dialog_;
    QLabel* text_;
};

// The about box (modal). At start-up it closes itself after five seconds; "V" shows the version.
void ShowAboutBox(bool atStartUp);

}  // namespace velmora
