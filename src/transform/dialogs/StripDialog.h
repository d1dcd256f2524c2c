#pragma once
// STRIP, "Strip Data": modeless. While it is open the edit windows are disabled, and a note
// played on the MIDI keyboard goes into the pitch field of "Only notes &between" that last had
// the focus. OK cuts or copies the chosen kinds of the selection's events; OK and Cancel close
// it and enable the edit windows again.
#include <QDialog>
#include <map>

#include "transform/StripData.h"

class QAbstractButton;
class QLineEdit;

namespace velmora {

class StripDialog : public QDialog {
    Q_OBJECT
public:
    explicit StripDialog(QWidget* parent);
    ~StripDialog() override;
    void accept() override;
    void reject() override;

    StripSettings Boxes() const;
    StripTexts Texts() const;
    QLineEdit* Field(int id) const;

    // A note played at the MIDI input: its name goes into the pitch field last focused.
    void TakePlayedPitch(int pitch);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Close();

    std::map<int, QAbstractButton*> buttons_;
    std::map<int, QLineEdit*> fields_;
    QLineEdit* pitchField_ = nullptr;  // the pitch field last focused, or null
};

// Opens the dialog, or brings the open one forward.
void OpenStripDialog(QWidget* parent);

}  // namespace velmora
