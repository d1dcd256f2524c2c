#pragma once
// CONTINUE, "Change Continuous Data": the source type, "M&ap Data Type To :" a target type,
// "Change Data &Values :" by one of five modes with low and high limits, all from the settings
// of the last OK; OK checks the fields, keeps them and changes the selection.
#include <QDialog>
#include <map>

#include "transform/ChangeContinuous.h"

class QAbstractButton;
class QLineEdit;

namespace velmora {

class ContinuousDialog : public QDialog {
    Q_OBJECT
public:
    explicit ContinuousDialog(QWidget* parent);
    void accept() override;

    // What the buttons, boxes and fields hold now.
    ContinuousSettings Boxes() const;
    ContinuousTexts Texts() const;
    QLineEdit* Field(int id) const;

private:
    QAbstractButton* Button(int id) const;
    // The checked one of the buttons with these ids.
    int Checked(const int* ids, int count) const;

    std::map<int, QAbstractButton*> buttons_;
    std::map<int, QLineEdit*> fields_;
};

}  // namespace velmora
