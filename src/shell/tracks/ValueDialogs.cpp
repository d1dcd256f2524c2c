/*
 * Runs modal dialogs that ask for one or two numbers with text fields and a vertical scroll bar,
 * and hands the result back only after OK. Moving the bar writes the field through valueChanged;
 * once that handler is connected, the code itself moves the bar under a signal blocker, so the
 * change does not come back. OK closes a dialog only when the text has passed its check, and a
 * refused entry leaves it open. The lambdas in AskTwoValues and AskNamedValue hold references to
 * locals, which works because RunModal ends before those locals go.
 */
#include "shell/tracks/ValueDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/ScrollKeys.h"
#include "shell/tracks/DialogRun.h"
#include "tracks/DialogChecks.h"
#include "transform/FieldCheck.h"

namespace velmora {

namespace {

// A vertical bar whose top is the high end, as the value dialogs have it.
QScrollBar* ValueBar(int low, int high, QWidget* parent) {
    auto* bar = new QScrollBar(Qt::Vertical, parent);
    bar->setRange(low, high);
    bar->setInvertedAppearance(true);
    bar->setInvertedControls(true);
    // A page is a fifth of the high end, so 25 for a range up to 127. The floor of 1 keeps a short
    // range such as 0 to 1 from getting a page of 0.
    bar->setPageStep(std::max(1, high / 5));
    bar->setMinimumHeight(90);
    return bar;
}

// Only Cancel is wired here. Each caller connects accepted itself, because OK has to check the
// text before the dialog may close.
QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// With noneAllowed the low end is never shown as a number: in a range of -1 to 127, -1 gives "-"
// and 0 gives "0".
std::string NumberText(int value, int low, bool noneAllowed) {
    return noneAllowed && value == low ? "-" : std::to_string(value);
}

}  // namespace

// The start value is clamped, so a Current of 200 in a range of 0 to 127 opens as 127. Low must
// not exceed High, which std::clamp requires.
ValueDialog::ValueDialog(const ValueRequest& request, QWidget* parent)
    : QDialog(parent),
      request_(request),
      value_(std::clamp(request.Current, request.Low, request.High)) {
    setWindowTitle(QString::fromStdString(request.Caption));
    auto* group = new QGroupBox(QString::fromStdString(request.Caption), this);
    field_ = new QLineEdit(group);
    field_->setMaxLength(8);
    bar_ = ValueBar(request.Low, request.High, group);
    auto* row = new QHBoxLayout(group);
    row->addWidget(field_);
    row->addWidget(bar_);
    auto* buttons = OkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Take()) accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    connect(bar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (v != value_) Show(v);
    });
    // textEdited fires for typing but not for setText, so Show does not come back through here. A
    // text that gives no number leaves value_ and the bar at the last good one.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (auto v = ValueFieldNumber(text.toStdString(), request_.Low, request_.High,
                                      request_.NoneAllowed)) {
            value_ = *v;
            const QSignalBlocker block(bar_);
            bar_->setValue(*v);
        }
    });
    Show(value_);
    field_->selectAll();
}

void ValueDialog::Show(int value) {
    value_ = value;
    field_->setText(QString::fromStdString(NumberText(value, request_.Low, request_.NoneAllowed)));
    const QSignalBlocker block(bar_);
    bar_->setValue(value);
}

std::optional<int> ValueDialog::Take() {
    const std::optional<int> v = ValueFieldNumber(field_->text().toStdString(), request_.Low,
                                                  request_.High, request_.NoneAllowed);
    if (!v) {
        QApplication::beep();
        // value_ may hold a number reached part way through typing: if 12 was taken on the way to
        // a text that is refused, 12 comes back into the field.
        Show(value_);
        field_->setFocus();
        field_->selectAll();
        return std::nullopt;
    }
    value_ = *v;
    return v;
}

std::optional<int> AskValue(const ValueRequest& request) {
    ValueDialog dialog(request, DialogOwner());
    if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.Value();
}

// One bar serves both fields. focused names the field the bar writes to, and follow hands the bar
// over when a field's selection changes, as it does when tabbing in selects the text.
std::optional<std::pair<int, int>> AskTwoValues(const TwoValueRequest& request) {
    QDialog dialog(DialogOwner());
    dialog.setWindowTitle(QString::fromStdString(std::string(LoadText(kTextTuplet))));
    auto* label = new QLabel(QString::fromStdString(request.Label), &dialog);
    auto* first = new QLineEdit(QString::number(request.Current.first), &dialog);
    auto* second = new QLineEdit(QString::number(request.Current.second), &dialog);
    auto* bar = ValueBar(0, 1, &dialog);
    QLineEdit* focused = first;
    const auto follow = [&](QLineEdit* edit, int low, int high) {
        focused = edit;
        // Without the blocker, setRange could overwrite the field before it is read: a bar at 64
        // given a high end of 32 would move to 32 and write that into the newly focused field.
        const QSignalBlocker block(bar);
        bar->setRange(low, high);
        bar->setPageStep(std::max(1, high / 5));
        // A text that cannot be read puts the bar at the low end, and setValue holds a number
        // outside the range to the nearest end. The text itself stays as typed.
        bar->setValue(ParseFieldNumber(edit->text().toStdString()).value_or(low));
    };
    QObject::connect(first, &QLineEdit::selectionChanged, &dialog,
                     [&] { follow(first, request.Low.first, request.High.first); });
    QObject::connect(second, &QLineEdit::selectionChanged, &dialog,
                     [&] { follow(second, request.Low.second, request.High.second); });
    QObject::connect(bar, &QScrollBar::valueChanged, &dialog,
                     [&](int v) { focused->setText(QString::number(v)); });
    follow(first, request.Low.first, request.High.first);
    auto* buttons = OkCancel(&dialog);
    std::pair<int, int> result;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        FieldCheck check;
        const auto a = CheckedField(check, 54, first->text().toStdString(), request.Low.first,
                                    request.High.first);
        const auto b = CheckedField(check, 55, second->text().toStdString(), request.Low.second,
                                    request.High.second);
        // Both fields share one FieldCheck, and the ids 54 and 55 tell which of them failed. The
        // optionals may be dereferenced only after this test.
        if (!check.Ok()) {
            FieldFailed(check.FailedId == 54 ? first : second, check.Message);
            return;
        }
        result = {*a, *b};
        dialog.accept();
    });
    auto* row = new QHBoxLayout;
    row->addWidget(first);
    row->addWidget(second);
    row->addWidget(bar);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addWidget(buttons);
    if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
    return result;
}

std::optional<int> AskNamedValue(const NamedValueRequest& request) {
    QDialog dialog(DialogOwner());
    dialog.setWindowTitle(QString::fromStdString(request.Caption));
    auto* group = new QGroupBox(QString::fromStdString(request.Group), &dialog);
    auto* name = new QLabel(&dialog);
    auto* number = new QLineEdit(QString::number(request.Current), &dialog);
    auto* bar = ValueBar(request.Low, request.High, &dialog);
    // Set before valueChanged is connected, so placing the bar leaves the text alone.
    bar->setValue(request.Current);
    const auto showName = [&](int v) {
        // A request without NameOf shows an empty name; calling an empty std::function would
        // throw.
        name->setText(QString::fromStdString(request.NameOf ? request.NameOf(v) : std::string()));
    };
    QObject::connect(bar, &QScrollBar::valueChanged, &dialog, [&](int v) {
        number->setText(QString::number(v));
        showName(v);
    });
    QObject::connect(number, &QLineEdit::textEdited, &dialog, [&](const QString& text) {
        if (auto v = ValueFieldNumber(text.toStdString(), request.Low, request.High, false)) {
            // The bar's handler would rewrite the text while it is being typed and move the
            // cursor, so it is blocked and the name is updated directly.
            const QSignalBlocker block(bar);
            bar->setValue(*v);
            showName(*v);
        }
    });
    showName(request.Current);
    auto* grid = new QHBoxLayout(group);
    auto* fields = new QVBoxLayout;
    fields->addWidget(new QLabel(QString::fromStdString(std::string(LoadText(kTextNameLabel)))));
    fields->addWidget(name);
    fields->addWidget(new QLabel(QString::fromStdString(std::string(LoadText(kTextNumberLabel)))));
    fields->addWidget(number);
    grid->addLayout(fields);
    grid->addWidget(bar);
    auto* buttons = OkCancel(&dialog);
    int result = request.Current;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const auto v =
            ValueFieldNumber(number->text().toStdString(), request.Low, request.High, false);
        // Unlike ValueDialog::Take, this keeps the refused text and selects it, so the next key
        // typed replaces it.
        if (!v) {
            QApplication::beep();
            number->setFocus();
            number->selectAll();
            return;
        }
        result = *v;
        dialog.accept();
    });
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(group);
    layout->addWidget(buttons);
    if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
    return result;
}

}  // namespace velmora
