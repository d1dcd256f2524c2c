#pragma once
// Which menu items are enabled, checked and how they read, by the program's state, worked out
// each time a drop-down of the menu bar opens. Plain data in, plain data out: the desktop applies
// the result to its menu.
#include <map>
#include <string>

namespace velmora {

struct MenuContext {
    int ActiveKind = -1;   // window kind that has the focus
    bool Playing = false;  // the transport runs (playing or recording)
    bool Recording = false;
    bool SongHasMeasures = false;
    bool SelectionExists = false;
    int SelectionKind = -1;             // window kind the selection was made in
    bool SelectionFromMarkers = false;  // the range of markers chosen in the Markers window
    int SelectionFirstTrack = 0;
    int SelectionLastTrack = 0;
    bool ClipboardHasData = false;
    int ClipboardKind = -1;  // window kind the clipboard data came from; 255 any
    bool SongModified = false;
    std::string UndoText;  // menu item 210 as undo has it now
    bool UndoPending = false;
    bool SongHasFile = false;
    std::string SongTitle;
    bool GridShown = true;
    bool MarkersShown = true;
    bool DevicesShown = true;
    bool FollowPlayback = false;
    bool MultiTrackRecord = false;
    bool PlayMci = false;
    bool MciCloseAllOnStop = false;
    bool PlayListOpen = false;  // the Song Play List's dialog is open
    int Zoom = 4;               // clocks per pixel of the graphic windows
    bool ZoomJustMadeFiner = false;
};

struct MenuItemState {
    bool Enabled = true;
    bool Checked = false;
    std::string Text;  // empty: the text of the menu resource
};

// The states of the menu items, kept from one drop-down to the next like a real menu keeps them.
using MenuStates = std::map<int, MenuItemState>;

inline constexpr int kClipboardAnyKind = 255;

// Updates the items of drop-down index (the MainDropDown order) for the context. The system
// menu is left alone.
void EnableMenus(int dropDown, bool isSystemMenu, const MenuContext& context, MenuStates& states);

// The commands greyed while the transport runs, whatever the drop-down rules say: those that
// replace or free the song the engine plays from, and the setup that changes under it.
bool GreyedWhilePlaying(int command);

}  // namespace velmora
