/*
 * Builds the main window and turns its Qt events into calls on the rest of the program. The
 * constructor puts the workspace in place, then the menu bar, and watches the workspace's viewport
 * so that the first window layout can wait for a resize. Closing asks ShutDown, state changes are
 * kept in the window record, keys go to the transport first, and dropped files are handed on as
 * paths. The caption is built by a plain function and refreshed from the current song slot.
 */
#include "shell/MainWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>

#include "files/FileCommands.h"
#include "files/SongSlots.h"
#include "resources/StringTable.h"
#include "shell/MenuBar.h"
#include "shell/ShellCalls.h"
#include "shell/ShutDown.h"
#include "shell/Windows.h"
#include "song/SongState.h"

namespace velmora {

std::string MainWindowTitle(const std::string& songTitle, bool modified) {
    const std::string program(LoadText(CaptionText(kMainWindow)));
    if (songTitle.empty()) return program;
    // A modified "a.mid" gives "*a.mid — " and the program's name. The escape is the long dash.
    return (modified ? "*" : "") + songTitle + " \u2014 " + program;
}

void RefreshMainWindowTitle() {
    QWidget* main = KindWidget(kMainWindow);
    if (!main) return;
    const SongSlot* slot = CurrentSlot();
    // Without a slot the title is empty and SongModified is not asked, which leaves the program's
    // name alone.
    const QString title = QString::fromStdString(
        MainWindowTitle(slot ? slot->Title : std::string(), slot && SongModified()));
    if (main->windowTitle() != title) main->setWindowTitle(title);
}

MainWindow::MainWindow() : workspace_(new QMdiArea(this)) {
    setObjectName("Velmora");
    setWindowTitle(QString::fromStdString(MainWindowTitle({}, false)));
    workspace_->setObjectName("workspace");
    workspace_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(workspace_);
    workspace_->viewport()->installEventFilter(this);
    BuildMenuBar(this);
    setAcceptDrops(true);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // After AllowClose the flag is tested first, so ShutDown is not run a second time.
    if (closing_ || ShutDown()) {
        event->accept();
    } else {
        event->ignore();  // the user kept a song open
    }
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool wasMinimised = change->oldState() & Qt::WindowMinimized;
        if (wasMinimised && !(windowState() & Qt::WindowMinimized)) {
            // Back from the icon: show the windows again in their last activation order.
            ProgramWindows().Post(kMainWindow, Notification{kMsgRestoreOrder, 0, 0, {}});
        }
        WindowRecord& r = ProgramWindows().Record(kMainWindow);
        // Minimising leaves Maximized as it was, so the record still tells which state the window
        // had before it became an icon.
        if (!(windowState() & Qt::WindowMinimized))
            r.Maximized = (windowState() & Qt::WindowMaximized) ? 1 : 0;
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // The main window's keys are the transport's.
    if (TakeTransportKey(kMainWindow, event->key(), event->modifiers())) return;
    QMainWindow::keyPressEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    OpenDroppedSongs(event);
}

void OpenDroppedSongs(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // URLs that are not local files are left out, since only file paths can be passed on.
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    }
    event->acceptProposedAction();
    // Files dropped on any window open as songs.
    OpenDroppedFiles(paths);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The placements are applied on a viewport resize while they are still pending; later resizes
    // pass straight through.
    if (watched == workspace_->viewport() && event->type() == QEvent::Resize &&
        InitialLayoutPending()) {
        ApplyInitialPlacements();
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace velmora
