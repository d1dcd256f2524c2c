#pragma once
// ASSIGN_CHAN, "Change Channel": modeless. While it is open the edit windows are disabled; OK
// checks the channel and gives it to every selected event, OK and Cancel close it and enable the
// edit windows again.
#include <QDialog>

#include "transform/ChangeChannel.h"

class QLineEdit;

namespace velmora {

class ChangeChannelDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangeChannelDialog(QWidget* parent);
    ~ChangeChannelDialog() override;
    void accept() override;
    void reject() override;

    QLineEdit* ChannelField() const { return channel_; }

private:
    QLineEdit* channel_ = nullptr;
    bool closed_ = false;
    void Close();
};

// Opens the dialog, or brings the open one forward.
void OpenChangeChannelDialog(QWidget* parent);

}  // namespace velmora
