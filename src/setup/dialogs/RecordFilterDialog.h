#pragma once
// REC_FILTER, "Record Filter" (modal): the kinds of data a take keeps, "&Data Only on channel"
// and quantizing after recording with its note value, tuplet and window. OK stores the settings
// in the program's preferences; Cancel leaves them as they were.
#include <QDialog>

#include "setup/RecordFilterSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace velmora {

class RecordFilterDialog : public QDialog {
    Q_OBJECT
public:
    RecordFilterDialog(QWidget* parent, PreferencesImage& preferences);
    void accept() override;

    RecordFilterSettings Boxes() const;
    RecordFilterTexts Texts() const;
    QLineEdit* Field(int id) const;

private:
    void ShowGrid();
    PreferencesImage& preferences_;
    QCheckBox* boxes_[9] = {};
    QCheckBox* tuplet_ = nullptr;
    QLineEdit* channel_ = nullptr;
    QScrollBar* noteBar_ = nullptr;
    QLabel* picture_ = nullptr;
    QLineEdit* grid_ = nullptr;
    QLineEdit* top_ = nullptr;
    QLineEdit* bottom_ = nullptr;
    QLineEdit* ahead_ = nullptr;
};

}  // namespace velmora
