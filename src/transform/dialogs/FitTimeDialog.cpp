/*
 * Builds the Fit Time dialog and turns its four text fields into one target length for a stretch
 * of the song. The constructor fixes the stretch in region_ and fills the fields from it. On OK,
 * accept() has the texts checked first, and only a valid target reaches RunFitTime, together with
 * ask_, the callback that answers the tempo question. A failed check leaves the dialog open, while
 * cancelling the question closes it as rejected.
 */
#include "transform/dialogs/FitTimeDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/Selection.h"
#include "transform/dialogs/DialogFields.h"

namespace velmora {

namespace {

// Same order as fields_ and as the texts and labels in the constructor: index 2 is seconds in all
// of them, so reorder them together.
constexpr int kFieldIds[4] = {kFitHoursId, kFitMinutesId, kFitSecondsId, kFitFramesId};

// Escape or closing the box counts as Cancel, because the box has a Cancel button. Whatever is
// neither Cancel nor No becomes Yes.
TempoAnswer AskWithBox(QWidget* parent, const std::string& text) {
    const auto answer = QMessageBox::warning(
        parent,
        QString::fromUtf8(LoadText(kTextWarningCaption).data(),
                          static_cast<int>(LoadText(kTextWarningCaption).size())),
        QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return TempoAnswer::Cancel;
    return answer == QMessageBox::No ? TempoAnswer::No : TempoAnswer::Yes;
}

}  // namespace

FitTimeDialog::FitTimeDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Fit Time");
    setObjectName("FITTIME");
    // Taken once at opening. accept() fits this stretch and doesn't read the selection again.
    region_ = FitRegionOf(CurrentSelection().EditSelection);
    const FitTimeTexts t = FitTimeOpeningTexts(region_, GetSetupBlock());
    const std::string* texts[4] = {&t.Hours, &t.Minutes, &t.Seconds, &t.Frames};
    const char* labels[4] = {"Hours", "Minutes", "Seconds", "Frames"};
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Make section fit", this), 0, 0, 1, 4);
    for (int i = 0; i < 4; ++i) {
        fields_[i] = NumberField(QString::fromStdString(*texts[i]), this);
        fields_[i]->setObjectName(QString::number(kFieldIds[i]));
        grid->addWidget(new QLabel(labels[i], this), 1, i);
        grid->addWidget(fields_[i], 2, i);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &FitTimeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FitTimeDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(buttons);
    ask_ = [this](const std::string& text) { return AskWithBox(this, text); };
    fields_[2]->setFocus();
    fields_[2]->selectAll();
}

// Maps a failed field's id back to its widget; an id outside kFieldIds gives null.
QLineEdit* FitTimeDialog::Field(int id) const {
    for (int i = 0; i < 4; ++i)
        if (kFieldIds[i] == id) return fields_[i];
    return nullptr;
}

void FitTimeDialog::accept() {
    const FitTimeTexts t{fields_[0]->text().toStdString(), fields_[1]->text().toStdString(),
                         fields_[2]->text().toStdString(), fields_[3]->text().toStdString()};
    std::int64_t target = 0;
    const FieldCheck check = CheckFitTimeInput(t, GetSetupBlock(), target);
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        return;
    }
    const FitOutcome outcome = RunFitTime(region_, target, ask_);
    if (outcome.Cancelled) {
        QDialog::reject();
        return;
    }
    QDialog::accept();
}

}  // namespace velmora
