/*
 * Asks for a channel and gives it to the selected events, keeping the edit windows disabled for as
 * long as the dialog is open. The constructor disables them, and accept, reject and the destructor
 * all go through Close, which enables them again.
 */
#include "transform/dialogs/ChangeChannelDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "resources/WindowKinds.h"
#include "song/RedrawSink.h"
#include "transform/dialogs/DialogFields.h"

namespace velmora {

ChangeChannelDialog::ChangeChannelDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Change Channel");
    setObjectName("ASSIGN_CHAN");
    setAttribute(Qt::WA_DeleteOnClose);
    // The setting counts channels from 0 and the field from 1, so a stored 0 is shown as 1.
    channel_ = NumberField(QString::number(CurrentChannelSetting() + 1), this, 32);
    channel_->setObjectName(QString::number(kAssignChannelId));
    auto* label = new QLabel("&Assign all data to channel", this);
    label->setBuddy(channel_);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(channel_);
    row->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChangeChannelDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ChangeChannelDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(new FilterButtons(this));
    column->addWidget(buttons);
    channel_->setFocus();
    channel_->selectAll();
    EnableEditWindows(false);
}

// Covers a dialog destroyed without OK or Cancel, for instance together with its parent; otherwise
// the edit windows would stay disabled.
ChangeChannelDialog::~ChangeChannelDialog() {
    Close();
}

void ChangeChannelDialog::accept() {
    int channel = 0;
    const FieldCheck check = CheckChannelInput(channel_->text().toStdString(), channel);
    // A bad channel leaves the dialog open, with the setting and the song unchanged.
    if (!check.Ok()) {
        ShowFieldFailure(channel_, check.Message);
        return;
    }
    CurrentChannelSetting() = channel;
    RunChangeChannel(channel, CurrentChangeRegion());
    UseChangeFilter() = false;
    RedrawKind(kEventEditor);
    Close();
    QDialog::accept();
}

void ChangeChannelDialog::reject() {
    Close();
    QDialog::reject();
}

// The edit windows come back once, however the dialog goes.
void ChangeChannelDialog::Close() {
    // After OK or Cancel the destructor calls this a second time, and the flag makes that call do
    // nothing.
    if (closed_) return;
    closed_ = true;
    EnableEditWindows(true);
}

void OpenChangeChannelDialog(QWidget* parent) {
    OpenModeless<ChangeChannelDialog>(parent);
}

}  // namespace velmora
