#pragma once
// CHASE_CTRLR, "Chase Controllers" (modal): chasing on, the kinds of data chased and which
// controllers, with the four numbers of "only" and of "except". OK stores the settings in the
// program's preferences; Cancel leaves them as they were.
#include <QDialog>
#include <array>

#include "setup/ChaseSettings.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace velmora {

class ChaseDialog : public QDialog {
    Q_OBJECT
public:
    ChaseDialog(QWidget* parent, PreferencesImage& preferences);
    void accept() override;

    ChaseSettings Boxes() const;
    ChaseTexts Texts() const;
    QLineEdit* Field(int id) const;

private:
    PreferencesImage& preferences_;
    std::array<QCheckBox*, 6> boxes_{};
    QButtonGroup* which_ = nullptr;
    std::array<QLineEdit*, 8> numbers_{};
};

}  // namespace velmora
