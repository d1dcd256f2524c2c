/*
 * Builds three modal dialogs and turns their outcome into plain values. The Run functions create a
 * dialog on the stack, execute it and read its answer before it is destroyed. In the two dialogs
 * with fields, OK leads to Check, which passes the texts to a check outside the window code and
 * closes the dialog only if that succeeds; otherwise the faulty field is shown and the dialog
 * stays open. The warning dialog has no fields and ends with the number of the button pressed.
 */
#include "shell/EditDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/DesktopQuestions.h"
#include "shell/ErrorBox.h"
#include "song/Conductor.h"
#include "song/PositionInput.h"

namespace velmora {
namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The box is modal, so the field gets its selection and the focus after the user has dismissed the
// message and can be overtyped at once.
void ShowFieldError(QLineEdit* field, const std::string& message) {
    ShowWarningBox({std::string(LoadText(kTextErrorCaption)), message});
    field->selectAll();
    field->setFocus();
}

// Connects Cancel only. The caller must connect accepted to its own check, since a direct link to
// accept would close the dialog with unchecked fields.
QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

// Returned by reference, so the dialog both reads and stores the choice here. It lasts as long as
// the program runs and starts as all tracks.
bool& MeasureDialogOneTrack() {
    static bool oneTrack = false;
    return oneTrack;
}

MeasureDialog::MeasureDialog(QWidget* owner, bool insert, const Selection& selection)
    : QDialog(owner), first_(selection.M1) {
    const MeasureDialogTexts texts = MeasureDialogTextsFor(insert, selection);
    setObjectName("MEASURE");
    // A window title shows an ampersand literally instead of underlining the next letter, so the
    // marks are taken out.
    setWindowTitle(Q(texts.Title).remove('&'));
    count_ = new QLineEdit(Q(texts.Count), this);
    count_->setObjectName(QString::number(kMeasureCountField));
    auto* where = new QLabel(Q(texts.Where), this);
    where->setObjectName(QString::number(kMeasureWhereText));
    auto* all = new QRadioButton(Q(texts.AllTracksLabel), this);
    all->setObjectName(QString::number(kMeasureAllTracks));
    only_ = new QRadioButton(Q(texts.OnlyTrackLabel), this);
    only_->setObjectName(QString::number(kMeasureOnlyTrack));
    track_ = new QLineEdit(Q(texts.Track), this);
    track_->setObjectName(QString::number(kMeasureTrackField));
    (MeasureDialogOneTrack() ? only_ : all)->setChecked(true);
    // The button was checked before the signal is connected, so the starting state has to be set
    // by hand; later changes come through toggled.
    track_->setEnabled(only_->isChecked());
    QObject::connect(only_, &QRadioButton::toggled, track_, &QLineEdit::setEnabled);

    auto* grid = new QGridLayout(this);
    grid->addWidget(count_, 0, 0);
    grid->addWidget(where, 0, 1);
    grid->addWidget(all, 1, 0, 1, 2);
    grid->addWidget(only_, 2, 0);
    grid->addWidget(track_, 2, 1);
    QDialogButtonBox* buttons = OkCancel(this);
    grid->addWidget(buttons, 3, 0, 1, 2);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { Check(); });
    count_->selectAll();
}

// Runs on OK. The fields are gathered as text and judged together with the first measure of the
// selection; choice_ is meaningful to the caller only after this has accepted.
void MeasureDialog::Check() {
    const MeasureDialogFields fields{count_->text().toStdString(), only_->isChecked(),
                                     track_->text().toStdString()};
    const FieldCheck check = CheckMeasureDialog(fields, first_, choice_);
    if (!check.Ok()) {
        // A failure that does not belong to the track field is shown at the count field.
        ShowFieldError(check.FailedId == kMeasureTrackField ? track_ : count_, check.Message);
        return;
    }
    // Remembered only after a successful check, so Cancel or a refused entry leaves the next
    // dialog's starting choice as it was.
    MeasureDialogOneTrack() = choice_.OneTrack;
    accept();
}

// An empty result means the dialog was cancelled or closed, and the caller must then change
// nothing.
std::optional<MeasureDialogChoice> RunMeasureDialog(QWidget* owner, bool insert,
                                                    const Selection& selection) {
    MeasureDialog dialog(owner, insert, selection);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

// The offered position is converted to measure, beat and clock texts through the conductor track,
// and Check converts them back the same way. result_ starts as the offered position and is
// replaced only by a checked one.
PasteAtDialog::PasteAtDialog(QWidget* owner, SongPosition offered, int labelText)
    : QDialog(owner), result_(offered) {
    SongConductor conductor(ConductorTrack());
    const PositionTexts texts = PositionInputTexts(conductor, offered);
    setObjectName("MBCDIALOG");
    setWindowTitle(Q(LoadText(labelText)));
    // The three arrays run in parallel: index 0 is the measure, 1 the beat and 2 the clock, in
    // values, ids, labels, grid columns and fields_ alike. Check relies on this order when it
    // reads the fields.
    const std::string* values[3] = {&texts.Measure, &texts.Beat, &texts.Clock};
    const int ids[3] = {kPositionMeasureId, kPositionBeatId, kPositionClockId};
    const int labels[3] = {kTextMeasureLabel, kTextBeatLabel, kTextClockLabel};
    auto* grid = new QGridLayout(this);
    auto* caption = new QLabel(Q(LoadText(labelText)), this);
    caption->setObjectName(QString::number(kPositionLabelId));
    grid->addWidget(caption, 0, 0, 1, 3);
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(Q(LoadText(labels[i])), this), 1, i);
        fields_[i] = new QLineEdit(Q(*values[i]), this);
        fields_[i]->setObjectName(QString::number(ids[i]));
        grid->addWidget(fields_[i], 2, i);
    }
    QDialogButtonBox* buttons = OkCancel(this);
    grid->addWidget(buttons, 3, 0, 1, 3);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { Check(); });
}

void PasteAtDialog::Check() {
    // Built anew for each press of OK, so the input is judged by the conductor track as it is at
    // that moment.
    SongConductor conductor(ConductorTrack());
    const PositionCheck check = CheckPositionInput(
        conductor, {fields_[0]->text().toStdString(), fields_[1]->text().toStdString(),
                    fields_[2]->text().toStdString()});
    if (check.Failed != PositionField::None) {
        const int failed = PositionFieldId(check.Failed);
        // The check names the failed part, not a widget. The field is found by the object name the
        // constructor gave it, so those names must stay equal to the ids from PositionFieldId.
        for (QLineEdit* field : fields_)
            if (field->objectName() == QString::number(failed))
                ShowFieldError(field, check.Message);
        return;
    }
    result_ = check.Result;
    accept();
}

std::optional<SongPosition> RunPasteAtDialog(QWidget* owner, SongPosition offered, int labelText) {
    PasteAtDialog dialog(owner, offered, labelText);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Position();
}

// The answer travels as the dialog's result code: each button calls done with its enum value, exec
// returns, and Answer turns the code back into the enum.
LockWarnDialog::LockWarnDialog(QWidget* owner) : QDialog(owner) {
    setObjectName("LOCKWARN");
    setWindowTitle(Q(LoadText(kTextWarningCaption)));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Q(LoadText(kTextLockedMarkers)), this));
    layout->addWidget(new QLabel(Q(LoadText(kTextMarkersTo)), this));
    const std::pair<LockWarnAnswer, int> choices[] = {
        {LockWarnAnswer::MoveWithMusic, kTextMoveWithMusic},
        {LockWarnAnswer::StayWithTime, kTextStayWithTime},
        {LockWarnAnswer::AlwaysMove, kTextAlwaysMove},
        {LockWarnAnswer::AlwaysStay, kTextAlwaysStay},
        {LockWarnAnswer::Cancel, kTextCancel}};
    for (const auto& [answer, text] : choices) {
        auto* button = new QPushButton(Q(LoadText(text)), this);
        // Taken by value into the click handler below, because the loop variables are gone by the
        // time a button is pressed.
        const int id = static_cast<int>(answer);
        button->setObjectName(QString::number(id));
        if (answer == LockWarnAnswer::MoveWithMusic) button->setDefault(true);
        QObject::connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
        layout->addWidget(button);
    }
}

// Only the four listed codes are cast back; whatever else the dialog ended with counts as Cancel,
// so an unexpected code cannot become an invalid enum value.
LockWarnAnswer LockWarnDialog::Answer() const {
    switch (result()) {
        case static_cast<int>(LockWarnAnswer::MoveWithMusic):
        case static_cast<int>(LockWarnAnswer::StayWithTime):
        case static_cast<int>(LockWarnAnswer::AlwaysMove):
        case static_cast<int>(LockWarnAnswer::AlwaysStay):
            return static_cast<LockWarnAnswer>(result());
        default:
            return LockWarnAnswer::Cancel;  // also the system menu's close
    }
}

LockWarnAnswer RunLockWarning(QWidget* owner) {
    LockWarnDialog dialog(owner);
    // The return value can be ignored because the dialog keeps the same code in result(), where
    // Answer reads it.
    dialog.exec();
    return dialog.Answer();
}

}  // namespace velmora
