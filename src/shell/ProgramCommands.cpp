/*
 * Fills the command table with the routines of the program's file and window commands and calls
 * the installers of the other groups. Each routine is a small lambda that runs when its command is
 * given, some with a second one that tells whether the command is available. The lambdas look up
 * windows, songs and hooks at that moment, so these need not exist at installation.
 * InstallProgramCommands is the entry point and clears the table before anything is added.
 */
#include "shell/ProgramCommands.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QWidget>

#include "commands/CommandTable.h"
#include "editors/EditorZoom.h"
#include "files/FileCommands.h"
#include "files/SongSlots.h"
#include "notation/ExportMusicXml.h"
#include "notation/PrintSettings.h"
#include "notation/Score.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "shell/ChangeCommands.h"
#include "shell/EditCommands.h"
#include "shell/ErrorBox.h"
#include "shell/GraphChoice.h"
#include "shell/MainWindow.h"
#include "shell/MciCommands.h"
#include "shell/NotepadWindow.h"
#include "shell/PlayListWindow.h"
#include "shell/ProgramPreferences.h"
#include "shell/SetupCommands.h"
#include "shell/ShellCalls.h"
#include "shell/Startup.h"
#include "shell/SysexWindow.h"
#include "shell/Windows.h"

namespace velmora {

namespace {

constexpr int kEditorWindows[] = {kTrackEditor, kEventEditor, kPianoRoll, kGraphWindow,
                                  kNotationEditor};

// The record must say open and the widget must exist and be visible, since a closed window may
// merely be hidden.
bool KindShown(int kind) {
    const QWidget* w = KindWidget(kind);
    return ProgramWindows().Record(kind).Open && w && w->isVisible();
}

// One visible editor of the five is enough to leave the windows as they are.
void OpenTrackEditorIfNoEditor() {
    for (int kind : kEditorWindows) {
        if (KindShown(kind)) return;
    }
    BringKindToFront(ProgramWindows().Record(kTrackEditor));
}

void RedrawMemoryAndMarkers() {
    InvalidateKind(kMemoryWindow, InvalidateHow::Client);
    InvalidateKind(kMarkersWindow, InvalidateHow::Client);
}

// Closes the window when its item is checked, else opens it and brings it forward.
void ToggleKind(int kind) {
    // The same test decides both ways, so a window that exists but is hidden is opened, not
    // closed.
    if (KindShown(kind)) {
        if (QWidget* w = KindWidget(kind)) w->close();
    } else {
        BringKindToFront(ProgramWindows().Record(kind));
    }
}

void ShowKindInFront(int kind) {
    BringKindToFront(ProgramWindows().Record(kind));
}

// Adapts a routine without parameters to the table's form, which passes an int that is dropped
// here. Without the last argument the availability function stays empty.
void Routine(int command, std::function<void()> run, std::function<bool()> available = {}) {
    SetCommandRoutine(command,
                      CommandRoutine{[run = std::move(run)](int) { run(); }, std::move(available)});
}

void InstallFileCommands() {
    Routine(kCmdNew, [] {
        if (NewSong()) OpenTrackEditorIfNoEditor();
    });
    Routine(kCmdOpen, [] {
        // The score's header follows a song opened, not a dialog cancelled.
        if (OpenFileDialog()) ProgramPrintSettings().HeaderTextsNeedFilling = true;
        // Looks at the current song, not at the dialog's result, so after a cancel it still
        // applies to a song that already has a file.
        if (CurrentSlot() && CurrentSlot()->HasFile) OpenTrackEditorIfNoEditor();
        RedrawMemoryAndMarkers();
    });
    Routine(kCmdClose, [] { CloseCurrentSong(); });
    Routine(kCmdCloseAll, [] { CloseAllSongs(AfterCloseAll::NewSong); });
    Routine(kCmdSave, [] { SaveSong(); });
    Routine(kCmdSaveAs, [] { SaveSongAs(); });
    // The score as the Notation Editor shows it.
    Routine(kCmdExportMusicXml, [] {
        // The hook may be unset; then the default of a fresh NotationSettings is used.
        const auto& transcribe = Calls().NotationTranscribeValue;
        ExportMusicXml(transcribe ? transcribe() : NotationSettings{}.TranscribeValue);
    });
    Routine(kCmdRevert, [] {
        RevertSong();
        RedrawMemoryAndMarkers();
    });
    Routine(kCmdPreferences, [] {
        const QString text = QString::fromUtf8(std::string(LoadText(kTextSavePreferences)).c_str());
        if (QMessageBox::question(KindWidget(kMainWindow), QApplication::applicationDisplayName(),
                                  text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        // The changes are made in a copy that replaces the program's preferences only after the
        // file was written. If writing fails, those in memory stay as they were.
        PreferencesImage image = ProgramPreferences();
        CapturePreferences(image);
        if (WritePreferences(PreferencesPath(), image)) {
            ProgramPreferences() = image;
            SavePortNames();
        } else
            ShowMessage(kTextPreferencesWriteError);
    });
    Routine(kCmdExit, [] {
        // Queued so that the main window closes after this routine has returned, not in the middle
        // of it.
        if (QWidget* main = KindWidget(kMainWindow))
            QMetaObject::invokeMethod(main, &QWidget::close, Qt::QueuedConnection);
    });
    Routine(
        kCmdAbout,
        [] {
            if (Calls().ShowAboutBox) Calls().ShowAboutBox();
            InvalidateKind(kMemoryWindow, InvalidateHow::Client);
        },
        [] { return static_cast<bool>(Calls().ShowAboutBox); });
}

void InstallWindowCommands() {
    // Asked each time availability is checked, so the Notation Editor follows the font's state at
    // that moment and not at installation.
    const auto notationFont = [] { return StartState().NotationFontPresent; };
    Routine(kCmdTrackEditor, [] { ToggleKind(kTrackEditor); });
    Routine(kCmdPianoRoll, [] { ToggleKind(kPianoRoll); });
    for (int command = kCmdFirstGraph; command <= kCmdLastGraph; ++command) {
        // The number is captured by value because the loop variable has moved on and is gone when
        // the command runs.
        Routine(command, [command] {
            ChooseGraphKind(GraphKindOfCommand(command));
            ShowKindInFront(kGraphWindow);
        });
    }
    // The zoom of the graphic editors: every one of them is drawn again at the new scale.
    for (const bool finer : {true, false}) {
        // One pass installs zooming in, the other zooming out; both share the redraw and the
        // availability test.
        Routine(
            finer ? kCmdZoomIn : kCmdZoomOut,
            [finer] {
                StepEditorZoom(finer);
                for (int kind : {kPianoRoll, kGraphWindow, kNotationEditor})
                    InvalidateKind(kind, InvalidateHow::Client);
            },
            [] {
                // Elsewhere + and - stay with the window that has the focus.
                const int kind = ActiveKind();
                return kind == kPianoRoll || kind == kGraphWindow || kind == kNotationEditor;
            });
    }
    Routine(kCmdEventEditor, [] { ToggleKind(kEventEditor); });
    Routine(
        kCmdNotationEditor, [] { ToggleKind(kNotationEditor); }, notationFont);
    Routine(kCmdSelectAll, [] {
        const int kind = ActiveKind();
        // With no valid active window the command does nothing.
        if (ValidKind(kind)) ProgramWindows().Send(kind, kMsgSelectAll);
    });
    const std::pair<int, int> goodies[] = {
        {kCmdMemory, kMemoryWindow},       {kCmdMarkers, kMarkersWindow},
        {kCmdNotepad, kNotepadWindow},     {kCmdMciStatusLog, kMciLogWindow},
        {kCmdTransport, kTransportWindow}, {kCmdConductorWindow, kConductorWindow}};
    Routine(kCmdSysex, [] { OpenSysexLibrarian(); });
    for (const auto& [command, kind] : goodies) {
        // A plain copy, because a structured binding cannot be captured before C++20.
        const int k = kind;
        Routine(command, [k] { ShowKindInFront(k); });
    }
}

}  // namespace

void InstallProgramCommands() {
    // Has to come first, as it would wipe out routines installed before it. It also lets a
    // repeated call start from an empty table.
    ClearCommandRoutines();
    InstallFileCommands();
    InstallWindowCommands();
    InstallEditCommands();
    InstallChangeCommands();
    InstallSetupCommands();
    InstallPlayListCommands();
    InstallMciCommands();
    // Untitled songs are named as if in the program's folder; nothing is written there unless
    // the user saves.
    OpenSongs().SongDirectory = ProgramDir();
    // Optional, and placed after the clearing so that the routines it adds remain.
    if (Calls().InstallPartCommands) Calls().InstallPartCommands();
}

}  // namespace velmora
