#pragma once
// SCALETIME: modal. Opening stops the use of the Change Filter; the factors and the durations
// box go into the settings as they are changed; OK checks both factors and scales the selection.
#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace velmora {

class ScaleTimeDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScaleTimeDialog(QWidget* parent);
    void accept() override;

private:
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QCheckBox* durations_ = nullptr;
};

}  // namespace velmora
