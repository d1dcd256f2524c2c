/*
 * Builds the Change Velocity dialog from the current settings and, on OK, turns its widgets back
 * into settings and runs the change. Each number field carries its control id as its object name,
 * which is how Field() finds it again for reading and for error focus. accept() gathers the ticks
 * through Boxes() and the typed strings through Texts(), and CheckVelocityInput judges both
 * together. A failed check leaves the dialog open and the current settings unchanged.
 */
#include "transform/dialogs/ChangeVelocityDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

#include "transform/dialogs/DialogFields.h"

namespace velmora {

namespace {

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

ChangeVelocityDialog::ChangeVelocityDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Change Velocity");
    setObjectName("VELOCITY");
    const VelocitySettings& s = CurrentVelocitySettings();
    const VelocityTexts t = VelocityFieldTexts(s);
    // The object name is the only link between a field and the later lookups, so each id must be
    // unique among the dialog's line edits.
    auto field = [this](int id, const std::string& text) {
        QLineEdit* f = NumberField(Text(text), this, 40);
        f->setObjectName(QString::number(id));
        return f;
    };

    on_ = new QCheckBox("On &Velocities", this);
    off_ = new QCheckBox("O&ff Velocities", this);
    on_->setObjectName(QString::number(kVelocityOnId));
    off_->setObjectName(QString::number(kVelocityOffId));
    on_->setChecked(s.ChangeOn);
    off_->setChecked(s.ChangeOff);
    auto* which = new QHBoxLayout;
    which->addWidget(on_);
    which->addWidget(off_);
    which->addStretch();

    // Each mode's row, in the order of the modes' numbers: its button, then its fields with the
    // words after each.
    const struct {
        // The row number in this table doubles as the mode number: modes_ is filled by row but
        // indexed by mode below and in Boxes(). Moving a row without renumbering the modes would
        // select and store the wrong one.
        int id;
        const char* label;
        std::vector<std::pair<QLineEdit*, const char*>> parts;
    } modes[] = {
        {kVelocitySetId, "Set &all velocities to", {{field(kVelocitySetValueId, t.SetValue), ""}}},
        {kVelocityScaleId,
         "&Change to",
         {{field(kVelocityPercentId, t.Percent), "% of current values"}}},
        {kVelocityRampId,
         "Change &smoothly from",
         {{field(kVelocityRampFromId, t.RampFrom), "to"},
          {field(kVelocityRampToId, t.RampTo), ""}}},
        {kVelocityRampPercentId,
         "Change &smoothly from",
         {{field(kVelocityRampPercentFromId, t.RampPercentFrom), "% to"},
          {field(kVelocityRampPercentToId, t.RampPercentTo), "%"}}},
        {kVelocityAddId, "A&dd", {{field(kVelocityAddValueId, t.AddValue), "to all values"}}},
    };
    auto* grid = new QGridLayout;
    auto* group = new QButtonGroup(this);
    for (int row = 0; row < 5; ++row) {
        const auto& m = modes[row];
        QRadioButton* button = new QRadioButton(m.label, this);
        button->setObjectName(QString::number(m.id));
        modes_[row] = button;
        group->addButton(button);
        grid->addWidget(button, row, 0);
        auto* line = new QHBoxLayout;
        for (const auto& [f, words] : m.parts) {
            line->addWidget(f);
            if (*words != '\0') line->addWidget(new QLabel(words, this));
        }
        line->addStretch();
        grid->addLayout(line, row, 1);
        QLineEdit* first = m.parts.front().first;
        // Unlike toggled, clicked is not sent by setChecked, so ticking the opening mode below
        // leaves the focus alone.
        connect(button, &QRadioButton::clicked, first, [first] {
            first->setFocus();
            first->selectAll();
        });
    }
    // A stored mode outside kVelocitySet to kVelocityAdd has no button in modes_, so the dialog
    // then opens on kVelocityScale.
    const int mode = s.VelocityMode >= kVelocitySet && s.VelocityMode <= kVelocityAdd
                         ? s.VelocityMode
                         : kVelocityScale;
    modes_[mode]->setChecked(true);

    lowOn_ = new QCheckBox("Limit &low values to", this);
    highOn_ = new QCheckBox("Limit &high values to", this);
    lowOn_->setObjectName(QString::number(kLimitLowOnId));
    highOn_->setObjectName(QString::number(kLimitHighOnId));
    lowOn_->setChecked(s.LimitLowOn);
    highOn_->setChecked(s.LimitHighOn);
    QLineEdit* low = field(kLimitLowId, t.LimitLow);
    QLineEdit* high = field(kLimitHighId, t.LimitHigh);
    // Connected after the opening ticks are set, since toggled also fires for setChecked and would
    // pull the focus into a limit field during construction.
    FocusFieldOnTick(lowOn_, low);
    FocusFieldOnTick(highOn_, high);
    grid->addWidget(lowOn_, 5, 0);
    grid->addWidget(low, 5, 1, Qt::AlignLeft);
    grid->addWidget(highOn_, 6, 0);
    grid->addWidget(high, 6, 1, Qt::AlignLeft);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChangeVelocityDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ChangeVelocityDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(which);
    column->addLayout(grid);
    // Constructing FilterButtons switches the filter off, so each opening of this dialog starts
    // without it.
    column->addWidget(new FilterButtons(this));
    column->addWidget(buttons);
}

VelocitySettings ChangeVelocityDialog::Boxes() const {
    // Starting from the current settings fills the members that no box or button holds; the typed
    // numbers travel separately in Texts().
    VelocitySettings s = CurrentVelocitySettings();
    s.ChangeOn = on_->isChecked();
    s.ChangeOff = off_->isChecked();
    // The buttons are tested in the order of the modes, the first ticked wins.
    for (int mode = kVelocitySet; mode <= kVelocityAdd; ++mode) {
        if (modes_[mode]->isChecked()) {
            s.VelocityMode = mode;
            break;
        }
    }
    s.LimitLowOn = lowOn_->isChecked();
    s.LimitHighOn = highOn_->isChecked();
    return s;
}

QLineEdit* ChangeVelocityDialog::Field(int id) const {
    return findChild<QLineEdit*>(QString::number(id));
}

VelocityTexts ChangeVelocityDialog::Texts() const {
    auto text = [this](int id) { return Field(id)->text().toStdString(); };
    // Filled by position, so the order must follow the members of VelocityTexts; a swapped pair of
    // strings would still compile. Each id needs a field made in the constructor, because the
    // lambda uses the pointer directly.
    return {text(kVelocitySetValueId),
            text(kVelocityPercentId),
            text(kVelocityRampFromId),
            text(kVelocityRampToId),
            text(kVelocityRampPercentFromId),
            text(kVelocityRampPercentToId),
            text(kVelocityAddValueId),
            text(kLimitLowId),
            text(kLimitHighId)};
}

void ChangeVelocityDialog::accept() {
    VelocitySettings result;
    const FieldCheck check = CheckVelocityInput(Boxes(), Texts(), result);
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        return;
    }
    // Stored first, so the next opening starts from these values. The change runs after
    // QDialog::accept() has hidden the dialog, on the region current at that moment.
    CurrentVelocitySettings() = result;
    QDialog::accept();
    RunChangeVelocity(result, CurrentChangeRegion());
}

}  // namespace velmora
