#pragma once
// "Notation Editor Setup" (NW_SETUP): the split point with its scroll bar, the octave view with
// its, the six transcribe value buttons and "Show" for the initial signatures. OK checks the
// fields in order (the failing one selected, the dialog kept open) and applies; "Update" applies
// "Show" and the transcribe value at once; Cancel puts back what the dialog was opened with.
#include <QDialog>
#include <array>
#include <functional>

#include "editors/NotationSetup.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QScrollBar;

namespace velmora {

class NotationSetupDialog : public QDialog {
    Q_OBJECT
public:
    using Apply = std::function<void(const NotationSetupValues&)>;
    NotationSetupDialog(const NotationSetupValues& values, Apply apply, QWidget* parent);

    QLineEdit* SplitField() const { return split_; }
    QLineEdit* OctaveField() const { return octave_; }
    QScrollBar* SplitBar() const { return splitBar_; }
    QCheckBox* ShowBox() const { return show_; }
    QAbstractButton* ValueButton(int i) const { return values_[static_cast<std::size_t>(i)]; }
    // OK: the check, then the values applied; false (the field selected) when a field failed.
    bool Take();
    void Update();
    void Restore();

private:
    NotationSetupFields Fields() const;

    NotationSetupValues opened_;
    NotationSetupValues current_;
    Apply apply_;
    QLineEdit* split_;
    QScrollBar* splitBar_;
    QLineEdit* octave_;
    QScrollBar* octaveBar_;
    std::array<QAbstractButton*, 6> values_{};
    QCheckBox* show_;
};

void ShowNotationSetup(const NotationSetupValues& values, NotationSetupDialog::Apply apply);

}  // namespace velmora
