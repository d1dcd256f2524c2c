/*
 * Builds the menus and shortcuts from tables and sends what the user picks, by item or by key,
 * through RunMenuCommand, which asks the enabling rules again for main menu commands before it
 * dispatches them. One static record holds weak pointers to the Qt objects and the last computed
 * item states. UpdateDropDown computes those states as a drop-down opens, and ApplyState copies
 * them to the actions. BuildMenuBar has to run first: the lookups find nothing until it has filled
 * the record.
 */
#include "shell/MenuBar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <cctype>
#include <map>

#include "commands/CommandTable.h"
#include "commands/MenuEnabling.h"
#include "editors/EditorZoom.h"
#include "files/FileCommands.h"
#include "files/SongSlots.h"
#include "media/MciPlayback.h"
#include "resources/CommandIds.h"
#include "resources/Menus.h"
#include "shell/GraphChoice.h"
#include "shell/KindView.h"
#include "shell/MainWindow.h"
#include "shell/PlayListWindow.h"
#include "shell/ProgramCommands.h"
#include "shell/Windows.h"
#include "song/Clipboard.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/Undo.h"
#include "tracks/TrackEditorSettings.h"

namespace velmora {

namespace {

constexpr int kDeleteKeyCommand = 217;

// The pointers turn null when Qt deletes their objects, so users of this record test them first.
// Song items are kept apart from the other actions because they are thrown away and rebuilt with
// the list of open songs. Accelerators are a list of pairs, not a map, since one command may have
// several keys.
struct MenuBarState {
    QPointer<QMenu> dropDowns[kMainDropDownCount];
    std::map<int, QPointer<QAction>> actions;
    std::vector<QPointer<QAction>> songItems;
    std::vector<std::pair<int, QPointer<QShortcut>>> accelerators;
    std::map<int, std::vector<std::string>> desktopKeys;  // shown beside an item's own key
    MenuStates states;
};

MenuBarState& Bar() {
    static MenuBarState bar;
    return bar;
}

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A key as a menu shows it after the tab: "Ctrl+N", "F5", "Ins", "+".
bool LooksLikeKey(std::string_view text) {
    if (text.empty() || text.find(' ') != std::string_view::npos) return false;
    for (std::string_view prefix : {"Ctrl+", "Alt+", "Shft+", "Shift+"}) {
        if (text.substr(0, prefix.size()) == prefix) return true;
    }
    // Only the character after the F is tested, so "F5" and "F10" both pass while "File" stays
    // ordinary text.
    if (text.size() >= 2 && text[0] == 'F' && text[1] >= '0' && text[1] <= '9') return true;
    // A single letter or digit may be the last word of a label, so only other characters, such as
    // "+", count as a key.
    return text.size() == 1 && !std::isalnum(static_cast<unsigned char>(text[0]));
}

QString LabelOf(int command, std::string_view text) {
    const auto keys = Bar().desktopKeys.find(command);
    return QString::fromStdString(MenuItemLabel(
        text, keys == Bar().desktopKeys.end() ? std::vector<std::string>{} : keys->second));
}

// The checks of the window items: the window is open.
int KindOfWindowItem(int command) {
    switch (command) {
        case kCmdTrackEditor:
            return kTrackEditor;
        case kCmdPianoRoll:
            return kPianoRoll;
        case kCmdEventEditor:
            return kEventEditor;
        case kCmdNotationEditor:
            return kNotationEditor;
        case kCmdMarkers:
            return kMarkersWindow;
        case kCmdMciStatusLog:
            return kMciLogWindow;
        case 612:
            return kNotepadWindow;
        default:
            // The graph commands form one unbroken range and share a single window kind. kNoKind
            // tells the callers that the command is not a window item.
            return (command >= kCmdFirstGraph && command <= kCmdLastGraph) ? kGraphWindow : kNoKind;
    }
}

void ApplyState(int command, QAction* action) {
    const MenuItemState& state = Bar().states[command];
    // Two conditions must hold: the rules allow the command now, and a routine for it is there.
    action->setEnabled(state.Enabled && CommandAvailable(command));
    // An empty text in the state means the label stays as it was built. A new text passes through
    // LabelOf again, so the desktop keys are not lost from it.
    if (!state.Text.empty()) action->setText(LabelOf(command, state.Text));
    const int kind = KindOfWindowItem(command);
    if (kind != kNoKind) {
        // One graph window shows one data kind at a time: its command alone is checked.
        const int graph = GraphKindOfCommand(command);
        // For items that are not graph commands, graph is below 0 and the last test falls away.
        // The rules' own Checked value is not used for window items.
        action->setChecked(ProgramWindows().Record(kind).Open && KindWidget(kind) &&
                           KindWidget(kind)->isVisible() &&
                           (graph < 0 || graph == ShownGraphKind()));
    } else if (action->isCheckable()) {
        action->setChecked(state.Checked);
    }
}

// Qt shows a check mark only on actions made checkable, so an item whose check ApplyState is to
// set must be named here or belong to a window kind.
bool Checkable(int command) {
    return command == kCmdFollowPlayback || command == kCmdMultiTrackRecord ||
           command == kCmdPlayMci || command == kCmdMciCloseAllOnStop ||
           command == kCmdSongPlayList || KindOfWindowItem(command) != kNoKind;
}

}  // namespace

std::string MenuItemLabel(std::string_view text, const std::vector<std::string>& moreKeys) {
    std::string label(text);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    if (label.find('\t') == std::string::npos) {
        const std::size_t key = label.find_last_of(' ');
        // key is the last space and run the last character before the spaces that end there. In
        // "&New   Ctrl+N" key is 6 and run is 3, a gap of 3, so the spaces become one tab. In
        // "Save As" the gap is 1 and the text stays whole. Leading spaces alone give no run and
        // change nothing.
        const std::size_t run = key == std::string::npos ? key : label.find_last_not_of(' ', key);
        if (run != std::string::npos && key - run >= 2 && LooksLikeKey(label.substr(key + 1)))
            label = label.substr(0, run + 1) + '\t' + label.substr(key + 1);
    }
    // Only the first further key can bring in the tab. Once a tab is there the same test yields a
    // slash, so a label that had no key ends as tab, first key, slash, second key.
    for (const std::string& more : moreKeys)
        label += (label.find('\t') == std::string::npos ? "\t" : "/") + more;
    return label;
}

QKeySequence AcceleratorKeys(const Accelerator& a) {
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
            // Both sets of function keys are numbered in sequence, so the distance from F1 carries
            // over: kKeyF1 + 4 becomes Qt::Key_F5.
            if (a.Key >= kKeyF1 && a.Key <= kKeyF12)
                key = Qt::Key_F1 + (a.Key - kKeyF1);
            else
                key = a.Key;  // letters and characters have their own code
    }
    int modifiers = 0;
    if (a.Modifiers & kAccelCtrl) modifiers |= Qt::CTRL;
    if (a.Modifiers & kAccelShift) modifiers |= Qt::SHIFT;
    if (a.Modifiers & kAccelAlt) modifiers |= Qt::ALT;
    // Qt keeps the key and the modifiers in separate bits of one number, so they can be joined
    // with a bitwise or.
    return QKeySequence(key | modifiers);
}

// Gathers the state afresh at each call and keeps nothing, so callers must ask again after the
// program's state has changed.
MenuContext CurrentMenuContext() {
    MenuContext c;
    c.ActiveKind = ActiveKind();
    const TransportState& transport = GetTransportState();
    // The mode is loaded once so that Playing and Recording are judged from the same value even if
    // it changes meanwhile. Any mode but stopped counts as playing, recording included.
    const int mode = transport.Mode.load();
    c.Playing = mode != kModeStopped;
    c.Recording = mode == kModeRecording || mode == kModePunchRecording;
    c.SongHasMeasures = transport.SongMeasureCount.load() > 0;
    c.SongModified = SongModified();
    const SelectionState& selection = CurrentSelection();
    c.SelectionExists = selection.HasSelection;
    c.SelectionKind = selection.SelectionOwner;
    c.SelectionFromMarkers = selection.FromMarkers;
    c.SelectionFirstTrack = selection.EditSelection.T1;
    c.SelectionLastTrack = selection.EditSelection.T2;
    c.ClipboardHasData = TheClipboard().ClipFull;
    c.ClipboardKind = TheClipboard().ClipOwner;
    c.UndoText = UndoItemText();
    c.UndoPending = UndoPending();
    const TrackEditorSettings& layout = CurrentTrackEditorSettings();
    c.MarkersShown = layout.Layout.MarkersShown;
    c.DevicesShown = layout.Layout.DeviceNamesShown;
    c.FollowPlayback = layout.Layout.FollowPlayback;
    c.Zoom = EditorZoom().Zoom;
    c.ZoomJustMadeFiner = EditorZoom().JustMadeFiner;
    c.MultiTrackRecord = layout.Rules.MultiTrackRecord;
    c.GridShown = layout.Layout.GridShown;
    c.PlayMci = TheMciPlayback().PlayMci;
    c.MciCloseAllOnStop = TheMciPlayback().CloseAllOnStop;
    c.PlayListOpen = ThePlayList() != nullptr;
    // With no current song the file flag and the title keep the defaults of MenuContext.
    if (const SongSlot* slot = CurrentSlot()) {
        c.SongHasFile = slot->HasFile;
        c.SongTitle = slot->Title;
    }
    return c;
}

void UpdateDropDown(int dropDown) {
    MenuBarState& bar = Bar();
    if (dropDown < 0 || dropDown >= kMainDropDownCount) return;
    // The rules fill the shared states first; the loop below then copies them to the actions.
    // Turned around, the menu would show the states of its previous opening.
    EnableMenus(dropDown, false, CurrentMenuContext(), bar.states);
    for (const MenuEntry& entry : MainMenu()[static_cast<std::size_t>(dropDown)].Entries) {
        // Separators have no action in the map, so they are passed over here.
        auto it = bar.actions.find(entry.Id);
        if (it != bar.actions.end() && it->second) ApplyState(entry.Id, it->second);
    }
    if (dropDown == kSongsMenu) RefreshSongItems();
    RefreshAccelerators();
}

void RefreshAccelerators() {
    // The key of a command that is not there stays with the window that has the focus.
    for (auto& [command, shortcut] : Bar().accelerators) {
        // This asks only whether a routine exists. Whether the rules allow the command at the
        // moment is asked in RunMenuCommand when the key is pressed.
        if (shortcut) shortcut->setEnabled(CommandAvailable(command));
    }
}

void RunMenuCommand(int command) {
    // Delete clears the Notepad's selection while the Notepad is the active window.
    if (command == kDeleteKeyCommand && ActiveKind() == kNotepadWindow) {
        // The return below stands outside this test, so with the Notepad active the Delete key
        // does not go on to the main dispatcher even when no view is found.
        if (KindView* notepad = KindViewOf(kNotepadWindow)) notepad->Command(command);
        return;
    }
    if (IsMainMenuCommand(command)) {
        // An accelerator may reach an item its drop-down would show greyed now.
        MenuStates states = Bar().states;
        // The rules work on a copy, so a key press leaves the shared states as the last update set
        // them. Commands outside the main menu skip this check and go straight to the dispatcher.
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
            // The item leaves the menu at once but is deleted later from the event loop, because
            // its own triggered signal may be what led here and it must outlive that signal.
            item->deleteLater();
        }
    }
    bar.songItems.clear();
    const OpenSongList& list = OpenSongs();
    for (int i = 0; i < static_cast<int>(list.Slots.size()); ++i) {
        // The command number is the song's position in the list: the third song gets
        // kFirstSongItem + 2. Closing or reordering songs shifts these numbers, which is why the
        // items are rebuilt as a whole.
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
    auto close = bar.actions.find(kCmdClose);
    if (close != bar.actions.end() && close->second) {
        // The text of Close is supplied by the rules of the File menu. They are run here so that
        // the item is renamed together with the song list, without waiting for the File menu to
        // open.
        MenuContext c = CurrentMenuContext();
        EnableMenus(kFileMenu, false, c, bar.states);
        close->second->setText(Q(bar.states[kCmdClose].Text));
    }
}

void BuildMenuBar(MainWindow* window) {
    MenuBarState& bar = Bar();
    // Empties the record before the old menus are cleared, so nothing from an earlier build is
    // looked up again.
    bar = MenuBarState{};
    QMenuBar* menuBar = window->menuBar();
    menuBar->clear();
    // This has to come before the items are made, since LabelOf reads these keys. A command with
    // two desktop keys collects both, in table order.
    for (const Accelerator& a : DesktopAccelerators())
        bar.desktopKeys[a.Command].push_back(
            AcceleratorKeys(a).toString(QKeySequence::NativeText).toStdString());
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
            QAction* action = dropDown->addAction(LabelOf(entry.Id, entry.Text));
            action->setData(entry.Id);
            action->setObjectName(QString("command%1").arg(entry.Id));
            // Qt flips the check of such an item by itself when it is chosen. The next update of
            // the drop-down sets it from the program's real state.
            action->setCheckable(Checkable(entry.Id));
            const int command = entry.Id;
            QObject::connect(action, &QAction::triggered, window,
                             [command] { RunMenuCommand(command); });
            bar.actions[entry.Id] = action;
        }
        QObject::connect(dropDown, &QMenu::aboutToShow, window, [d] { UpdateDropDown(d); });
    }
    std::vector<Accelerator> keys(MainAccelerators().begin(), MainAccelerators().end());
    keys.insert(keys.end(), DesktopAccelerators().begin(), DesktopAccelerators().end());
    for (const Accelerator& a : keys) {
        // The shortcuts belong to the window and not to the menu actions. The key in a label is
        // therefore plain text, and changing one does not change the other.
        auto* shortcut = new QShortcut(AcceleratorKeys(a), window);
        shortcut->setObjectName(QString("accelerator%1").arg(a.Command));
        const int command = a.Command;
        QObject::connect(shortcut, &QShortcut::activated, window,
                         [command] { RunMenuCommand(command); });
        bar.accelerators.emplace_back(command, shortcut);
    }
    // The routines must be installed before the updates below, which switch items and shortcuts
    // off where CommandAvailable finds none.
    InstallProgramCommands();
    for (int d = 0; d < kMainDropDownCount; ++d) UpdateDropDown(d);
}

QAction* CommandAction(int command) {
    MenuBarState& bar = Bar();
    auto it = bar.actions.find(command);
    // This may still be null when Qt has deleted the action, so callers need to test the result
    // even for commands that are in the menu.
    if (it != bar.actions.end()) return it->second;
    for (const QPointer<QAction>& item : bar.songItems) {
        // Song items are found by the number stored in their data, as they are not in the actions
        // map.
        if (item && item->data().toInt() == command) return item;
    }
    return nullptr;
}

QMenu* DropDownMenu(int dropDown) {
    if (dropDown < 0 || dropDown >= kMainDropDownCount) return nullptr;
    return Bar().dropDowns[dropDown];
}

// The items come in the order of the open songs; those already deleted are left out.
std::vector<QAction*> SongItemActions() {
    std::vector<QAction*> items;
    for (const QPointer<QAction>& item : Bar().songItems) {
        if (item) items.push_back(item);
    }
    return items;
}

}  // namespace velmora
