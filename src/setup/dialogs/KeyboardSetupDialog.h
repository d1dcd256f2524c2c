#pragma once
// KEYB_SETUP, "MIDI Keyboard Setup" (modeless): the keys of the MIDI keyboard that act as the
// transport's buttons and as the step-input commands. While it is open the edit windows are
// disabled and a note played at the MIDI input goes into the focused key field. OK refuses a key
// used twice, stores the settings in the program's preferences and closes.
#include <QDialog>
#include <array>
#include <functional>

#include "setup/KeyboardSettings.h"

class QCheckBox;
class QLineEdit;

namespace velmora {

class KeyboardSetupDialog : public QDialog {
    Q_OBJECT
public:
    // `stored` runs after OK stored the settings.
    KeyboardSetupDialog(QWidget* parent, PreferencesImage& preferences,
                        std::function<void()> stored = {});
    ~KeyboardSetupDialog() override;
    void accept() override;
    void done(int result) override;

    KeyboardSettings Boxes() const;
    KeyboardTexts Texts() const;
    QLineEdit* Field(int id) const;

private:
    static constexpr int kFunctions = kTransportKeys + kStepKeys;
    PreferencesImage& preferences_;
    std::function<void()> stored_;
    QCheckBox* transportOn_ = nullptr;
    QCheckBox* stepOn_ = nullptr;
    std::array<QCheckBox*, kFunctions> boxes_{};
    std::array<QLineEdit*, kFunctions> keys_{};
    bool released_ = false;
};

}  // namespace velmora
