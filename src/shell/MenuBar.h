#pragma once
// The main window's menu bar built from the menu tree, its accelerators, and the Songs menu's
// items of the open songs. Each drop-down's items are enabled, checked and named by the enabling
// rules as it opens; a command reached by its accelerator is checked by the same rules first.
#include <vector>

class QAction;
class QMenu;

namespace velmora {

class MainWindow;
struct MenuContext;

void BuildMenuBar(MainWindow* window);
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
