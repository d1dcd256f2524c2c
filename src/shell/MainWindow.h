#pragma once
// The main window (kind 0): the menu bar over the workspace that holds the other kinds.
#include <QMainWindow>
#include <string>

class QDropEvent;
class QMdiArea;

namespace velmora {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    QMdiArea* Workspace() const { return workspace_; }
    // Lets the window close without the shut-down questions (shut-down has run).
    void AllowClose() { closing_ = true; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiArea* workspace_;
    bool closing_ = false;
};

// The main window's caption as desktop programs show it: the current song's title, a "*" before
// it while it has unsaved changes, then the program's name ("*bach_846.mid — Velmora"); the
// program's name alone when there is no song.
std::string MainWindowTitle(const std::string& songTitle, bool modified);
// Shows the current song's caption on the main window when it changed.
void RefreshMainWindowTitle();
// Opens the files of a drop on any of the program's windows as songs.
void OpenDroppedSongs(QDropEvent* event);

}  // namespace velmora
