/*
 * Builds the Change Continuous Data dialog from the current settings, and on OK checks what it
 * holds, stores it and runs the change. Buttons and fields are registered by control id while the
 * layout is built, and the reading methods go through those two maps. Radio choices are stored as
 * positions: Checked() turns a ticked button back into its index in an id list. Boxes() supplies
 * ticks and choices, Texts() the typed strings, and CheckContinuousInput combines them into the
 * settings that accept() puts in force.
 */
#include "transform/dialogs/ContinuousDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "transform/dialogs/DialogFields.h"

namespace velmora {

namespace {

// The position in this list is the stored type number: the constructor ticks button k for type k,
// and Checked() later returns k.
constexpr const char* kTypeNames[kContinuousTypeCount] = {"&Pitch Bend", "&Modulation",
                                                          "&Key/Channel Pressure", "&Controller #"};

}  // namespace

ContinuousDialog::ContinuousDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Change Continuous Data");
    setObjectName("CONTINUE");
    const ContinuousSettings& s = CurrentContinuousSettings();
    const ContinuousTexts t = ContinuousFieldTexts(s);
    // The dialog is only the first parent. Adding the field to a grid makes it a child of the
    // widget that owns the grid, which is why disabling that widget disables the field too.
    auto field = [this](int id, const std::string& text) {
        QLineEdit* f = NumberField(QString::fromStdString(text), this);
        f->setObjectName(QString::number(id));
        fields_[id] = f;
        return f;
    };
    auto button = [this](QAbstractButton* b, int id, bool on) {
        b->setObjectName(QString::number(id));
        b->setChecked(on);
        buttons_[id] = b;
        return b;
    };
    // One column of type buttons with the controller field beside the last.
    auto types = [&](const char* title, const int* ids, int chosen, int controllerId,
                     const std::string& controller) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        auto* group = new QButtonGroup(box);
        for (int k = 0; k < kContinuousTypeCount; ++k) {
            auto* radio = new QRadioButton(kTypeNames[k], box);
            group->addButton(radio);
            grid->addWidget(button(radio, ids[k], k == chosen), k, 0);
        }
        grid->addWidget(field(controllerId, controller), kContinuousTypeCount - 1, 1);
        return box;
    };
    auto* source =
        types("Data Type :", kSourceTypeIds, s.SourceType, kSourceControllerId, t.SourceController);
    auto* mapOn = button(new QCheckBox("M&ap Data Type To :", this), kMapOnId, s.MapOn);
    auto* target = types("", kTargetTypeIds, s.TargetType, kTargetControllerId, t.TargetController);
    // Set directly because the box got its tick before the connection below exists, so no toggled
    // signal reports the opening state. Disabling clears nothing: Boxes() and Texts() still read
    // the widgets inside.
    target->setEnabled(s.MapOn);
    connect(mapOn, &QAbstractButton::toggled, target, &QWidget::setEnabled);

    auto* valuesOn = button(new QCheckBox("Change Data &Values :", this), kValuesOnId, s.ValuesOn);
    auto* values = new QWidget(this);
    auto* grid = new QGridLayout(values);
    auto* modes = new QButtonGroup(values);
    const char* modeNames[kValueModeCount] = {"S&et all values to", "Chan&ge to",
                                              "Change &smoothly from", "Change &smoothly from",
                                              "A&dd"};
    // A mode's number is also its grid row. Button m sits in row m, and the fields below use
    // kSetValues, kPercentValues and the others as rows, so renumbering the modes moves button and
    // field together only if kValueModeIds and modeNames follow.
    for (int m = 0; m < kValueModeCount; ++m) {
        auto* radio = new QRadioButton(modeNames[m], values);
        modes->addButton(radio);
        grid->addWidget(button(radio, kValueModeIds[m], m == s.ValueMode), m, 0);
    }
    grid->addWidget(field(kContinuousSetId, t.Set), kSetValues, 1);
    grid->addWidget(field(kContinuousPercentId, t.Percent), kPercentValues, 1);
    grid->addWidget(new QLabel("%", values), kPercentValues, 2);
    grid->addWidget(field(kSmoothFromId, t.SmoothFrom), kSmoothValues, 1);
    grid->addWidget(new QLabel("to", values), kSmoothValues, 2);
    grid->addWidget(field(kSmoothToId, t.SmoothTo), kSmoothValues, 3);
    grid->addWidget(field(kSmoothPercentFromId, t.SmoothPercentFrom), kSmoothPercent, 1);
    grid->addWidget(new QLabel("% to", values), kSmoothPercent, 2);
    grid->addWidget(field(kSmoothPercentToId, t.SmoothPercentTo), kSmoothPercent, 3);
    grid->addWidget(new QLabel("%", values), kSmoothPercent, 4);
    grid->addWidget(field(kContinuousAddId, t.Add), kAddValues, 1);
    const struct {
        int boxId, fieldId;
        const char* label;
        bool on;
        const std::string& text;
    } limits[] = {
        {kContinuousLowOnId, kContinuousLowId, "Limit &low values to", s.ContinuousLowOn, t.Low},
        {kContinuousHighOnId, kContinuousHighId, "Limit &high values to", s.ContinuousHighOn,
         t.High},
    };
    // The limits continue below the modes, the low one in row kValueModeCount and the high one in
    // the next.
    int row = kValueModeCount;
    for (const auto& l : limits) {
        // button() returns the base class, while FocusFieldOnTick needs a QCheckBox; the cast
        // holds because the object is created as one right here. Its tick is already set, so
        // opening with a limit on does not move the focus.
        auto* box = static_cast<QCheckBox*>(button(new QCheckBox(l.label, values), l.boxId, l.on));
        QLineEdit* f = field(l.fieldId, l.text);
        FocusFieldOnTick(box, f);
        grid->addWidget(box, row, 0);
        grid->addWidget(f, row++, 1);
    }
    values->setEnabled(s.ValuesOn);
    connect(valuesOn, &QAbstractButton::toggled, values, &QWidget::setEnabled);

    auto* okCancel = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(okCancel, &QDialogButtonBox::accepted, this, &ContinuousDialog::accept);
    connect(okCancel, &QDialogButtonBox::rejected, this, &ContinuousDialog::reject);
    auto* column = new QVBoxLayout(this);
    auto* sides = new QHBoxLayout;
    sides->addWidget(source);
    auto* right = new QVBoxLayout;
    right->addWidget(mapOn);
    right->addWidget(target);
    sides->addLayout(right);
    column->addLayout(sides);
    column->addWidget(valuesOn);
    column->addWidget(values);
    column->addWidget(new FilterButtons(this));
    column->addWidget(okCancel);
}

// at() throws for an unknown id, where Field() gives null, so only ids registered by the
// constructor may be asked for.
QAbstractButton* ContinuousDialog::Button(int id) const {
    return buttons_.at(id);
}

QLineEdit* ContinuousDialog::Field(int id) const {
    const auto f = fields_.find(id);
    return f == fields_.end() ? nullptr : f->second;
}

// Goes through the ids in order and returns the position of the first ticked button: if only the
// third is ticked, the result is 2. With none ticked it falls back to 0, the first choice.
int ContinuousDialog::Checked(const int* ids, int count) const {
    for (int k = 0; k < count; ++k)
        if (Button(ids[k])->isChecked()) return k;
    return 0;
}

ContinuousSettings ContinuousDialog::Boxes() const {
    // The copy supplies the members that no button holds; the typed values reach the check through
    // Texts().
    ContinuousSettings s = CurrentContinuousSettings();
    s.SourceType = Checked(kSourceTypeIds, kContinuousTypeCount);
    s.MapOn = Button(kMapOnId)->isChecked();
    s.TargetType = Checked(kTargetTypeIds, kContinuousTypeCount);
    s.ValuesOn = Button(kValuesOnId)->isChecked();
    s.ValueMode = Checked(kValueModeIds, kValueModeCount);
    s.ContinuousLowOn = Button(kContinuousLowOnId)->isChecked();
    s.ContinuousHighOn = Button(kContinuousHighOnId)->isChecked();
    return s;
}

ContinuousTexts ContinuousDialog::Texts() const {
    auto text = [this](int id) { return Field(id)->text().toStdString(); };
    // The order must match the members of ContinuousTexts, since the strings are assigned by
    // position and a swap would go unnoticed by the compiler.
    return {text(kSourceControllerId),  text(kTargetControllerId), text(kContinuousSetId),
            text(kContinuousPercentId), text(kSmoothFromId),       text(kSmoothToId),
            text(kSmoothPercentFromId), text(kSmoothPercentToId),  text(kContinuousAddId),
            text(kContinuousLowId),     text(kContinuousHighId)};
}

void ContinuousDialog::accept() {
    ContinuousSettings result;
    // The check writes into a separate result, so a refused entry leaves the current settings
    // untouched and the dialog open for correction.
    const FieldCheck check = CheckContinuousInput(Boxes(), Texts(), result);
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        return;
    }
    CurrentContinuousSettings() = result;
    QDialog::accept();
    // Runs last, once the dialog is hidden, and uses the local result.
    RunChangeContinuous(result, CurrentChangeRegion());
}

}  // namespace velmora
