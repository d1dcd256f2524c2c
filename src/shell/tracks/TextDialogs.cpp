/*
 * Runs small modal dialogs that ask for one line of text. Both entry points build a TextForm on
 * the stack, run it and hand back the text only when the dialog ends as accepted, so an empty
 * optional means that there is no text to store. The text is cut to the limit on its way into the
 * field and again on its way out.
 */
#include "shell/tracks/TextDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ProfileFile.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/tracks/DialogRun.h"
#include "song/MarkerRecord.h"

namespace velmora {

namespace {

// One byte less than the record's array, which leaves room for a closing zero.
constexpr int kMarkerTextLimit = static_cast<int>(sizeof MarkerRecord::Text) - 1;

QString Text(int id) {
    return QString::fromStdString(std::string(LoadText(id)));
}

struct TextForm {
    QDialog dialog;
    QLineEdit* field;
    QDialogButtonBox* buttons;
    TextForm(const std::string& label, const std::string& text, int limit) : dialog(DialogOwner()) {
        dialog.setWindowTitle(Text(kTextEnterText));
        field = new QLineEdit(
            QString::fromStdString(CutUtf8(text, static_cast<std::size_t>(limit))), &dialog);
        field->setMaxLength(limit);
        field->setMinimumWidth(260);
        field->selectAll();
        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QString::fromStdString(label), &dialog));
        layout->addWidget(field);
        layout->addWidget(buttons);
    }
    // The field counts UTF-16 units, but the limit is meant for UTF-8 bytes, so the text is cut
    // again: 31 letters "é" fit a field of 31 and yet take 62 bytes.
    std::string Value() const {
        return CutUtf8(field->text().toStdString(), static_cast<std::size_t>(field->maxLength()));
    }
};

}  // namespace

std::optional<std::string> AskText(const std::string& label, const std::string& text, int limit) {
    TextForm form(label, text, limit);
    if (RunModal(form.dialog) != QDialog::Accepted) return std::nullopt;
    return form.Value();
}

std::optional<std::string> AskMarkerText(const MarkerTextRequest& request) {
    TextForm form(std::string(LoadText(kTextMarkerNameLabel)), request.Text, kMarkerTextLimit);
    bool mci = false;
    if (!request.Existing && request.AddMciEvent) {
        QPushButton* add =
            form.buttons->addButton(Text(kTextAddMciEvent), QDialogButtonBox::ActionRole);
        QObject::connect(add, &QPushButton::clicked, &form.dialog, [&] {
            mci = true;
            form.dialog.reject();
        });
    }
    const int result = RunModal(form.dialog);
    // The extra button ends the dialog by reject, just as Cancel does, so the flag has to be
    // tested before the result.
    if (mci) {
        request.AddMciEvent();
        return std::nullopt;
    }
    if (result != QDialog::Accepted) return std::nullopt;
    return form.Value();
}

}  // namespace velmora
