#pragma once
// Small pieces the Change dialogs share: the "&Use" box and "Change &Filter" button, the error
// box for a failed field, and a check box that takes the focus into its field.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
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

// A note value scroll bar (indexes 1-14) and the picture beside it, named by their control ids.
QScrollBar* NoteValueBar(int id, int index, QWidget* parent);
QLabel* NoteValuePicture(int id, int index, QWidget* parent);

}  // namespace velmora
