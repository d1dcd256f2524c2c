#pragma once
// TRANSPOSE: modeless. While it is open the edit windows are disabled and notes played on the
// MIDI keyboard go into its current pitch field; OK transposes the selection, OK and Cancel
// close it and enable the edit windows again.
#include <QDialog>

#include "transform/Transpose.h"

class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace velmora {

class TransposeDialog : public QDialog {
    Q_OBJECT
public:
    explicit TransposeDialog(QWidget* parent);
    ~TransposeDialog() override;
    void accept() override;
    void reject() override;

    // A note played at the MIDI input: its pitch goes into the current field.
    void TakePlayedPitch(int pitch);
    QLineEdit* CurrentField() const { return current_; }

private:
    void MakeCurrent(QLineEdit* field);
    void ShowPitch(int pitch);
    void Close();

    QRadioButton* interval_ = nullptr;
    QRadioButton* setAll_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QLineEdit* setPitch_ = nullptr;
    QScrollBar* bar_ = nullptr;
    QLineEdit* current_ = nullptr;
};

// Opens the dialog, or brings the open one forward.
void OpenTransposeDialog(QWidget* parent);

}  // namespace velmora
