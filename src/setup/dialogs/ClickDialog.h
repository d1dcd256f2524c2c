#pragma once
// SETCLICK, "Click Settings" (modeless): where the metronome sounds and what the bar and beat
// clicks send. While it is open the edit windows are disabled and a note played at the MIDI
// input goes into the focused pitch field. OK stores the settings in the program's preferences
// and hands them on (`stored`); opened from the transport's click button, OK also turns the
// click on and Cancel turns it off (`clickOn`).
#include <QDialog>
#include <array>
#include <functional>

#include "setup/ClickSettings.h"

class QRadioButton;
class QLineEdit;

namespace velmora {

class ClickDialog : public QDialog {
    Q_OBJECT
public:
    ClickDialog(QWidget* parent, PreferencesImage& preferences, std::function<void()> stored,
                std::function<void(bool on)> clickOn = {});
    ~ClickDialog() override;
    void accept() override;
    void reject() override;
    void done(int result) override;

    ClickTexts Texts() const;
    bool Midi() const;
    QLineEdit* Field(int id) const;

private:
    PreferencesImage& preferences_;
    std::function<void()> stored_;
    std::function<void(bool)> clickOn_;
    QRadioButton* speaker_ = nullptr;
    QRadioButton* midi_ = nullptr;
    std::array<QLineEdit*, 10> fields_{};
    bool released_ = false;
};

}  // namespace velmora
