#pragma once
// THINCONT, "Thin Continuous Data": the kinds of data to thin, "Only Con&troller #", and the
// time and value tests, from the settings of the last OK; OK checks the three fields, keeps
// the settings and thins the selection.
#include <QDialog>
#include <map>

#include "transform/ThinContinuous.h"

class QCheckBox;
class QLineEdit;

namespace velmora {

class ThinDialog : public QDialog {
    Q_OBJECT
public:
    explicit ThinDialog(QWidget* parent);
    void accept() override;

    ThinSettings Boxes() const;
    ThinTexts Texts() const;
    QLineEdit* Field(int id) const;

private:
    std::map<int, QCheckBox*> boxes_;
    std::map<int, QLineEdit*> fields_;
};

}  // namespace velmora
