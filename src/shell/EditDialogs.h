#pragma once
// The dialogs of the Edit commands: MEASURE (Insert and Delete Measure), "Paste At" (MBCDIALOG
// with title 647) and the locked-marker warning LOCKWARN. Each checks its fields through the
// window-free checks and returns what the user chose; nothing for Cancel.
#include <QDialog>
#include <optional>

#include "song/EditHooks.h"
#include "song/Selection.h"
#include "song/TimeBase.h"
#include "tracks/MeasureDialogCheck.h"

class QLineEdit;
class QRadioButton;

namespace velmora {

// MEASURE: the count, "&All tracks" or "Only on &track" with the track, and where it applies.
class MeasureDialog : public QDialog {
public:
    MeasureDialog(QWidget* owner, bool insert, const Selection& selection);
    const MeasureDialogChoice& Choice() const { return choice_; }

private:
    void Check();
    int first_;
    QLineEdit* count_;
    QRadioButton* only_;
    QLineEdit* track_;
    MeasureDialogChoice choice_;
};

// MBCDIALOG titled "Paste At" (or with another label, as "Goto Event:"): measure, beat and clock
// of the position.
class PasteAtDialog : public QDialog {
public:
    PasteAtDialog(QWidget* owner, SongPosition offered, int labelText = 647);
    SongPosition Position() const { return result_; }

private:
    void Check();
    QLineEdit* fields_[3];
    SongPosition result_;
};

// LOCKWARN: the dialog ends with the number of the button chosen.
class LockWarnDialog : public QDialog {
public:
    explicit LockWarnDialog(QWidget* owner);
    LockWarnAnswer Answer() const;
};

std::optional<MeasureDialogChoice> RunMeasureDialog(QWidget* owner, bool insert,
                                                    const Selection& selection);
std::optional<SongPosition> RunPasteAtDialog(QWidget* owner, SongPosition offered,
                                             int labelText = 647);
LockWarnAnswer RunLockWarning(QWidget* owner);

// The All/Only choice, kept between uses of the MEASURE dialog.
bool& MeasureDialogOneTrack();

}  // namespace velmora
