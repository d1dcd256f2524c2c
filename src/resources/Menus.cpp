/*
 * Holds the menu texts and key tables of the main window and the notepad window as compile-time
 * constants, and looks commands up in them. The entry arrays are gathered into drop-downs, the
 * drop-downs into two menus, and the public functions hand these out as spans. Lookups by command
 * number go through FindIn, a linear search that also tells which drop-down matched. Nothing here
 * changes at run time, so no call has to come before another and the spans stay valid while the
 * program runs.
 */
#include "resources/Menus.h"

#include <array>

#include "resources/CommandIds.h"

namespace velmora {

namespace {

// One shared entry serves for the dividing lines. Its number is 0 and its text is empty, which is
// why FindIn has to refuse the number 0.
constexpr MenuEntry kSeparator{kMenuSeparator, {}};

// The shortcuts in these texts are set off with spaces, not with a tab, so code that splits a text
// at "\t" gets the whole string as the label here. The shown keys are plain text: a change to
// kMainAccelerators has to be repeated here by hand.
constexpr std::array kFile{
    MenuEntry{kCmdNew, "&New          Ctrl+N"},
    MenuEntry{kCmdOpen, "&Open...      Ctrl+O"},
    MenuEntry{kCmdClose, "&Close"},
    MenuEntry{kCmdCloseAll, "C&lose All"},
    kSeparator,
    MenuEntry{kCmdSave, "&Save         Ctrl+S"},
    MenuEntry{kCmdSaveAs, "Save &As..."},
    MenuEntry{kCmdExportMusicXml, "&Export MusicXML..."},
    MenuEntry{kCmdRevert, "&Revert to saved"},
    kSeparator,
    MenuEntry{kCmdPreferences, "&Preferences..."},
    kSeparator,
    MenuEntry{kCmdNotationPrintSetup, "&Notation Print Setup..."},
    MenuEntry{kCmdPrintNotation, "&Print Notation..."},
    kSeparator,
    MenuEntry{kCmdExit, "E&xit         Ctrl+E"},
    kSeparator,
    MenuEntry{kCmdAbout, "A&bout Velmora"},
};

// Undo, Cut, Copy and Paste name two key combinations in one text; each combination has its own
// row in kMainAccelerators.
constexpr std::array kEdit{
    MenuEntry{kCmdUndo, "&Undo\tCtrl+Z/Alt+Bksp"},
    kSeparator,
    MenuEntry{kCmdCut, "Cu&t\tCtrl+X/Shft+Del"},
    MenuEntry{kCmdCopy, "&Copy\tCtrl+C/Ctrl+Ins"},
    MenuEntry{kCmdPaste, "&Paste\tCtrl+V/Shft+Ins"},
    MenuEntry{kCmdClear, "C&lear"},
    MenuEntry{kCmdMixData, "&Mix Data\tCtrl+M"},
    kSeparator,
    MenuEntry{kCmdInsertMeasure, "&Insert Measure...\tIns"},
    MenuEntry{kCmdDeleteMeasure, "&Delete Measure...\tDel"},
    kSeparator,
    MenuEntry{kCmdSelectAll, "&Select All\tCtrl+A"},
    MenuEntry{kCmdChangeFilter, "C&hange Filter..."},
    MenuEntry{kCmdEraseClipboard, "&Erase Clipboard"},
};

constexpr std::array kChange{
    MenuEntry{kCmdChangeChannel, "&Channel..."},
    MenuEntry{kCmdChangeDuration, "&Duration..."},
    MenuEntry{kCmdChangeVelocity, "&Velocity..."},
    MenuEntry{kCmdChangeContinuous, "C&ontinuous..."},
    MenuEntry{kCmdChangeConductor, "Co&nductor..."},
    MenuEntry{kCmdStripData, "&Strip Data..."},
    MenuEntry{kCmdTranspose, "&Transpose..."},
    MenuEntry{kCmdHumanize, "&Humanize..."},
    MenuEntry{kCmdQuantize, "&Quantize..."},
    MenuEntry{kCmdFitTime, "&Fit Time..."},
    MenuEntry{kCmdChangePitchBend, "&Pitch Bend..."},
    MenuEntry{kCmdThinContinuous, "Thi&n Continuous Data..."},
    MenuEntry{kCmdScaleTime, "Sc&ale Time..."},
    MenuEntry{kCmdKeySignature, "Key Signature..."},
};

// The items stand in display order, not in order of number: 421 and 422 come last although their
// keys are F4 and F2. The seven graph commands do run in sequence, 414 to 420, as the graph number
// is the command less kCmdFirstGraph.
constexpr std::array kWindows{
    MenuEntry{kCmdTrackEditor, "&Track Editor\tF1"},
    MenuEntry{kCmdPianoRoll, "&Piano Roll Editor\tF3"},
    kSeparator,
    MenuEntry{kCmdPitchBendGraph, "&Pitch Bend\tF5"},
    MenuEntry{kCmdChannelPressureGraph, "&Channel Pressure\tF6"},
    MenuEntry{kCmdKeyPressureGraph, "&Key Pressure\tF7"},
    MenuEntry{kCmdModulationGraph, "&Modulation\tF8"},
    MenuEntry{kCmdControllersGraph, "Cont&rollers\tF9"},
    MenuEntry{kCmdProgramChangeGraph, "Pro&gram Change\tF11"},
    MenuEntry{kCmdTempoMapGraph, "T&empo Map\tF12"},
    kSeparator,
    MenuEntry{kCmdEventEditor, "&Event Editor\tF4"},
    MenuEntry{kCmdNotationEditor, "&Notation Editor\tF2"},
};

// The open songs follow the last separator (7000 + n).
constexpr std::array kSongs{
    MenuEntry{kCmdSongPlayList, "Song &Play List..."},
    kSeparator,
    MenuEntry{kCmdOpenSongSet, "&Open Song Set..."},
    MenuEntry{kCmdSaveSongSet, "&Save Song Set..."},
    kSeparator,
};

constexpr std::array kLayout{
    MenuEntry{kCmdHideGrid, "Hide &Grid"},
    MenuEntry{kCmdHideMarkers, "Hide &Markers"},
    MenuEntry{kCmdHideDevices, "Hide &Devices"},
    kSeparator,
    MenuEntry{kCmdFollowPlayback, "Follow &PlayBack"},
    MenuEntry{kCmdMultiTrackRecord, "Multi &Track Record"},
    kSeparator,
    MenuEntry{kCmdZoomIn, "Zoom &In     +"},
    MenuEntry{kCmdZoomOut, "Zoom &Out    -"},
    kSeparator,
    MenuEntry{kCmdPlayMci, "P&lay MCI"},
    MenuEntry{kCmdMciCloseAllOnStop, "MCI Close All On &Stop"},
};

// Command 621 has no entry here, so DropDownOfCommand(621) gives -1 and CommandText(621) is empty.
constexpr std::array kGoodies{
    MenuEntry{kCmdMemory, "&Memory..."},
    MenuEntry{kCmdMarkers, "M&arkers..."},
    MenuEntry{kCmdNotepad, "Note&pad..."},
    MenuEntry{kCmdMciStatusLog, "MC&I Status Log..."},
    MenuEntry{kCmdTransport, "&Transport"},
    MenuEntry{kCmdConductorWindow, "Co&nductor"},
    kSeparator,
    MenuEntry{kCmdSysex, "Syse&x..."},
    MenuEntry{kCmdKeyboard, "&Keyboard...       Ctrl+K"},
    MenuEntry{kCmdMidiSetup, "MIDI &Setup..."},
    MenuEntry{kCmdClickSetup, "C&lick Setup..."},
    MenuEntry{kCmdChaseControllers, "&Chase Controllers..."},
    MenuEntry{kCmdRecordFilter, "Record &Filter...  Ctrl+R"},
};

// The order must match the enum MainDropDown, because the position in this array is the index
// DropDownOfCommand returns. The array size catches a drop-down too many at compile time, but one
// too few would still compile and leave an empty drop-down at the end.
constexpr std::array<MenuDropDown, kMainDropDownCount> kMainMenu{
    MenuDropDown{"&File", kFile},       MenuDropDown{"&Edit", kEdit},
    MenuDropDown{"&Change", kChange},   MenuDropDown{"&Windows", kWindows},
    MenuDropDown{"&Songs", kSongs},     MenuDropDown{"&Layout", kLayout},
    MenuDropDown{"&Goodies", kGoodies},
};

constexpr std::array kNotepadInfo{
    MenuEntry{kCmdTrackInfo, "Track  Info"},
    MenuEntry{kCmdMarkerInfo, "Marker Info"},
};
// The captions match those of the main Edit menu, but the numbers are the notepad's own, 703 to
// 707, so the two windows' commands stay apart. The trailing spaces are part of the texts and
// CommandText returns them too.
constexpr std::array kNotepadEdit{
    MenuEntry{kCmdNotepadUndo, "&Undo\tCtrl+Z/Alt+Bksp "},
    MenuEntry{kCmdNotepadCut, "Cu&t\tCtrl+X/Shft+Del  "},
    MenuEntry{kCmdNotepadCopy, "&Copy\tCtrl+C/Ctrl+Ins "},
    MenuEntry{kCmdNotepadPaste, "&Paste\tCtrl+V/Shft+Ins"},
    MenuEntry{kCmdNotepadClear, "C&lear                 "},
};
constexpr std::array kNotepadMenu{
    MenuDropDown{"&Info", kNotepadInfo},
    MenuDropDown{"&Edit", kNotepadEdit},
};

// A key may occur in several rows, told apart by the modifiers: Insert alone inserts a measure,
// with Ctrl it copies and with Shift it pastes. A command may also have several rows, as Zoom In
// has for '+' and '=', which share a key on many keyboards, so zooming works with or without
// Shift. F10 has no row.
constexpr std::array kMainAccelerators{
    Accelerator{'N', kAccelCtrl, kCmdNew},
    Accelerator{'O', kAccelCtrl, kCmdOpen},
    Accelerator{'S', kAccelCtrl, kCmdSave},
    Accelerator{'E', kAccelCtrl, kCmdExit},
    Accelerator{'Z', kAccelCtrl, kCmdUndo},
    Accelerator{kKeyBackspace, kAccelAlt, kCmdUndo},
    Accelerator{'X', kAccelCtrl, kCmdCut},
    Accelerator{kKeyDelete, kAccelShift, kCmdCut},
    Accelerator{'C', kAccelCtrl, kCmdCopy},
    Accelerator{kKeyInsert, kAccelCtrl, kCmdCopy},
    Accelerator{'V', kAccelCtrl, kCmdPaste},
    Accelerator{kKeyInsert, kAccelShift, kCmdPaste},
    Accelerator{'M', kAccelCtrl, kCmdMixData},
    Accelerator{kKeyInsert, 0, kCmdInsertMeasure},
    Accelerator{kKeyDelete, 0, kCmdDeleteMeasure},
    Accelerator{'A', kAccelCtrl, kCmdSelectAll},
    Accelerator{'K', kAccelCtrl, kCmdKeyboard},
    Accelerator{'R', kAccelCtrl, kCmdRecordFilter},
    Accelerator{kKeyF1, 0, kCmdTrackEditor},
    Accelerator{kKeyF2, 0, kCmdNotationEditor},
    Accelerator{kKeyF3, 0, kCmdPianoRoll},
    Accelerator{kKeyF4, 0, kCmdEventEditor},
    Accelerator{kKeyF5, 0, kCmdPitchBendGraph},
    Accelerator{kKeyF6, 0, kCmdChannelPressureGraph},
    Accelerator{kKeyF7, 0, kCmdKeyPressureGraph},
    Accelerator{kKeyF8, 0, kCmdModulationGraph},
    Accelerator{kKeyF9, 0, kCmdControllersGraph},
    Accelerator{kKeyF11, 0, kCmdProgramChangeGraph},
    Accelerator{kKeyF12, 0, kCmdTempoMapGraph},
    Accelerator{'+', 0, kCmdZoomIn},
    Accelerator{'=', 0, kCmdZoomIn},
    Accelerator{'-', 0, kCmdZoomOut},
    Accelerator{'_', 0, kCmdZoomOut},
};

// Ctrl+Shift+S has the modifiers 1 | 2 = 3, which keeps it distinct from the Ctrl+S row of the
// main table, where they are 1. Ctrl+Q is a second key for Exit beside Ctrl+E, and the menu text
// does not show it.
constexpr std::array kDesktopAccelerators{
    Accelerator{'Q', kAccelCtrl, kCmdExit},
    Accelerator{'S', kAccelCtrl | kAccelShift, kCmdSaveAs},
};

// These are the same combinations the main table uses for undo, cut, copy and paste, bound to the
// notepad's numbers. Which command a key gives therefore depends on the table consulted.
constexpr std::array kNotepadAccelerators{
    Accelerator{'Z', kAccelCtrl, kCmdNotepadUndo},
    Accelerator{kKeyBackspace, kAccelAlt, kCmdNotepadUndo},
    Accelerator{'X', kAccelCtrl, kCmdNotepadCut},
    Accelerator{kKeyDelete, kAccelShift, kCmdNotepadCut},
    Accelerator{'C', kAccelCtrl, kCmdNotepadCopy},
    Accelerator{kKeyInsert, kAccelCtrl, kCmdNotepadCopy},
    Accelerator{'V', kAccelCtrl, kCmdNotepadPaste},
    Accelerator{kKeyInsert, kAccelShift, kCmdNotepadPaste},
};

// Returns the first entry with that number, or null. dropDown may be null when the caller has no
// use for the index, and it is left untouched when nothing is found.
const MenuEntry* FindIn(std::span<const MenuDropDown> menu, int id, int* dropDown) {
    for (std::size_t d = 0; d < menu.size(); ++d) {
        for (const MenuEntry& entry : menu[d].Entries) {
            // Without the second test a search for 0 would succeed on the first separator of the
            // File menu.
            if (entry.Id == id && id != kMenuSeparator) {
                if (dropDown) *dropDown = static_cast<int>(d);
                // The address is that of the entry in the constant table, reached through the
                // span, so it outlives the call.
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

// The search runs before dropDown is read, so a hit returns the index just stored. For example,
// 516 (Zoom In) is found in the sixth drop-down and gives 5, kLayoutMenu; the notepad's 703 gives
// -1.
int DropDownOfCommand(int id) {
    int dropDown = -1;
    return FindIn(kMainMenu, id, &dropDown) ? dropDown : -1;
}

// The items of the open songs are not in the constant table, so their numbers give false, as does
// the separator number 0.
bool IsMainMenuCommand(int id) {
    return FindIn(kMainMenu, id, nullptr) != nullptr;
}
bool IsNotepadMenuCommand(int id) {
    return FindIn(kNotepadMenu, id, nullptr) != nullptr;
}

// The two menus share no command number, so the order of the searches does not affect the result.
// The text comes back as stored, with its "&" and any "\t" and shortcut, and the caller must strip
// these if it wants a bare name.
std::string_view CommandText(int id) {
    if (const MenuEntry* e = FindIn(kMainMenu, id, nullptr)) return e->Text;
    if (const MenuEntry* e = FindIn(kNotepadMenu, id, nullptr)) return e->Text;
    return {};
}

std::span<const Accelerator> MainAccelerators() {
    return kMainAccelerators;
}

// Kept apart from MainAccelerators, so a window that should answer to both sets has to consult
// both tables.
std::span<const Accelerator> DesktopAccelerators() {
    return kDesktopAccelerators;
}
std::span<const Accelerator> NotepadAccelerators() {
    return kNotepadAccelerators;
}

}  // namespace velmora
