#include "resources/Menus.h"

#include <array>

namespace velmora {

namespace {

constexpr MenuEntry kSeparator{kMenuSeparator, {}};

constexpr std::array kFile{
    MenuEntry{110, "&New          Ctrl+N"},
    MenuEntry{111, "&Open...      Ctrl+O"},
    MenuEntry{112, "&Close"},
    MenuEntry{113, "C&lose All"},
    kSeparator,
    MenuEntry{114, "&Save         Ctrl+S"},
    MenuEntry{115, "Save &As..."},
    MenuEntry{116, "&Revert to saved"},
    kSeparator,
    MenuEntry{119, "&Preferences..."},
    kSeparator,
    MenuEntry{120, "&Notation Print Setup..."},
    MenuEntry{121, "&Print Notation..."},
    kSeparator,
    MenuEntry{122, "E&xit         Ctrl+E"},
    kSeparator,
    MenuEntry{123, "A&bout Velmora"},
};

constexpr std::array kEdit{
    MenuEntry{210, "&Undo\tCtrl+Z/Alt+Bksp"},
    kSeparator,
    MenuEntry{211, "Cu&t\tCtrl+X/Shft+Del"},
    MenuEntry{212, "&Copy\tCtrl+C/Ctrl+Ins"},
    MenuEntry{213, "&Paste\tCtrl+V/Shft+Ins"},
    MenuEntry{214, "C&lear"},
    MenuEntry{215, "&Mix Data\tCtrl+M"},
    kSeparator,
    MenuEntry{216, "&Insert Measure...\tIns"},
    MenuEntry{217, "&Delete Measure...\tDel"},
    kSeparator,
    MenuEntry{218, "&Select All\tCtrl+A"},
    MenuEntry{219, "C&hange Filter..."},
    MenuEntry{220, "&Erase Clipboard"},
};

constexpr std::array kChange{
    MenuEntry{310, "&Channel..."},    MenuEntry{311, "&Duration..."},
    MenuEntry{312, "&Velocity..."},   MenuEntry{313, "C&ontinuous..."},
    MenuEntry{314, "Co&nductor..."},  MenuEntry{315, "&Strip Data..."},
    MenuEntry{316, "&Transpose..."},  MenuEntry{317, "&Humanize..."},
    MenuEntry{318, "&Quantize..."},   MenuEntry{319, "&Fit Time..."},
    MenuEntry{320, "&Pitch Bend..."}, MenuEntry{321, "Thi&n Continuous Data..."},
    MenuEntry{322, "Sc&ale Time..."}, MenuEntry{323, "Key Signature..."},
};

constexpr std::array kWindows{
    MenuEntry{411, "&Track Editor\tF1"},
    MenuEntry{413, "&Piano Roll Editor\tF3"},
    kSeparator,
    MenuEntry{414, "&Pitch Bend\tF5"},
    MenuEntry{415, "&Channel Pressure\tF6"},
    MenuEntry{416, "&Key Pressure\tF7"},
    MenuEntry{417, "&Modulation\tF8"},
    MenuEntry{418, "Cont&rollers\tF9"},
    MenuEntry{419, "Pro&gram Change\tF11"},
    MenuEntry{420, "T&empo Map\tF12"},
    kSeparator,
    MenuEntry{421, "&Event Editor\tF4"},
    MenuEntry{422, "&Notation Editor\tF2"},
};

// The open songs follow the last separator (7000 + n).
constexpr std::array kSongs{
    MenuEntry{450, "Song &Play List..."}, kSeparator, MenuEntry{451, "&Open Song Set..."},
    MenuEntry{452, "&Save Song Set..."},  kSeparator,
};

constexpr std::array kLayout{
    MenuEntry{510, "Hide &Grid"},
    MenuEntry{511, "Hide &Markers"},
    MenuEntry{512, "Hide &Devices"},
    kSeparator,
    MenuEntry{514, "Follow &PlayBack"},
    MenuEntry{515, "Multi &Track Record"},
    kSeparator,
    MenuEntry{516, "Zoom &In     +"},
    MenuEntry{517, "Zoom &Out    -"},
    kSeparator,
    MenuEntry{519, "P&lay MCI"},
    MenuEntry{520, "MCI Close All On &Stop"},
};

constexpr std::array kGoodies{
    MenuEntry{610, "&Memory..."},
    MenuEntry{611, "M&arkers..."},
    MenuEntry{612, "Note&pad..."},
    MenuEntry{613, "MC&I Status Log..."},
    MenuEntry{614, "&Transport"},
    MenuEntry{615, "Co&nductor"},
    kSeparator,
    MenuEntry{616, "Syse&x..."},
    MenuEntry{617, "&Keyboard...       Ctrl+K"},
    MenuEntry{618, "MIDI &Setup..."},
    MenuEntry{619, "C&lick Setup..."},
    MenuEntry{620, "&Chase Controllers..."},
    MenuEntry{622, "Record &Filter...  Ctrl+R"},
};

constexpr std::array<MenuDropDown, kMainDropDownCount> kMainMenu{
    MenuDropDown{"&File", kFile},       MenuDropDown{"&Edit", kEdit},
    MenuDropDown{"&Change", kChange},   MenuDropDown{"&Windows", kWindows},
    MenuDropDown{"&Songs", kSongs},     MenuDropDown{"&Layout", kLayout},
    MenuDropDown{"&Goodies", kGoodies},
};

constexpr std::array kNotepadInfo{
    MenuEntry{701, "Track  Info"},
    MenuEntry{702, "Marker Info"},
};
constexpr std::array kNotepadEdit{
    MenuEntry{703, "&Undo\tCtrl+Z/Alt+Bksp "}, MenuEntry{704, "Cu&t\tCtrl+X/Shft+Del  "},
    MenuEntry{705, "&Copy\tCtrl+C/Ctrl+Ins "}, MenuEntry{706, "&Paste\tCtrl+V/Shft+Ins"},
    MenuEntry{707, "C&lear                 "},
};
constexpr std::array kNotepadMenu{
    MenuDropDown{"&Info", kNotepadInfo},
    MenuDropDown{"&Edit", kNotepadEdit},
};

constexpr std::array kMainAccelerators{
    Accelerator{'N', kAccelCtrl, 110}, Accelerator{'O', kAccelCtrl, 111},
    Accelerator{'S', kAccelCtrl, 114}, Accelerator{'E', kAccelCtrl, 122},
    Accelerator{'Z', kAccelCtrl, 210}, Accelerator{kKeyBackspace, kAccelAlt, 210},
    Accelerator{'X', kAccelCtrl, 211}, Accelerator{kKeyDelete, kAccelShift, 211},
    Accelerator{'C', kAccelCtrl, 212}, Accelerator{kKeyInsert, kAccelCtrl, 212},
    Accelerator{'V', kAccelCtrl, 213}, Accelerator{kKeyInsert, kAccelShift, 213},
    Accelerator{'M', kAccelCtrl, 215}, Accelerator{kKeyInsert, 0, 216},
    Accelerator{kKeyDelete, 0, 217},   Accelerator{'A', kAccelCtrl, 218},
    Accelerator{'K', kAccelCtrl, 617}, Accelerator{'R', kAccelCtrl, 622},
    Accelerator{kKeyF1, 0, 411},       Accelerator{kKeyF2, 0, 422},
    Accelerator{kKeyF3, 0, 413},       Accelerator{kKeyF4, 0, 421},
    Accelerator{kKeyF5, 0, 414},       Accelerator{kKeyF6, 0, 415},
    Accelerator{kKeyF7, 0, 416},       Accelerator{kKeyF8, 0, 417},
    Accelerator{kKeyF9, 0, 418},       Accelerator{kKeyF11, 0, 419},
    Accelerator{kKeyF12, 0, 420},      Accelerator{'+', 0, 516},
    Accelerator{'=', 0, 516},          Accelerator{'-', 0, 517},
    Accelerator{'_', 0, 517},
};

constexpr std::array kDesktopAccelerators{
    Accelerator{'Q', kAccelCtrl, 122},
    Accelerator{'S', kAccelCtrl | kAccelShift, 115},
};

constexpr std::array kNotepadAccelerators{
    Accelerator{'Z', kAccelCtrl, 703}, Accelerator{kKeyBackspace, kAccelAlt, 703},
    Accelerator{'X', kAccelCtrl, 704}, Accelerator{kKeyDelete, kAccelShift, 704},
    Accelerator{'C', kAccelCtrl, 705}, Accelerator{kKeyInsert, kAccelCtrl, 705},
    Accelerator{'V', kAccelCtrl, 706}, Accelerator{kKeyInsert, kAccelShift, 706},
};

const MenuEntry* FindIn(std::span<const MenuDropDown> menu, int id, int* dropDown) {
    for (std::size_t d = 0; d < menu.size(); ++d) {
        for (const MenuEntry& entry : menu[d].Entries) {
            if (entry.Id == id && id != kMenuSeparator) {
                if (dropDown) *dropDown = static_cast<int>(d);
                return &entry;
            }
        }
    }
    return nullptr;
}

}  // namespace

std::span<const MenuDropDown> MainMenu() {
    return kMainMenu;
}
std::span<const MenuDropDown> NotepadMenu() {
    return kNotepadMenu;
}

int DropDownOfCommand(int id) {
    int dropDown = -1;
    return FindIn(kMainMenu, id, &dropDown) ? dropDown : -1;
}

bool IsMainMenuCommand(int id) {
    return FindIn(kMainMenu, id, nullptr) != nullptr;
}
bool IsNotepadMenuCommand(int id) {
    return FindIn(kNotepadMenu, id, nullptr) != nullptr;
}

std::string_view CommandText(int id) {
    if (const MenuEntry* e = FindIn(kMainMenu, id, nullptr)) return e->Text;
    if (const MenuEntry* e = FindIn(kNotepadMenu, id, nullptr)) return e->Text;
    return {};
}

std::span<const Accelerator> MainAccelerators() {
    return kMainAccelerators;
}

std::span<const Accelerator> DesktopAccelerators() {
    return kDesktopAccelerators;
}
std::span<const Accelerator> NotepadAccelerators() {
    return kNotepadAccelerators;
}

}  // namespace velmora
