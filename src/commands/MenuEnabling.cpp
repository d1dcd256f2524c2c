/*
 * Layers writes on the caller's map, a later write overriding an earlier one. First come the rules
 * for the focused window and its selection, then the switch for the opened drop-down, and last the
 * pass that greys commands during playback. The map outlives the call, so an item that no branch
 * writes keeps the state it had from an earlier drop-down. A new rule therefore has to be placed
 * by what must win over it, and usually needs a branch for both on and off.
 */
#include "commands/MenuEnabling.h"

#include <initializer_list>

#include "resources/CommandIds.h"
#include "resources/Menus.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "resources/WindowKinds.h"

namespace velmora {

namespace {

// Indexing the map creates a missing entry as enabled, unchecked and without text, so an id need
// not be present beforehand.
void Set(MenuStates& states, std::initializer_list<int> ids, bool enabled) {
    for (int id : ids) states[id].Enabled = enabled;
}

// The measure, selection and clipboard rules run only for these kinds. With another window in
// focus those items are left as they were.
bool IsSongView(int kind) {
    return kind == kEventEditor || kind == kTrackEditor || kind == kPianoRoll ||
           kind == kGraphWindow || kind == kTransportWindow || kind == kNotationEditor;
}

bool IsGraphicEditor(int kind) {
    return kind == kPianoRoll || kind == kGraphWindow || kind == kNotationEditor;
}

// The text names what a click will do, so something shown reads as hide. The two texts are joined
// with nothing between them.
std::string HideOrShow(bool shown, int what) {
    return std::string(LoadText(shown ? kTextHide : kTextShow)) + std::string(LoadText(what));
}

}  // namespace

// The range test takes in every number from kCmdNew to kCmdPreferences, so a command given a
// number between them is greyed during playback too.
bool GreyedWhilePlaying(int command) {
    return (command >= kCmdNew && command <= kCmdPreferences) || command == kCmdInsertMeasure ||
           command == kCmdDeleteMeasure || command == kCmdOpenSongSet ||
           command == kCmdSaveSongSet || command == kCmdSysex || command == kCmdMidiSetup ||
           command == kCmdGoodies621 || command == kCmdRecordFilter;
}

void EnableMenus(int dropDown, bool isSystemMenu, const MenuContext& c, MenuStates& states) {
    if (isSystemMenu) return;
    states[kCmdSelectAll].Enabled = true;
    if (c.ActiveKind == kMarkersWindow && c.SelectionExists) states[kCmdFitTime].Enabled = true;
    if (IsSongView(c.ActiveKind)) {
        if (!c.Playing) states[kCmdInsertMeasure].Enabled = true;
        if (c.SongHasMeasures) {
            states[kCmdSelectAll].Enabled = true;
            if (!c.Playing) states[kCmdDeleteMeasure].Enabled = true;
        }
        // A range of markers only turns on Fit Time. It skips both selection branches below, so
        // Cut, Copy, Paste and the data changes stay as last set.
        if (c.SelectionExists && c.SelectionFromMarkers) {
            states[kCmdFitTime].Enabled = true;
        } else if (c.SelectionExists) {
            if (dropDown == kEditMenu) {
                // During playback this rule still allows a cut over tracks 0 to 62, but not one
                // that reaches track 63.
                states[kCmdCut].Enabled =
                    !c.Playing || (c.SelectionFirstTrack >= 0 && c.SelectionLastTrack < 63);
                Set(states, {kCmdCopy, kCmdClear}, true);
                // With a selection, pasting needs both sides to fit: the selection made in the
                // event editor, and the clipboard filled there or marked 255.
                const bool paste =
                    c.ClipboardHasData && c.SelectionKind == kEventEditor &&
                    (c.ClipboardKind == kEventEditor || c.ClipboardKind == kClipboardAnyKind);
                Set(states, {kCmdPaste, kCmdMixData}, paste);
            }
            if (dropDown == kChangeMenu) {
                Set(states,
                    {kCmdChangeDuration, kCmdChangeVelocity, kCmdTranspose, kCmdQuantize,
                     kCmdStripData, kCmdChangePitchBend, kCmdThinContinuous, kCmdScaleTime,
                     kCmdChangeContinuous, kCmdHumanize},
                    true);
                states[kCmdChangeChannel].Enabled = !c.Recording;
            }
        } else {
            if (dropDown == kEditMenu) {
                Set(states, {kCmdCut, kCmdCopy, kCmdClear}, false);
                // Without a selection, SelectionKind is still compared with the clipboard. Track
                // editor data fits the piano roll and the notation editor, but piano roll data
                // does not fit the track editor: the kinds differ and the exception works one way
                // only.
                const bool mismatch =
                    c.ClipboardKind != c.SelectionKind && c.ClipboardKind != kClipboardAnyKind &&
                    !(c.ClipboardKind == kTrackEditor &&
                      (c.SelectionKind == kPianoRoll || c.SelectionKind == kNotationEditor));
                Set(states, {kCmdPaste, kCmdMixData}, !(!c.ClipboardHasData || mismatch));
            }
            if (dropDown == kChangeMenu)
                Set(states,
                    {kCmdChangeDuration, kCmdChangeVelocity, kCmdTranspose, kCmdQuantize,
                     kCmdStripData, kCmdChangePitchBend, kCmdThinContinuous, kCmdScaleTime,
                     kCmdChangeChannel, kCmdChangeContinuous, kCmdHumanize, kCmdFitTime},
                    false);
        }
    }
    // This runs whatever window has the focus and after the rules above, so for the same item its
    // value wins.
    switch (dropDown) {
        case kFileMenu:
            if (c.Recording) {
                Set(states,
                    {kCmdNew, kCmdOpen, kCmdClose, kCmdCloseAll, kCmdSave, kCmdSaveAs,
                     kCmdExportMusicXml, kCmdRevert, kCmdExit},
                    false);
            } else {
                // The export only reads the song: it is there while the song plays.
                Set(states,
                    {kCmdNew, kCmdOpen, kCmdClose, kCmdCloseAll, kCmdSaveAs, kCmdExportMusicXml,
                     kCmdExit},
                    true);
                // A modified song that has no file yet gets neither of these; Save As above is its
                // way to disk.
                Set(states, {kCmdSave, kCmdRevert}, c.SongModified && c.SongHasFile);
            }
            // Built from the loaded text at each opening, so titles do not pile up behind one
            // another.
            states[kCmdClose].Text = std::string(LoadText(kTextClose)) + c.SongTitle;
            break;
        case kEditMenu:
            if (!c.UndoText.empty()) states[kCmdUndo].Text = c.UndoText;
            states[kCmdUndo].Enabled = c.UndoPending;
            break;
        case kChangeMenu:
            if (c.Recording) {
                Set(states, {kCmdChangeConductor, kCmdFitTime}, false);
            } else {
                states[kCmdChangeConductor].Enabled = true;
                // This reaches selections in any window kind, including those outside IsSongView.
                if (c.SelectionExists) states[kCmdFitTime].Enabled = true;
            }
            break;
        case kLayoutMenu:
            states[kCmdMultiTrackRecord].Checked = c.MultiTrackRecord;
            states[kCmdFollowPlayback].Checked = c.FollowPlayback;
            states[kCmdPlayMci].Checked = c.PlayMci;
            states[kCmdMciCloseAllOnStop].Checked = c.MciCloseAllOnStop;
            // Zoom counts clocks per pixel, so zooming in lowers it and ends at 1, while zooming
            // out ends at 24. ZoomJustMadeFiner holds Zoom Out off even below that end, for
            // example at 8.
            states[kCmdZoomIn].Enabled = IsGraphicEditor(c.ActiveKind) && c.Zoom > 1;
            states[kCmdZoomOut].Enabled =
                IsGraphicEditor(c.ActiveKind) && c.Zoom < 24 && !c.ZoomJustMadeFiner;
            states[kCmdHideGrid].Text = HideOrShow(c.GridShown, kTextGrid);
            states[kCmdHideMarkers].Text = HideOrShow(c.MarkersShown, kTextMarkers);
            states[kCmdHideDevices].Text = HideOrShow(c.DevicesShown, kTextDeviceNames);
            break;
        case kSongsMenu:
            states[kCmdSongPlayList].Checked = c.PlayListOpen;
            break;
        case kGoodiesMenu:
            Set(states, {kCmdSysex, kCmdMidiSetup}, !c.Recording);
            break;
        default:
            break;
    }
    // What the engine plays from is neither replaced nor freed while it runs.
    if (c.Playing) {
        // Must follow the switch, which has just turned on Open and others if the song plays
        // without recording. It covers the whole map, not just the opened drop-down, but sees only
        // ids that already have an entry.
        for (auto& [id, state] : states) {
            if (GreyedWhilePlaying(id)) state.Enabled = false;
        }
        // Indexing adds the entries the loop above could not see, so these are greyed even before
        // their drop-down was first opened.
        for (int id : {kCmdNew, kCmdOpen, kCmdClose, kCmdCloseAll, kCmdSave, kCmdSaveAs, kCmdRevert,
                       kCmdPreferences, kCmdInsertMeasure, kCmdDeleteMeasure, kCmdOpenSongSet,
                       kCmdSaveSongSet, kCmdSysex, kCmdMidiSetup, kCmdRecordFilter})
            states[id].Enabled = false;
    }
}

}  // namespace velmora
