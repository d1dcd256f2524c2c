/*
 * Builds a File menu and a Windows menu directly in code, with one Windows item for each kind from
 * 1 to kKindCount - 1. The notation item carries its command number as action data, and
 * EnableNotationCommands finds it by that number, so it has an effect only after the menus are
 * built.
 */
#include "shell/MinimalMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "resources/StringTable.h"
#include "shell/MainWindow.h"
#include "shell/Windows.h"

namespace velmora {

namespace {

QString Caption(int kind) {
    const std::string_view text = LoadText(CaptionText(kind));
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

}  // namespace

void BuildMinimalMenu(MainWindow* window) {
    QMenu* file = window->menuBar()->addMenu(QObject::tr("&File"));
    QAction* exit = file->addAction(QObject::tr("E&xit"));
    exit->setData(kCommandExit);
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QObject::connect(exit, &QAction::triggered, window, [window] { window->close(); });

    QMenu* windows = window->menuBar()->addMenu(QObject::tr("&Windows"));
    for (int kind = 1; kind < kKindCount; ++kind) {
        QAction* open = windows->addAction(Caption(kind));
        open->setObjectName(QString("openKind%1").arg(kind));
        if (kind == kNotationEditor) open->setData(kCommandNotationEditor);
        QObject::connect(open, &QAction::triggered, window,
                         [kind] { BringKindToFront(ProgramWindows().Record(kind)); });
    }
}

void EnableNotationCommands(MainWindow* window, bool fontPresent) {
    for (QAction* action : window->findChildren<QAction*>()) {
        // Actions without data read as 0 and are left alone. The search covers the window's whole
        // object tree, so any action with this number is switched, whichever menu it is in.
        if (action->data().toInt() == kCommandNotationEditor) action->setEnabled(fontPresent);
    }
}

}  // namespace velmora
