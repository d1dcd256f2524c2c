#pragma once
// HUMANIZE, "Humanize": three ticked ranges with the settings of the last OK; OK checks the
// ranges, keeps them and humanizes the selection.
#include <QDialog>

#include "transform/Humanize.h"

class QCheckBox;
class QLineEdit;

namespace velmora {

class HumanizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit HumanizeDialog(QWidget* parent);
    void accept() override;

    // What the boxes and fields hold now.
    HumanizeSettings Boxes() const;
    HumanizeTexts Texts() const;
    QLineEdit* Field(int id) const;

private:
    QCheckBox* startOn_ = nullptr;
    QCheckBox* lengthOn_ = nullptr;
    QCheckBox* velocityOn_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* length_ = nullptr;
    QLineEdit* velocity_ = nullptr;
};

}  // namespace velmora
