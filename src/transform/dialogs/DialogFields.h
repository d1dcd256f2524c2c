#pragma once
// Small pieces the Change dialogs share: the "&Use" box and "Change &Filter" button, the error
// box for a failed field, and a check box that takes the focus into its field.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <functional>
#include <string>

#include "transform/Quantize.h"

namespace velmora {

// What the Change dialogs need of the windows around them; the desktop's shell installs them.
struct ChangeDialogHooks {
    std::function<void(const std::string& message)> ShowError;  // the error box
    std::function<void(bool enabled)> EnableEditWindows;
    // A modeless dialog becomes, and stops being, where notes played at the MIDI input go.
    std::function<void(QWidget* dialog, std::function<void(int pitch)> take)> TakeNoteEntry;
    std::function<void(QWidget* dialog)> ReleaseNoteEntry;
};
ChangeDialogHooks& CurrentChangeDialogHooks();

// "&Use" (1001) toggles the use of the Change Filter; "Change &Filter" (1000) puts it in use,
// ticks "&Use" and opens the Change Filter. Made, the filter is not in use.
class FilterButtons : public QWidget {
    Q_OBJECT
public:
    explicit FilterButtons(QWidget* parent);

private:
    QCheckBox* use_;
};

// Shows the error box with `message`, then selects and focuses the field.
void ShowFieldFailure(QLineEdit* field, const std::string& message);

// Ticking `box` moves the focus into `field` with its text selected.
void FocusFieldOnTick(QCheckBox* box, QLineEdit* field);

// The scroll bar step of a Qt slider action (a thumb move for anything but the four steps).
BarStep BarStepOf(int sliderAction);

QLineEdit* NumberField(const QString& text, QWidget* parent, int width = 48);

// The "&Tuplet" box with its fields top ":" bottom in a row; `changed` runs when the box is
// toggled or a field is left, and ticking the box takes the focus into the top field.
struct TupletRow {
    QCheckBox* On = nullptr;
    QLineEdit* Top = nullptr;
    QLineEdit* Bottom = nullptr;
    QHBoxLayout* Layout = nullptr;
};
TupletRow MakeTupletRow(QWidget* parent, int onId, int topId, int bottomId, bool on,
                        const std::string& top, const std::string& bottom,
                        std::function<void()> changed);
// The row's two numbers into top and bottom when both are typed as 1-16; else they stay.
void ReadTypedTuplet(const TupletRow& row, int& top, int& bottom);

// Turns the edit windows off while a modeless dialog is open, and on again.
void EnableEditWindows(bool on);

// Opens the modeless dialog of its kind, or brings the open one forward.
template <typename Dialog>
void OpenModeless(QWidget* parent) {
    static QPointer<Dialog> open;
    if (!open) {
        open = new Dialog(parent);
        open->setModal(false);
    }
    open->show();
    open->raise();
    open->activateWindow();
}

// The name of a note value as the pictures beside the scroll bars show it: "1/16", "1/8." ...
QString NoteValueName(int index);
// A note value scroll bar (1-14) named by its control id, at `index`.
QScrollBar* NoteValueBar(int id, int index, QWidget* parent);
// The picture of the note value beside such a bar.
QLabel* NoteValuePicture(int id, int index, QWidget* parent);

}  // namespace velmora
