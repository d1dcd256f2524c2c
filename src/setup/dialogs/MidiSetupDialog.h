#pragma once
// MIDISET, "MIDI Setup": the four device assignments, the sync source and the ports that send
// sync, the timer resolution, the SMPTE format, start and dropout, and under them the line that
// says why the songs cannot be heard (when they cannot). OK checks the fields and hands the
// values to the caller, which opens the ports; the dialog closes with 1 when they were stored.
#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "setup/MidiSetup.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace velmora {

struct MidiSetupShown {
    std::vector<std::string> Outputs;
    std::vector<std::string> Inputs;
    MidiSetupChoice Choice;
    MidiSetupTexts Texts;
    std::string SoundStatus;  // empty: nothing to say
};

class MidiSetupDialog : public QDialog {
    Q_OBJECT
public:
    // `store` applies checked values; true when they were stored (the dialog's result 1).
    MidiSetupDialog(QWidget* parent, const MidiSetupShown& shown,
                    std::function<bool(const MidiSetupValues&)> store);
    void accept() override;

    MidiSetupChoice Choice() const;
    MidiSetupTexts Texts() const;
    QLineEdit* Field(int id) const;
    QComboBox* Combo(int assignment) const { return combos_[static_cast<std::size_t>(assignment)]; }

private:
    std::function<bool(const MidiSetupValues&)> store_;
    std::array<QComboBox*, kSetupAssignments> combos_{};
    QCheckBox* sendA_ = nullptr;
    QCheckBox* sendB_ = nullptr;
    QButtonGroup* sync_ = nullptr;
    QButtonGroup* timer_ = nullptr;
    QButtonGroup* format_ = nullptr;
    std::array<QLineEdit*, 5> fields_{};  // hour, minute, second, frame, dropout
};

}  // namespace velmora
