/*
 * Wires the Edit menu to the song code. InstallEditCommands first fills the shared edit hooks,
 * through which edits put their questions to the user and report a changed Undo item, then
 * registers a routine for each command, mostly with a test that tells whether the command is
 * available. The measure commands run in two steps: a dialog or its replacement yields a choice,
 * and that choice is handed to the insert or delete. Nothing here holds song data; slot, selection
 * and clipboard are looked up afresh at every call.
 */
#include "shell/EditCommands.h"

#include "commands/CommandTable.h"
#include "files/SongSlots.h"
#include "resources/CommandIds.h"
#include "resources/Menus.h"
#include "shell/EditDialogs.h"
#include "shell/KindView.h"
#include "shell/MenuBar.h"
#include "shell/WindowRedraw.h"
#include "shell/Windows.h"
#include "song/Clipboard.h"
#include "song/CopyOrCut.h"
#include "song/EditHooks.h"
#include "song/MeasureEdits.h"
#include "song/MemoryFigures.h"
#include "song/Paste.h"
#include "song/SharedBlocks.h"
#include "song/Undo.h"

namespace velmora {
namespace {

// Kept inside a function so that it is constructed on first use, whichever source file asks first.
MeasureDialogRunner& Runner() {
    static MeasureDialogRunner runner;
    return runner;
}

// Adapts a routine without arguments to the table's form, dropping the int the table passes.
void Routine(int command, std::function<void()> run, std::function<bool()> available = {}) {
    SetCommandRoutine(command,
                      CommandRoutine{[run = std::move(run)](int) { run(); }, std::move(available)});
}

bool SongOpen() {
    return CurrentSlot() != nullptr;
}

bool HasSelection() {
    return SongOpen() && CurrentSelection().HasSelection;
}

// Without a selection the cleared selection stands in, so the dialog still gets a starting
// measure. With M1 = 5, a count of 2 and one track 3 chosen, the call is InsertMeasures(5, 2, 3);
// without the one-track choice the last argument is kAllTracks.
void MeasureCommand(bool insert) {
    const SelectionState& state = CurrentSelection();
    const Selection s = state.HasSelection ? state.EditSelection : kClearedSelection;
    const std::optional<MeasureDialogChoice> choice =
        Runner() ? Runner()(insert, s) : RunMeasureDialog(KindWidget(kMainWindow), insert, s);
    if (!choice) return;
    const int track = choice->OneTrack ? choice->Track : kAllTracks;
    if (insert)
        InsertMeasures(s.M1, choice->Count, track);
    else
        DeleteMeasures(s.M1, choice->Count, track);
}

void InstallEditHooks() {
    EditHooks& h = CurrentEditHooks();
    h.AskOkCancel = [](const std::string& caption, const std::string& text) {
        // With no one to ask, the answer counts as OK and the edit goes ahead.
        SongQuestions* questions = CurrentSongQuestions();
        return questions == nullptr || questions->AskOkCancel(caption, text);
    };
    h.AskLockWarning = [] { return RunLockWarning(KindWidget(kMainWindow)); };
    h.AskPastePosition = [](SongPosition offered) {
        return RunPasteAtDialog(KindWidget(kMainWindow), offered);
    };
    InstallWindowRedraw();
    h.UndoItemChanged = [] { UpdateDropDown(kEditMenu); };
    SetCopyBytesSource(&EditCopyBytes);
}

}  // namespace

void SetMeasureDialogRunner(MeasureDialogRunner runner) {
    Runner() = std::move(runner);
}

void InstallEditCommands() {
    InstallEditHooks();
    Routine(
        kCmdUndo, [] { UndoRedo(); }, [] { return SongOpen() && UndoItemEnabled(); });
    Routine(
        kCmdCut, [] { CopyOrCut(CutKind::Cut); }, HasSelection);
    Routine(
        kCmdCopy, [] { CopyOrCut(CutKind::Copy); }, HasSelection);
    Routine(
        kCmdClear, [] { CopyOrCut(CutKind::Clear); }, HasSelection);
    Routine(
        kCmdPaste, [] { Paste(PasteMode::Replace); },
        [] { return SongOpen() && TheClipboard().ClipFull; });
    Routine(
        kCmdMixData, [] { Paste(PasteMode::Mix); },
        [] { return SongOpen() && TheClipboard().ClipFull; });
    Routine(
        kCmdInsertMeasure, [] { MeasureCommand(true); }, SongOpen);
    // Delete, while the Notepad is the active window, clears its selection instead.
    Routine(
        kCmdDeleteMeasure,
        [] {
            // Tested when the command runs, because the same command serves both the song and the
            // Notepad.
            if (ActiveKind() == kNotepadWindow) {
                if (KindView* notepad = KindViewOf(kNotepadWindow))
                    notepad->Command(kCmdDeleteMeasure);
                // Leaves even when the Notepad has no view, so that a delete meant for the Notepad
                // does not reach the song's measures.
                return;
            }
            MeasureCommand(false);
        },
        [] { return SongOpen() || ActiveKind() == kNotepadWindow; });
    Routine(kCmdEraseClipboard, [] { EraseClipboard(); });
}

}  // namespace velmora
