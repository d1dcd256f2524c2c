/*
 * Supplies the widgets and helpers the Change dialogs are assembled from, and the hooks through
 * which they reach the windows around them. The hooks are one shared object, and the error box and
 * edit window calls do nothing until theirs is installed. The widgets made here belong to the
 * parent passed in and, apart from plain number fields, get their control id as object name.
 * Callers connect or read them afterwards.
 */
#include "transform/dialogs/DialogFields.h"

#include <QAbstractSlider>
#include <QHBoxLayout>
#include <algorithm>

#include "song/NoteValues.h"
#include "song/TimeBase.h"
#include "transform/ChangeFilter.h"
#include "transform/dialogs/ChangeFilterDialog.h"

namespace velmora {

FilterButtons::FilterButtons(QWidget* parent) : QWidget(parent) {
    UseChangeFilter() = false;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    use_ = new QCheckBox("&Use", this);
    use_->setObjectName(QString::number(kUseFilterId));
    auto* open = new QPushButton("Change &Filter", this);
    open->setObjectName(QString::number(kChangeFilterButtonId));
    // Push buttons in a QDialog are auto-default, so Enter would press this one while it has the
    // focus; turned off, Enter goes to the dialog's default button.
    open->setAutoDefault(false);
    row->addWidget(use_);
    row->addWidget(open);
    row->addStretch();
    connect(use_, &QCheckBox::toggled, this, [](bool on) { UseChangeFilter() = on; });
    connect(open, &QPushButton::clicked, this, [this] {
        // Ticking the box sets the use flag through the toggled connection above. It happens
        // before the dialog opens, so the filter stays in use even if that dialog is cancelled.
        use_->setChecked(true);
        ChangeFilterDialog dialog(window());
        dialog.exec();
    });
}

ChangeDialogHooks& CurrentChangeDialogHooks() {
    // Built on the first call and shared from then on; its hooks start empty, and calling an empty
    // std::function throws, hence the tests before each call.
    static ChangeDialogHooks hooks;
    return hooks;
}

void ShowFieldFailure(QLineEdit* field, const std::string& message) {
    if (CurrentChangeDialogHooks().ShowError) CurrentChangeDialogHooks().ShowError(message);
    // Null is allowed for a control that is not a line edit, such as the conductor's beat bar; the
    // message has been passed on by then.
    if (field == nullptr) return;
    field->setFocus();
    field->selectAll();
}

void FocusFieldOnTick(QCheckBox* box, QLineEdit* field) {
    // Using the field as context ends the connection when the field is destroyed. Code that ticks
    // the box also triggers this, so set an opening tick before calling.
    QObject::connect(box, &QCheckBox::toggled, field, [field](bool on) {
        if (!on) return;
        field->setFocus();
        field->selectAll();
    });
}

BarStep BarStepOf(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return BarStep::LineBack;
        case QAbstractSlider::SliderSingleStepAdd:
            return BarStep::LineForward;
        case QAbstractSlider::SliderPageStepSub:
            return BarStep::PageBack;
        case QAbstractSlider::SliderPageStepAdd:
            return BarStep::PageForward;
        default:
            return BarStep::Thumb;
    }
}

QLineEdit* NumberField(const QString& text, QWidget* parent, int width) {
    auto* field = new QLineEdit(text, parent);
    field->setFixedWidth(width);
    return field;
}

// The layout has no parent yet, so the caller must add it to one. `changed` must hold a function,
// as it is called without a test; the opening tick precedes the connections and does not run it.
TupletRow MakeTupletRow(QWidget* parent, int onId, int topId, int bottomId, bool on,
                        const std::string& top, const std::string& bottom,
                        std::function<void()> changed) {
    TupletRow row;
    row.On = new QCheckBox("&Tuplet", parent);
    row.On->setObjectName(QString::number(onId));
    row.On->setChecked(on);
    row.Top = NumberField(QString::fromStdString(top), parent, 32);
    row.Bottom = NumberField(QString::fromStdString(bottom), parent, 32);
    row.Top->setObjectName(QString::number(topId));
    row.Bottom->setObjectName(QString::number(bottomId));
    FocusFieldOnTick(row.On, row.Top);
    row.Layout = new QHBoxLayout;
    row.Layout->addWidget(row.On);
    row.Layout->addWidget(row.Top);
    row.Layout->addWidget(new QLabel(":", parent));
    row.Layout->addWidget(row.Bottom);
    row.Layout->addStretch();
    QObject::connect(row.On, &QCheckBox::toggled, parent, [changed] { changed(); });
    for (QLineEdit* field : {row.Top, row.Bottom})
        QObject::connect(field, &QLineEdit::editingFinished, parent, [changed] { changed(); });
    return row;
}

void ReadTypedTuplet(const TupletRow& row, int& top, int& bottom) {
    const std::optional<int> t = ParseFieldNumber(row.Top->text().toStdString());
    const std::optional<int> b = ParseFieldNumber(row.Bottom->text().toStdString());
    // Both numbers or neither: 3 and 2 are stored, while 3 and 17 leave top and bottom as they
    // were.
    if (!t || !b || *t < 1 || *t > 16 || *b < 1 || *b > 16) return;
    top = *t;
    bottom = *b;
}

void EnableEditWindows(bool on) {
    if (CurrentChangeDialogHooks().EnableEditWindows)
        CurrentChangeDialogHooks().EnableEditWindows(on);
}

QString NoteValueName(int index) {
    const int i = std::clamp(index, 0, kLastNoteValue);
    const bool dotted = i % 2 == 1;
    // Odd indexes are the dotted values, each just before its plain one: 7 gives (7 + 1) / 2 - 1 =
    // 3, so 1 << 3 and "1/8.", and 8 gives 8 / 2 - 1 = 3, so "1/8".
    const int denominator = 1 << ((i + (dotted ? 1 : 0)) / 2 - 1);
    return i == 0 ? QString("2/1") : QString("1/%1%2").arg(denominator).arg(dotted ? "." : "");
}

QScrollBar* NoteValueBar(int id, int index, QWidget* parent) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(QString::number(id));
    bar->setRange(kFirstNoteValue, kLastNoteValue);
    bar->setValue(index);
    bar->setFixedWidth(120);
    return bar;
}

// The label does not follow the bar by itself; the owner must set its text on each step, as
// ConductorDialog does.
QLabel* NoteValuePicture(int id, int index, QWidget* parent) {
    auto* label = new QLabel(NoteValueName(index), parent);
    label->setObjectName(QString::number(id));
    label->setMinimumWidth(40);
    return label;
}

}  // namespace velmora
