/*
 * Stores a chosen key signature in a range of measures. The constructor fills the key list and
 * proposes the range, and each change of row goes through ShowNames(), which rewrites the major
 * and minor names. On OK, accept() has the two measure texts checked and then passes the range and
 * the key of the current row to RunKeySignature. List rows and signature values are different
 * numbers, and KeySignatureOfEntry and EntryOfKeySignature convert between them.
 */
#include "transform/dialogs/KeySignatureDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "song/Measures.h"
#include "song/Selection.h"
#include "transform/KeySignature.h"
#include "transform/dialogs/DialogFields.h"

namespace velmora {

namespace {

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

KeySignatureDialog::KeySignatureDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Change Key Signature");
    setObjectName("KEY_SIGNATURE");
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(kKeyListId));
    for (int entry = 0; entry < kKeySignatureCount; ++entry)
        list_->addItem(Text(MajorKeyName(KeySignatureOfEntry(entry))));
    // Opens on the row of signature 0, whatever key the song has at the selection.
    list_->setCurrentRow(EntryOfKeySignature(0));
    // Tall enough to show all keys without scrolling: with rows of 16 pixels, 15 keys and a frame
    // of 1, that is 16 * 15 + 2 = 242. The row height comes from row 0, so the list must be filled
    // first.
    list_->setMinimumHeight(list_->sizeHintForRow(0) * kKeySignatureCount +
                            2 * list_->frameWidth());
    major_ = new QLabel(this);
    minor_ = new QLabel(this);
    major_->setObjectName(QString::number(kKeyMajorId));
    minor_->setObjectName(QString::number(kKeyMinorId));
    // The range: the selection's measures, else the whole song.
    const SelectionState& state = CurrentSelection();
    // Measures count from 0 in the selection and from 1 in the fields: M1 = 4 and M2 = 7 show as 5
    // and 8.
    const int first = state.HasSelection ? state.EditSelection.M1 : 0;
    const int last = state.HasSelection ? state.EditSelection.M2 : SongMeasureCount() - 1;
    from_ = NumberField(QString::number(first + 1), this);
    // With no measures in the song last is -1; the larger of the two keeps the range at 1 to 1.
    to_ = NumberField(QString::number(std::max(first, last) + 1), this);
    from_->setObjectName(QString::number(kKeyFromId));
    to_->setObjectName(QString::number(kKeyToId));

    auto* grid = new QGridLayout;
    grid->addWidget(list_, 0, 0, 4, 1);
    grid->addWidget(major_, 0, 1, 1, 2);
    grid->addWidget(minor_, 1, 1, 1, 2);
    grid->addWidget(new QLabel("From measure", this), 2, 1);
    grid->addWidget(from_, 2, 2);
    grid->addWidget(new QLabel("To measure", this), 3, 1);
    grid->addWidget(to_, 3, 2);
    // Connected after the first row was chosen, when the labels didn't exist yet, so ShowNames()
    // is called once by hand to fill them.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { ShowNames(); });
    ShowNames();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &KeySignatureDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &KeySignatureDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(buttons);
}

void KeySignatureDialog::ShowNames() {
    const int value = KeySignatureOfEntry(list_->currentRow());
    major_->setText(Text(MajorKeyName(value)));
    minor_->setText(Text(MinorKeyName(value)));
}

void KeySignatureDialog::accept() {
    int first = 0, last = 0;
    const FieldCheck check = CheckKeySignatureInput(
        {from_->text().toStdString(), to_->text().toStdString()}, first, last);
    if (!check.Ok()) {
        ShowFieldFailure(check.FailedId == kKeyFromId ? from_ : to_, check.Message);
        return;
    }
    RunKeySignature(first, last, KeySignatureOfEntry(list_->currentRow()));
    QDialog::accept();
}

}  // namespace velmora
