#include "shell/ShutDown.h"

#include <QCoreApplication>
#include <QWidget>

#include "shell/Drawing.h"
#include "shell/ShellCalls.h"
#include "shell/Windows.h"

namespace velmora {

bool ShutDown() {
    ShellCalls& calls = Calls();
    if (calls.TransportRuns && calls.TransportRuns() && calls.StopTransport) calls.StopTransport();
    if (calls.CloseAllSongs && !calls.CloseAllSongs()) return false;
    if (calls.CloseMciDevices) calls.CloseMciDevices();
    if (QWidget* main = KindWidget(kMainWindow)) main->setAcceptDrops(false);
    // The kinds' windows go from the last kind down; the main window closes behind them.
    for (int kind = kKindCount - 1; kind >= 1; --kind) {
        if (QWidget* w = KindWidget(kind)) w->hide();
    }
    ReleaseDrawing();
    ProgramWindows().Alive = false;
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    return true;
}

}  // namespace velmora
