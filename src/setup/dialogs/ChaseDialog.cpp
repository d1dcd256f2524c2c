/*
 * Shows the chase settings as check boxes, three radio buttons and eight number fields, and writes
 * them back to the preferences on OK. The constructor fills the widgets from the stored settings;
 * accept() gathers them through Boxes() and Texts(), has CheckChase() turn them into a result and
 * stores that only if the check passes. Widgets carry their numeric id as object name. The
 * preferences are held by reference and must outlive the dialog.
 */
#include "setup/dialogs/ChaseDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "transform/dialogs/DialogFields.h"

namespace velmora {

ChaseDialog::ChaseDialog(QWidget* parent, PreferencesImage& preferences)
    : QDialog(parent), preferences_(preferences) {
    setWindowTitle("Chase Controllers");
    setObjectName("CHASE_CTRLR");
    const ChaseSettings s = ChaseSettingsOf(preferences);
    const ChaseTexts t = ChaseTextsOf(s);
    // The order of the rows is the index into boxes_, and Boxes() reads the boxes back by that
    // index, so a row moved here must be moved there too.
    const struct {
        const char* text;
        int id;
        bool on;
    } kinds[6] = {
        {"&Enable Chasing", kChaseOnId, s.On},
        {"&Pitch Bend", kChasePitchBendId, s.PitchBend},
        {"Channel Pre&ssure", kChaseChannelPressureId, s.ChannelPressure},
        {"Pro&gram Change", kChaseProgramChangeId, s.ProgramChange},
        {"Polyphonic &Key Pressure", kChaseKeyPressureId, s.KeyPressure},
        {"&Controllers", kChaseControllersId, s.Controllers},
    };
    auto* column = new QVBoxLayout(this);
    auto* kindsBox = new QGroupBox("Chase", this);
    auto* kindsColumn = new QVBoxLayout(kindsBox);
    for (int k = 0; k < 6; ++k) {
        boxes_[static_cast<std::size_t>(k)] = new QCheckBox(kinds[k].text, this);
        boxes_[static_cast<std::size_t>(k)]->setObjectName(QString::number(kinds[k].id));
        boxes_[static_cast<std::size_t>(k)]->setChecked(kinds[k].on);
        // The enabling box stands above the group; the other five go inside it.
        if (k == 0)
            column->addWidget(boxes_[0]);
        else
            kindsColumn->addWidget(boxes_[static_cast<std::size_t>(k)]);
    }
    column->addWidget(kindsBox);

    auto* which = new QGroupBox("Controllers chased", this);
    auto* grid = new QGridLayout(which);
    which_ = new QButtonGroup(this);
    const char* choices[3] = {"&All controllers", "Only con&trollers", "All controllers e&xcept"};
    for (int k = 0; k < 3; ++k) {
        auto* button = new QRadioButton(choices[k], which);
        button->setObjectName(QString::number(kChaseAllId + k));
        // Group ids run from 1 to 3 to equal the values of ChaseWhich, so Boxes() can cast the
        // checked id straight back. The object names count separately, from kChaseAllId.
        which_->addButton(button, k + 1);
        button->setChecked(static_cast<int>(s.Which) == k + 1);
        grid->addWidget(button, k, 0);
    }
    for (int k = 0; k < 8; ++k) {
        auto* field = NumberField(QString::fromStdString(t[static_cast<std::size_t>(k)]), this, 40);
        field->setObjectName(QString::number(kChaseFirstNumberId + k));
        numbers_[static_cast<std::size_t>(k)] = field;
        // Numbers 0 to 3 go beside "Only" in row 1 and 4 to 7 beside "except" in row 2; k = 5
        // lands in row 2, column 2.
        grid->addWidget(field, k < 4 ? 1 : 2, 1 + k % 4);
    }
    column->addWidget(which);
    // "Only" and "except" take the focus into their first number.
    connect(which_, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == 1) return;
        QLineEdit* first = numbers_[id == 2 ? 0 : 4];
        first->setFocus();
        first->selectAll();
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChaseDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ChaseDialog::reject);
    column->addWidget(buttons);
    numbers_[0]->setFocus();
}

// Starts from the stored settings, so whatever has no box here keeps its stored value. The typed
// numbers travel separately, as Texts().
ChaseSettings ChaseDialog::Boxes() const {
    ChaseSettings s = ChaseSettingsOf(preferences_);
    s.On = boxes_[0]->isChecked();
    s.PitchBend = boxes_[1]->isChecked();
    s.ChannelPressure = boxes_[2]->isChecked();
    s.ProgramChange = boxes_[3]->isChecked();
    s.KeyPressure = boxes_[4]->isChecked();
    s.Controllers = boxes_[5]->isChecked();
    s.Which = static_cast<ChaseWhich>(which_->checkedId());
    return s;
}

ChaseTexts ChaseDialog::Texts() const {
    ChaseTexts t;
    for (std::size_t k = 0; k < numbers_.size(); ++k) t[k] = numbers_[k]->text().toStdString();
    return t;
}

// Maps an id to its field by distance from the first id: kChaseFirstNumberId + 5 gives
// numbers_[5]. An id outside the eight gives null.
QLineEdit* ChaseDialog::Field(int id) const {
    const int k = id - kChaseFirstNumberId;
    return k >= 0 && k < 8 ? numbers_[static_cast<std::size_t>(k)] : nullptr;
}

void ChaseDialog::accept() {
    ChaseSettings result;
    const FieldCheck check = CheckChase(Boxes(), Texts(), result);
    // Returning without QDialog::accept() keeps the dialog open with the user's input, and the
    // preferences are still untouched.
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        return;
    }
    PutChaseSettings(preferences_, result);
    QDialog::accept();
}

}  // namespace velmora
