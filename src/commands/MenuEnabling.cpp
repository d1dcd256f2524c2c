#include "commands/MenuEnabling.h"

#include <initializer_list>

#include "resources/Menus.h"
#include "resources/StringTable.h"

namespace velmora {

namespace {

// Window kinds as the rules name them.
constexpr int kTrackEditorKind = 1;
constexpr int kEventEditorKind = 2;
constexpr int kPianoRollKind = 3;
constexpr int kTransportKind = 4;
constexpr int kMarkersKind = 7;
constexpr int kGraphKind = 8;
constexpr int kNotationKind = 11;

constexpr int kTextClose = 430;
constexpr int kTextHide = 632;
constexpr int kTextShow = 633;
constexpr int kTextDeviceNames = 635;
constexpr int kTextMarkers = 636;
constexpr int kTextGrid = 637;

void Set(MenuStates& states, std::initializer_list<int> ids, bool enabled) {
    for (int id : ids) states[id].Enabled = enabled;
}

bool IsSongView(int kind) {
    return kind == kEventEditorKind || kind == kTrackEditorKind || kind == kPianoRollKind ||
           kind == kGraphKind || kind == kTransportKind || kind == kNotationKind;
}

bool IsGraphicEditor(int kind) {
    return kind == kPianoRollKind || kind == kGraphKind || kind == kNotationKind;
}

std::string HideOrShow(bool shown, int what) {
    return std::string(LoadText(shown ? kTextHide : kTextShow)) + std::string(LoadText(what));
}

}  // namespace

bool GreyedWhilePlaying(int command) {
    return (command >= 110 && command <= 119) || command == 216 || command == 217 ||
           command == 451 || command == 452 || command == 616 || command == 618 || command == 621 ||
           command == 622;
}

void EnableMenus(int dropDown, bool isSystemMenu, const MenuContext& c, MenuStates& states) {
    if (isSystemMenu) return;
    states[218].Enabled = true;
    if (c.ActiveKind == kMarkersKind && c.SelectionExists) states[319].Enabled = true;
    if (IsSongView(c.ActiveKind)) {
        if (!c.Playing) states[216].Enabled = true;
        if (c.SongHasMeasures) {
            states[218].Enabled = true;
            if (!c.Playing) states[217].Enabled = true;
        }
        if (c.SelectionExists && c.SelectionKind == kMarkersKind) {
            states[319].Enabled = true;
        } else if (c.SelectionExists) {
            if (dropDown == kEditMenu) {
                states[211].Enabled =
                    !c.Playing || (c.SelectionFirstTrack >= 0 && c.SelectionLastTrack < 63);
                Set(states, {212, 214}, true);
                const bool paste =
                    c.ClipboardHasData && c.SelectionKind == kEventEditorKind &&
                    (c.ClipboardKind == kEventEditorKind || c.ClipboardKind == kClipboardAnyKind);
                Set(states, {213, 215}, paste);
            }
            if (dropDown == kChangeMenu) {
                Set(states, {311, 312, 316, 318, 315, 320, 321, 322, 313, 317}, true);
                states[310].Enabled = !c.Recording;
            }
        } else {
            if (dropDown == kEditMenu) {
                Set(states, {211, 212, 214}, false);
                const bool mismatch =
                    c.ClipboardKind != c.SelectionKind && c.ClipboardKind != kClipboardAnyKind &&
                    !(c.ClipboardKind == kTrackEditorKind &&
                      (c.SelectionKind == kPianoRollKind || c.SelectionKind == kNotationKind));
                Set(states, {213, 215}, !(!c.ClipboardHasData || mismatch));
            }
            if (dropDown == kChangeMenu)
                Set(states, {311, 312, 316, 318, 315, 320, 321, 322, 310, 313, 317, 319}, false);
        }
    }
    switch (dropDown) {
        case kFileMenu:
            if (c.Recording) {
                Set(states, {110, 111, 112, 113, 114, 115, 116, 122}, false);
            } else {
                Set(states, {110, 111, 112, 113, 115, 122}, true);
                Set(states, {114, 116}, c.SongModified && c.SongHasFile);
            }
            states[112].Text = std::string(LoadText(kTextClose)) + c.SongTitle;
            break;
        case kEditMenu:
            if (!c.UndoText.empty()) states[210].Text = c.UndoText;
            states[210].Enabled = c.UndoPending;
            break;
        case kChangeMenu:
            if (c.Recording) {
                Set(states, {314, 319}, false);
            } else {
                states[314].Enabled = true;
                if (c.SelectionExists) states[319].Enabled = true;
            }
            break;
        case kLayoutMenu:
            states[515].Checked = c.MultiTrackRecord;
            states[514].Checked = c.FollowPlayback;
            states[519].Checked = c.PlayMci;
            states[520].Checked = c.MciCloseAllOnStop;
            states[516].Enabled = IsGraphicEditor(c.ActiveKind) && c.Zoom > 1;
            states[517].Enabled =
                IsGraphicEditor(c.ActiveKind) && c.Zoom < 24 && !c.ZoomJustMadeFiner;
            states[510].Text = HideOrShow(c.GridShown, kTextGrid);
            states[511].Text = HideOrShow(c.MarkersShown, kTextMarkers);
            states[512].Text = HideOrShow(c.DevicesShown, kTextDeviceNames);
            break;
        case kGoodiesMenu:
            Set(states, {616, 618}, !c.Recording);
            break;
        default:
            break;
    }
    // What the engine plays from is neither replaced nor freed while it runs.
    if (c.Playing) {
        for (auto& [id, state] : states) {
            if (GreyedWhilePlaying(id)) state.Enabled = false;
        }
        for (int id : {110, 111, 112, 113, 114, 115, 116, 119, 216, 217, 451, 452, 616, 618, 622})
            states[id].Enabled = false;
    }
}

}  // namespace velmora
