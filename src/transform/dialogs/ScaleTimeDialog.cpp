/*
 * Scales the time of the current change region by the ratio of two typed factors, optionally with
 * the note durations. Unlike a dialog that waits for OK, it writes each edit straight into
 * CurrentScaleTimeSettings(), so the edits outlast a Cancel. OK reads both fields again, has them
 * checked against the same settings object and then runs RunScaleTime with it.
 */
#include "transform/dialogs/ScaleTimeDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "song/TimeBase.h"
#include "transform/ScaleTime.h"
#include "transform/dialogs/DialogFields.h"

namespace velmora {

namespace {

// A factor as typed, kept as the settings' 16-bit unsigned value; OK checks its range.
void TakeFactor(const QString& text, int& factor) {
    // Text that doesn't parse leaves the factor at its last value. A parsed 70000 is held at
    // 65535, so the stored factor always fits 16 bits.
    if (const std::optional<int> v = ParseWholeNumber(text.toStdString()))
        factor = std::clamp(*v, 0, 0xFFFF);
}

}  // namespace

ScaleTimeDialog::ScaleTimeDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Scale Time");
    setObjectName("SCALETIME");
    // Done before the filter buttons are built below. Cancel doesn't turn the filter on again.
    UseChangeFilter() = false;
    ScaleTimeSettings& s = CurrentScaleTimeSettings();
    from_ = NumberField(QString::number(s.ScaleFrom), this);
    to_ = NumberField(QString::number(s.ScaleTo), this);
    from_->setObjectName(QString::number(kScaleFromId));
    to_->setObjectName(QString::number(kScaleToId));
    durations_ = new QCheckBox("&Scale note durations", this);
    durations_->setObjectName(QString::number(kScaleDurationsId));
    // Set before the toggled signal is connected, so showing the stored state doesn't write it
    // back.
    durations_->setChecked(s.ScaleDurations);

    auto* grid = new QGridLayout;
    auto* fromLabel = new QLabel("Scale time &from", this);
    auto* toLabel = new QLabel("&to", this);
    fromLabel->setBuddy(from_);
    toLabel->setBuddy(to_);
    grid->addWidget(fromLabel, 0, 0);
    grid->addWidget(from_, 0, 1);
    grid->addWidget(toLabel, 0, 2);
    grid->addWidget(to_, 0, 3);
    grid->addWidget(new QLabel("1 to 2 expands time;", this), 1, 0, 1, 4);
    grid->addWidget(new QLabel("2 to 1 compresses time.", this), 2, 0, 1, 4);
    grid->addWidget(durations_, 3, 0, 1, 4);

    // textEdited reports typing only, not setText(). The lambdas fetch the settings at each edit
    // instead of holding the constructor's reference.
    connect(from_, &QLineEdit::textEdited, this,
            [](const QString& text) { TakeFactor(text, CurrentScaleTimeSettings().ScaleFrom); });
    connect(to_, &QLineEdit::textEdited, this,
            [](const QString& text) { TakeFactor(text, CurrentScaleTimeSettings().ScaleTo); });
    connect(durations_, &QCheckBox::toggled, this,
            [](bool on) { CurrentScaleTimeSettings().ScaleDurations = on; });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ScaleTimeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ScaleTimeDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(new FilterButtons(this));
    column->addWidget(buttons);
    from_->setFocus();
    from_->selectAll();
}

void ScaleTimeDialog::accept() {
    ScaleTimeSettings& s = CurrentScaleTimeSettings();
    // The check gets the live settings, not a local copy, and the run below uses that same object.
    const FieldCheck check =
        CheckScaleTimeInput({from_->text().toStdString(), to_->text().toStdString()}, s);
    if (!check.Ok()) {
        ShowFieldFailure(check.FailedId == kScaleFromId ? from_ : to_, check.Message);
        return;
    }
    RunScaleTime(s, CurrentChangeRegion());
    QDialog::accept();
}

}  // namespace velmora
