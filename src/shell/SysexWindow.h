#pragma once
// The sysex librarian's dialog SYSEX_DOG ("System Exclusive"), opened by "Syse&x..." (616). While
// it is open the other windows take no input, the engine is idle and the dialog owns the record
// input. Its logic is the window-free SysexLibrarian; this class wires the widgets to it.
#include <QDialog>
#include <memory>

#include "media/SysexLibrarian.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace velmora {

class SysexDevices;

class SysexDialog : public QDialog, private SysexLibrarianHost {
    Q_OBJECT
public:
    explicit SysexDialog(QWidget* parent = nullptr);
    ~SysexDialog() override;

    SysexLibrarian& Librarian() { return *librarian_; }
    QPushButton* Button(int id) const;
    // Shows the librarian's state in the widgets.
    void Refresh();
    // Takes the input buffers that came back (queued from the device's thread).
    void TakeInput();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Message(const std::string& text) override;
    SysexAnswer AskSave(const std::string& text) override;
    std::optional<std::string> AskOpenPath() override;
    std::optional<std::string> AskSavePath() override;
    int StartInput() override;
    void StopInput() override;
    bool SendMessage(int port, std::span<const std::uint8_t> bytes) override;

    std::optional<std::string> AskPath(bool saving);
    void Send();
    void SendStep();
    void Quit();

    std::unique_ptr<SysexDevices> devices_;
    std::unique_ptr<SysexLibrarian> librarian_;
    QLabel* status_;
    QLineEdit* fileName_;
    QPlainTextEdit* memo_;
    QCheckBox* portA_;
    QCheckBox* portB_;
    QTimer* sendTimer_;
    std::size_t lostSeen_ = 0;
    bool refreshing_ = false;
    bool quitting_ = false;
    bool stopping_ = false;
};

// Command 616: opens the librarian (one at a time).
void OpenSysexLibrarian();
SysexDialog* TheSysexLibrarian();

}  // namespace velmora
