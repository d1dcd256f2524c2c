#include "transform/dialogs/DialogFields.h"

#include <QAbstractSlider>
#include <QHBoxLayout>

#include "song/NoteValues.h"
#include "transform/ChangeFilter.h"
#include "transform/dialogs/ChangeFilterDialog.h"
#include "transform/dialogs/QuantizeDialog.h"

namespace velmora {

FilterButtons::FilterButtons(QWidget* parent) : QWidget(parent) {
    UseChangeFilter() = false;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    use_ = new QCheckBox("&Use", this);
    use_->setObjectName(QString::number(kUseFilterId));
    auto* open = new QPushButton("Change &Filter", this);
    open->setObjectName(QString::number(kChangeFilterButtonId));
    open->setAutoDefault(false);
    row->addWidget(use_);
    row->addWidget(open);
    row->addStretch();
    connect(use_, &QCheckBox::toggled, this, [](bool on) { UseChangeFilter() = on; });
    connect(open, &QPushButton::clicked, this, [this] {
        use_->setChecked(true);
        ChangeFilterDialog dialog(window());
        dialog.exec();
    });
}

ChangeDialogHooks& CurrentChangeDialogHooks() {
    static ChangeDialogHooks hooks;
    return hooks;
}

void ShowFieldFailure(QLineEdit* field, const std::string& message) {
    if (CurrentChangeDialogHooks().ShowError) CurrentChangeDialogHooks().ShowError(message);
    if (field == nullptr) return;
    field->setFocus();
    field->selectAll();
}

void FocusFieldOnTick(QCheckBox* box, QLineEdit* field) {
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

QScrollBar* NoteValueBar(int id, int index, QWidget* parent) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(QString::number(id));
    bar->setRange(kFirstNoteValue, kLastNoteValue);
    bar->setValue(index);
    bar->setFixedWidth(120);
    return bar;
}

QLabel* NoteValuePicture(int id, int index, QWidget* parent) {
    auto* label = new QLabel(NoteValueName(index), parent);
    label->setObjectName(QString::number(id));
    label->setMinimumWidth(40);
    return label;
}

}  // namespace velmora
