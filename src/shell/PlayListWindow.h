#pragma once
// The Song Play List's dialog PLAY_LIST, modeless, opened by "Song &Play List..." (450): the wait
// event between songs, the open songs in their order (a click picks a song up, a second click
// puts it before the song clicked), Play/Stop, Pause, Open Set and Save Set. Songs dropped on it
// open. Its logic is the window-free PlayListRun, PlayListSettings and the song set commands;
// this class wires the widgets to them.
#include <QDialog>

#include "files/PlayListRun.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmora {

class Transport;
struct PlayedInput;

class PlayListDialog : public QDialog {
    Q_OBJECT
public:
    explicit PlayListDialog(QWidget* parent = nullptr);
    ~PlayListDialog() override;

    QWidget* Control(int id) const;
    // Fills the controls from the settings, the list from the open songs, the caption.
    void Refresh();
    // Play (4607): the fields' checks, then the run starts or stops.
    void PressPlay();
    // A note-on or controller from MIDI input (PlayListMidiEvent): ends a wait, or, when the
    // note or controller field has the focus, becomes the wait note or controller.
    bool TakeMidiInput(const PlayedInput& input);
    int PickedSong() const { return picked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ClickSong(int row);
    void EndMove();
    void ShowError(int field, const std::string& message);

    QButtonGroup* events_;
    QLineEdit* seconds_;
    QLineEdit* note_;
    QLineEdit* controller_;
    QCheckBox* waitFirst_;
    QListWidget* songs_;
    QPushButton* play_;
    QPushButton* pause_;
    int picked_ = -1;  // the song picked up to be moved
    bool refreshing_ = false;
};

// Command 450: opens the dialog (or brings it to the top); its Songs menu item is checked while
// it is open.
void OpenPlayList();
void ClosePlayList();
PlayListDialog* ThePlayList();
// The song list changed: the open dialog shows it once the event at hand is done.
void RefreshPlayListLater();
// The run of the program: over the open songs and the transport.
PlayListRun& ProgramPlayListRun();

// Connects the run to the transport (Stop ends a run; the song end starts the wait) and installs
// the commands 450-452.
void ConnectPlayList(Transport& transport);
void InstallPlayListCommands();

}  // namespace velmora
