#pragma once
// QUANTIZE, "Quantize": the settings of the last OK; OK checks the fields, keeps them and
// quantizes the selection.
#include <QDialog>

#include "transform/Quantize.h"
#include "transform/dialogs/DialogFields.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace velmora {

class QuantizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit QuantizeDialog(QWidget* parent);
    void accept() override;

    // What the boxes, buttons and fields hold now.
    QuantizeSettings Boxes() const;
    QuantizeTexts Texts() const;
    QLineEdit* Field(int id) const;

private:
    void ShowGrid();
    void StepBar(QScrollBar* bar, int action, QLabel* picture);

    QRadioButton* entire_ = nullptr;
    QRadioButton* attacks_ = nullptr;
    QCheckBox* quantizeOn_ = nullptr;
    QScrollBar* gridBar_ = nullptr;
    QLabel* gridPicture_ = nullptr;
    QLineEdit* gridClocks_ = nullptr;
    TupletRow tuplet_;
    QLineEdit* ahead_ = nullptr;
    QLineEdit* intensity_ = nullptr;
    QCheckBox* swingOn_ = nullptr;
    QLineEdit* swing_ = nullptr;
    QScrollBar* swingBar_ = nullptr;
    QLabel* swingPicture_ = nullptr;
    QCheckBox* slideOn_ = nullptr;
    QLineEdit* slide_ = nullptr;
    QRadioButton* left_ = nullptr;
    QRadioButton* right_ = nullptr;
};

}  // namespace velmora
