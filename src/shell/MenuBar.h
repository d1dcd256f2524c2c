#pragma once
// The main window's menu bar built from the menu tree, its accelerators, and the Songs menu's
// items of the open songs. Each drop-down's items are enabled, checked and named by the enabling
// rules as it opens; a command reached by its accelerator is checked by the same rules first.
#include <QKeySequence>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;

namespace velmora {

class MainWindow;
struct Accelerator;
struct MenuContext;

void BuildMenuBar(MainWindow* window);
// The keys of an accelerator of the menus' tables.
QKeySequence AcceleratorKeys(const Accelerator& accelerator);

// An item's text as the menu shows it: a key written after a run of spaces ("&New          Ctrl+N")
// moves behind a tab, so that the menu aligns it at the right as it does "&Undo\tCtrl+Z"; trailing
// spaces go. Further keys of the command are added after a "/" ("E&xit\tCtrl+E/Ctrl+Q").
std::string MenuItemLabel(std::string_view text, const std::vector<std::string>& moreKeys = {});
// Runs a command of the menus or a song item, when the rules allow it now.
void RunMenuCommand(int command);
// Applies the enabling rules to one drop-down (as when it opens).
void UpdateDropDown(int dropDown);
// Accelerators of commands without a routine are switched off, so that their keys reach the
// window with the focus; run again after routines were installed.
void RefreshAccelerators();
// The Songs menu's song items, the Close item and the song's title in the windows.
void RefreshSongItems();

QAction* CommandAction(int command);  // null when the menu bar has no such item
QMenu* DropDownMenu(int dropDown);
std::vector<QAction*> SongItemActions();

// The program's state as the enabling rules read it.
MenuContext CurrentMenuContext();

}  // namespace velmora
