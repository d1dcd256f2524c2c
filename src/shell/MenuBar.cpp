#include "shell/MenuBar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <map>

#include "engine/Engine.h"
#include "files/CommandTable.h"
#include "files/FileCommands.h"
#include "files/MenuEnabling.h"
#include "files/SongSlots.h"
#include "resources/Menus.h"
#include "shell/MainWindow.h"
#include "shell/ProgramCommands.h"
#include "shell/Windows.h"

namespace velmora {

namespace {

struct MenuBarState {
    QPointer<QMenu> dropDowns[kMainDropDownCount];
    std::map<int, QPointer<QAction>> actions;
    std::vector<QPointer<QAction>> songItems;
    std::vector<std::pair<int, QPointer<QShortcut>>> accelerators;
    MenuStates states;
};

MenuBarState& Bar() {
    static MenuBarState bar;
    return bar;
}

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QKeySequence KeysOf(const Accelerator& a) {
    int key = 0;
    switch (a.Key) {
        case kKeyInsert:
            key = Qt::Key_Insert;
            break;
        case kKeyDelete:
            key = Qt::Key_Delete;
            break;
        case kKeyBackspace:
            key = Qt::Key_Backspace;
            break;
        default:
            if (a.Key >= kKeyF1 && a.Key <= kKeyF12)
                key = Qt::Key_F1 + (a.Key - kKeyF1);
            else
                key = a.Key;  // letters and characters have their own code
    }
    int modifiers = 0;
    if (a.Modifiers & kAccelCtrl) modifiers |= Qt::CTRL;
    if (a.Modifiers & kAccelShift) modifiers |= Qt::SHIFT;
    if (a.Modifiers & kAccelAlt) modifiers |= Qt::ALT;
    return QKeySequence(key | modifiers);
}

// The checks of the window items: the window is open.
int KindOfWindowItem(int command) {
    switch (command) {
        case 411:
            return kTrackEditor;
        case 413:
            return kPianoRoll;
        case 421:
            return kEventEditor;
        case 422:
            return kNotationEditor;
        case 611:
            return kMarkersWindow;
        default:
            return (command >= 414 && command <= 420) ? kGraphWindow : kNoKind;
    }
}

void ApplyState(int command, QAction* action) {
    const MenuItemState& state = Bar().states[command];
    action->setEnabled(state.Enabled && CommandAvailable(command));
    if (!state.Text.empty()) action->setText(Q(state.Text));
    const int kind = KindOfWindowItem(command);
    if (kind != kNoKind) {
        action->setChecked(ProgramWindows().Record(kind).Open && KindWidget(kind) &&
                           KindWidget(kind)->isVisible());
    } else if (action->isCheckable()) {
        action->setChecked(state.Checked);
    }
}

bool Checkable(int command) {
    return command == 514 || command == 515 || command == 519 || command == 520 ||
           KindOfWindowItem(command) != kNoKind;
}

}  // namespace

MenuContext CurrentMenuContext() {
    MenuContext c;
    c.ActiveKind = ActiveKind();
    const TransportState& transport = GetTransportState();
    const int mode = transport.Mode.load();
    c.Playing = mode != kModeStopped;
    c.Recording = mode == kModeRecording || mode == kModePunchRecording;
    c.SongHasMeasures = transport.SongMeasureCount.load() > 0;
    c.SongModified = SongModified();
    if (const SongSlot* slot = CurrentSlot()) {
        c.SongHasFile = slot->HasFile;
        c.SongTitle = slot->Title;
    }
    return c;
}

void UpdateDropDown(int dropDown) {
    MenuBarState& bar = Bar();
    if (dropDown < 0 || dropDown >= kMainDropDownCount) return;
    EnableMenus(dropDown, false, CurrentMenuContext(), bar.states);
    for (const MenuEntry& entry : MainMenu()[static_cast<std::size_t>(dropDown)].Entries) {
        auto it = bar.actions.find(entry.Id);
        if (it != bar.actions.end() && it->second) ApplyState(entry.Id, it->second);
    }
    if (dropDown == kSongsMenu) RefreshSongItems();
    RefreshAccelerators();
}

void RefreshAccelerators() {
    // The key of a command that is not there stays with the window that has the focus.
    for (auto& [command, shortcut] : Bar().accelerators) {
        if (shortcut) shortcut->setEnabled(CommandAvailable(command));
    }
}

void RunMenuCommand(int command) {
    if (IsMainMenuCommand(command)) {
        // An accelerator may reach an item its drop-down would show greyed now.
        MenuStates states = Bar().states;
        EnableMenus(DropDownOfCommand(command), false, CurrentMenuContext(), states);
        if (!states[command].Enabled) return;
    }
    DispatchCommand(command);
}

void RefreshSongItems() {
    MenuBarState& bar = Bar();
    QMenu* songs = bar.dropDowns[kSongsMenu];
    if (!songs) return;
    for (QPointer<QAction>& item : bar.songItems) {
        if (item) {
            songs->removeAction(item);
            item->deleteLater();
        }
    }
    bar.songItems.clear();
    const OpenSongList& list = OpenSongs();
    for (int i = 0; i < static_cast<int>(list.Slots.size()); ++i) {
        const int command = kFirstSongItem + i;
        QAction* item = songs->addAction(
            QString::fromStdString(list.Slots[static_cast<std::size_t>(i)]->Title));
        item->setData(command);
        item->setObjectName(QString("command%1").arg(command));
        item->setCheckable(true);
        item->setChecked(i == list.Current);
        QObject::connect(item, &QAction::triggered, songs, [command] { RunMenuCommand(command); });
        bar.songItems.push_back(item);
    }
    auto close = bar.actions.find(112);
    if (close != bar.actions.end() && close->second) {
        MenuContext c = CurrentMenuContext();
        EnableMenus(kFileMenu, false, c, bar.states);
        close->second->setText(Q(bar.states[112].Text));
    }
}

void BuildMenuBar(MainWindow* window) {
    MenuBarState& bar = Bar();
    bar = MenuBarState{};
    QMenuBar* menuBar = window->menuBar();
    menuBar->clear();
    const auto menu = MainMenu();
    for (int d = 0; d < static_cast<int>(menu.size()); ++d) {
        QMenu* dropDown = menuBar->addMenu(Q(menu[static_cast<std::size_t>(d)].Title));
        dropDown->setObjectName(QString("dropDown%1").arg(d));
        bar.dropDowns[d] = dropDown;
        for (const MenuEntry& entry : menu[static_cast<std::size_t>(d)].Entries) {
            if (entry.Id == kMenuSeparator) {
                dropDown->addSeparator();
                continue;
            }
            QAction* action = dropDown->addAction(Q(entry.Text));
            action->setData(entry.Id);
            action->setObjectName(QString("command%1").arg(entry.Id));
            action->setCheckable(Checkable(entry.Id));
            const int command = entry.Id;
            QObject::connect(action, &QAction::triggered, window,
                             [command] { RunMenuCommand(command); });
            bar.actions[entry.Id] = action;
        }
        QObject::connect(dropDown, &QMenu::aboutToShow, window, [d] { UpdateDropDown(d); });
    }
    for (const Accelerator& a : MainAccelerators()) {
        auto* shortcut = new QShortcut(KeysOf(a), window);
        shortcut->setObjectName(QString("accelerator%1").arg(a.Command));
        const int command = a.Command;
        QObject::connect(shortcut, &QShortcut::activated, window,
                         [command] { RunMenuCommand(command); });
        bar.accelerators.emplace_back(command, shortcut);
    }
    InstallProgramCommands();
    for (int d = 0; d < kMainDropDownCount; ++d) UpdateDropDown(d);
}

QAction* CommandAction(int command) {
    MenuBarState& bar = Bar();
    auto it = bar.actions.find(command);
    if (it != bar.actions.end()) return it->second;
    for (const QPointer<QAction>& item : bar.songItems) {
        if (item && item->data().toInt() == command) return item;
    }
    return nullptr;
}

QMenu* DropDownMenu(int dropDown) {
    if (dropDown < 0 || dropDown >= kMainDropDownCount) return nullptr;
    return Bar().dropDowns[dropDown];
}

std::vector<QAction*> SongItemActions() {
    std::vector<QAction*> items;
    for (const QPointer<QAction>& item : Bar().songItems) {
        if (item) items.push_back(item);
    }
    return items;
}

}  // namespace velmora
