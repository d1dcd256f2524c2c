#pragma once
// The program's menus and accelerator tables: THEMENU of the main window with its accelerators
// "VelmoraAccel", and NOTEPADMENU of the notepad window with "NOTEPADAccel". Texts carry "&"
// before the mnemonic letter; a "\t" starts the accelerator shown at the right.
#include <span>
#include <string_view>

namespace velmora {

inline constexpr int kMenuSeparator = 0;

struct MenuEntry {
    int Id;  // command number; kMenuSeparator for a separator line
    std::string_view Text;
};

struct MenuDropDown {
    std::string_view Title;
    std::span<const MenuEntry> Entries;
};

// The drop-downs of the main menu bar, in their order (index as the enabling rules count them).
enum MainDropDown {
    kFileMenu = 0,
    kEditMenu,
    kChangeMenu,
    kWindowsMenu,
    kSongsMenu,
    kLayoutMenu,
    kGoodiesMenu,
    kMainDropDownCount
};

std::span<const MenuDropDown> MainMenu();     // THEMENU
std::span<const MenuDropDown> NotepadMenu();  // NOTEPADMENU

// The drop-down of the main menu that holds a command, or -1.
int DropDownOfCommand(int id);
// True for a command of the main menu (not the song items of the Songs menu).
bool IsMainMenuCommand(int id);
bool IsNotepadMenuCommand(int id);
// The item text of a command of either menu; empty when there is none.
std::string_view CommandText(int id);

// Keys of accelerators: a printable character by itself, or one of these.
enum AcceleratorKey : int {
    kKeyF1 = 0x1001,
    kKeyF2,
    kKeyF3,
    kKeyF4,
    kKeyF5,
    kKeyF6,
    kKeyF7,
    kKeyF8,
    kKeyF9,
    kKeyF10,
    kKeyF11,
    kKeyF12,
    kKeyInsert = 0x1100,
    kKeyDelete,
    kKeyBackspace,
};
inline constexpr int kAccelCtrl = 1;
inline constexpr int kAccelShift = 2;
inline constexpr int kAccelAlt = 4;

struct Accelerator {
    int Key;        // an upper-case letter, a character such as '+', or an AcceleratorKey
    int Modifiers;  // kAccelCtrl, kAccelShift, kAccelAlt
    int Command;
};

std::span<const Accelerator> MainAccelerators();  // VelmoraAccel
// Keys Linux desktop programs answer to, beside VelmoraAccel: Ctrl+Q leaves the program,
// Ctrl+Shift+S saves under a new name.
std::span<const Accelerator> DesktopAccelerators();
std::span<const Accelerator> NotepadAccelerators();  // NOTEPADAccel

}  // namespace velmora
