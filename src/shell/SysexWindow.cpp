/*
 * Puts a modal dialog in front of the sysex librarian. Button clicks, memo typing and port boxes
 * go to the librarian, and Refresh copies its control state back into the widgets. The librarian
 * in turn calls the dialog through its host methods to ask questions, get file paths and reach the
 * devices. Input comes in by a queued call to TakeInput, and sending advances by one step per
 * timer shot, so the event loop runs between steps. The devices live between SysexDevices::Enter
 * and Leave, and that order has to be kept.
 */
#include "shell/SysexWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "media/SysexDevices.h"
#include "media/SysexFile.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/DesktopQuestions.h"
#include "shell/ErrorBox.h"
#include "shell/Windows.h"

namespace velmora {

namespace {

QString Qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// The QPointer becomes null by itself when the dialog is deleted on closing, so a later open sees
// that it must create a new one.
QPointer<SysexDialog>& OpenDialog() {
    static QPointer<SysexDialog> dialog;
    return dialog;
}

// The id does two jobs: it forms the button's object name, by which Button finds it, and it
// selects the action in the click handler.
struct ButtonSpec {
    int id;
    const char* text;
};
constexpr ButtonSpec kButtons[] = {{kSysexOpen, "&Open"}, {kSysexSave, "&Save"},
                                   {kSysexSend, "Se&nd"}, {kSysexReceive, "&Receive"},
                                   {kSysexStop, "S&top"}, {kSysexQuit, "&Quit"}};

}  // namespace

SysexDialog::SysexDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("SYSEX_DOG");
    setWindowTitle("System Exclusive");
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    SysexDevices::Enter();
    // The queued call makes TakeInput run from the dialog's event loop instead of inside the
    // device's callback, so the librarian and the widgets are touched on one thread only.
    devices_ = std::make_unique<SysexDevices>([self = QPointer<SysexDialog>(this)] {
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self) self->TakeInput();
            },
            Qt::QueuedConnection);
    });
    // The host base is private, so the cast has to be made here, inside the class; make_unique
    // itself could not do the conversion.
    librarian_ =
        std::make_unique<SysexLibrarian>(static_cast<SysexLibrarianHost&>(*this),
                                         SysexDevices::Store(), SysexDevices::PortBUsable());

    auto* grid = new QGridLayout(this);
    // This text lasts only until the Refresh at the end of the constructor.
    status_ = new QLabel("There are 512 messages in buffer.", this);
    status_->setObjectName(QString("control%1").arg(kSysexStatusLine));
    status_->setFrameShape(QFrame::Panel);
    status_->setFrameShadow(QFrame::Sunken);
    grid->addWidget(status_, 0, 0, 1, 2);
    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QString("control%1").arg(kSysexFileName));
    fileName_->setReadOnly(true);
    fileName_->setFocusPolicy(Qt::ClickFocus);  // shows the file; the keys start at the buttons
    grid->addWidget(fileName_, 1, 0);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QString("control%1").arg(kSysexMemo));
    memo_->setTabChangesFocus(true);
    grid->addWidget(memo_, 2, 0, 3, 1);
    auto* buttons = new QVBoxLayout();
    for (const ButtonSpec& b : kButtons) {
        auto* button = new QPushButton(b.text, this);
        button->setObjectName(QString("control%1").arg(b.id));
        // With auto-default on, Enter in the dialog would click one of these buttons.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        const int id = b.id;
        connect(button, &QPushButton::clicked, this, [this, id] {
            switch (id) {
                case kSysexOpen:
                    librarian_->OpenSysexFile();
                    break;
                case kSysexSave:
                    librarian_->SaveSysexFile();
                    break;
                // Send and Quit leave by return: Send has refreshed already, and after Quit the
                // dialog may be closing.
                case kSysexSend:
                    Send();
                    return;
                case kSysexReceive:
                    librarian_->StartReceive();
                    break;
                case kSysexStop:
                    librarian_->StopReceive();
                    break;
                case kSysexQuit:
                    Quit();
                    return;
            }
            Refresh();
        });
    }
    portA_ = new QCheckBox("Port &A", this);
    portA_->setObjectName(QString("control%1").arg(kSysexPortA));
    portB_ = new QCheckBox("Port &B", this);
    portB_->setObjectName(QString("control%1").arg(kSysexPortB));
    buttons->addWidget(portA_);
    buttons->addWidget(portB_);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 1, 4, 1);
    grid->setColumnStretch(0, 1);
    // These also fire when Refresh changes a box, but then they only hand the librarian the value
    // it already holds.
    connect(portA_, &QCheckBox::toggled, this, [this](bool on) { librarian_->SetPortA(on); });
    connect(portB_, &QCheckBox::toggled, this, [this](bool on) { librarian_->SetPortB(on); });
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
        // Refresh's own setPlainText also emits textChanged; without this test it would be taken
        // for typing.
        if (refreshing_) return;
        const std::string text = memo_->toPlainText().toStdString();
        librarian_->SetMemo(text);
        // The memo is kept in the file's 96 bytes: typing stops at its limit.
        if (text.size() > kSysexMemoLimit) Refresh();
    });
    sendTimer_ = new QTimer(this);
    // Single shot, because SendStep starts the next wait itself once its message is done; steps
    // cannot pile up behind a slow one.
    sendTimer_->setSingleShot(true);
    sendTimer_->setInterval(kSysexSendGapMs);
    connect(sendTimer_, &QTimer::timeout, this, [this] { SendStep(); });
    resize(420, 240);
    Refresh();
}

SysexDialog::~SysexDialog() {
    devices_.reset();
    SysexDevices::Leave();
    InvalidateKind(kMemoryWindow, InvalidateHow::Client);
}

QPushButton* SysexDialog::Button(int id) const {
    return findChild<QPushButton*>(QString("control%1").arg(id));
}

// Copies the librarian's controls into the widgets while refreshing_ mutes the memo handler. The
// memo is rewritten only if it differs, since setPlainText would throw away the cursor position
// and undo history on every refresh. It also leaves the cursor at the start, hence the move to the
// end.
void SysexDialog::Refresh() {
    refreshing_ = true;
    const SysexControls& c = librarian_->Controls();
    status_->setText(Qs(c.Status));
    fileName_->setText(Qs(c.FileName));
    if (memo_->toPlainText().toStdString() != c.Memo) {
        memo_->setPlainText(Qs(c.Memo));
        memo_->moveCursor(QTextCursor::End);
    }
    Button(kSysexOpen)->setEnabled(c.OpenEnabled);
    Button(kSysexSave)->setEnabled(c.SaveEnabled);
    Button(kSysexSend)->setEnabled(c.SendEnabled);
    Button(kSysexReceive)->setEnabled(c.ReceiveEnabled);
    Button(kSysexStop)->setEnabled(c.StopEnabled);
    Button(kSysexQuit)->setEnabled(c.QuitEnabled);
    // While sending the memo stays as it is, and Escape or T typed in it cancel the sending.
    memo_->setReadOnly(librarian_->Sending());
    portA_->setChecked(c.PortA);
    portB_->setChecked(c.PortB);
    refreshing_ = false;
}

// Drains the filled buffers until an empty one comes back. Several queued calls may be waiting,
// and those that find nothing left simply refresh.
void SysexDialog::TakeInput() {
    for (std::vector<std::uint8_t> b = devices_->TakeFilled(); !b.empty();
         b = devices_->TakeFilled())
        librarian_->OnSysexBuffer(b);
    // Losses are reported per change of the count, not one by one: a jump from 0 to 3 gives a
    // single OnInputLost.
    if (devices_->Lost() != lostSeen_) {
        lostSeen_ = devices_->Lost();
        librarian_->OnInputLost();
    }
    Refresh();
}

void SysexDialog::Send() {
    librarian_->BeginSend();
    Refresh();
    // BeginSend may leave nothing to send, so the timer starts only if the librarian says it is
    // sending.
    if (librarian_->Sending()) sendTimer_->start();
}

void SysexDialog::SendStep() {
    const bool more = librarian_->SendNext();
    Refresh();
    if (more) sendTimer_->start();
}

void SysexDialog::keyPressEvent(QKeyEvent* event) {
    // Escape or T cancels sending after the message in progress.
    if (librarian_->Sending() && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_T)) {
        // The timer stops first so that no waiting step calls SendNext after the cancel. The
        // return keeps Escape from QDialog, which would turn it into reject.
        sendTimer_->stop();
        librarian_->CancelSend();
        Refresh();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog's own reject would hide the dialog at once; going through Quit lets the librarian
// refuse.
void SysexDialog::reject() {
    Quit();
}

// Closing takes two passes. The first event is ignored and Quit asks the librarian; if it agrees,
// Quit sets quitting_ and calls close(), which comes back here and is accepted.
void SysexDialog::closeEvent(QCloseEvent* event) {
    if (quitting_) {
        event->accept();
        return;
    }
    event->ignore();
    Quit();
}

void SysexDialog::Quit() {
    if (!librarian_->Controls().QuitEnabled) return;
    if (!librarian_->QuitSysexLibrarian()) {
        Refresh();
        return;
    }
    quitting_ = true;
    close();
}

void SysexDialog::Message(const std::string& text) {
    // The buttons behind the box show the state it reports.
    Refresh();
    ShowWarningBox({std::string(LoadText(kTextErrorCaption)), text});
}

// Any answer other than Yes or No, such as dismissing the box with Escape, counts as Cancel.
SysexAnswer SysexDialog::AskSave(const std::string& text) {
    const auto answer = QMessageBox::question(
        this, windowTitle(), Qs(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::Yes);
    return answer == QMessageBox::Yes  ? SysexAnswer::Yes
           : answer == QMessageBox::No ? SysexAnswer::No
                                       : SysexAnswer::Cancel;
}

// Returns nullopt if the user cancels. Saving proposes the name now shown in the dialog, while
// opening accepts only a file that exists.
std::optional<std::string> SysexDialog::AskPath(bool saving) {
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::HideNameFilterDetails);  // the patterns spell out both cases
    dialog.setNameFilters(DialogFilters(LoadText(kTextSysexFilters)));
    dialog.setDefaultSuffix(Qs(LoadText(kTextSysexExtension)).toLower());
    if (saving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!fileName_->text().isEmpty()) dialog.selectFile(fileName_->text());
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.selectFile(Qs(LoadText(kTextSysexInitialName)).toLower());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> SysexDialog::AskOpenPath() {
    return AskPath(false);
}

std::optional<std::string> SysexDialog::AskSavePath() {
    return AskPath(true);
}

int SysexDialog::StartInput() {
    // TakeInput compares against this, so after a restart any nonzero count is reported as a new
    // loss.
    lostSeen_ = 0;
    return devices_->StartInput();
}

void SysexDialog::StopInput() {
    // TakeInput below hands buffers to the librarian; if that leads to another StopInput, the
    // nested call ends here instead of recursing.
    if (stopping_) return;
    stopping_ = true;
    devices_->StopInput();
    // Messages that came in just before Stop still count.
    TakeInput();
    stopping_ = false;
}

bool SysexDialog::SendMessage(int port, std::span<const std::uint8_t> bytes) {
    return devices_->Send(port, bytes);
}

// A second call brings the open dialog to the front instead of making another.
void OpenSysexLibrarian() {
    QPointer<SysexDialog>& dialog = OpenDialog();
    if (!dialog) dialog = new SysexDialog(KindWidget(kMainWindow));
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// Null while no librarian is open.
SysexDialog* TheSysexLibrarian() {
    return OpenDialog();
}

}  // namespace velmora
