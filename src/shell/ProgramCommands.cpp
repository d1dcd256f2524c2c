#include "shell/ProgramCommands.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

#include "commands/CommandTable.h"
#include "files/FileCommands.h"
#include "files/SongSlots.h"
#include "shell/ChangeCommands.h"
#include "shell/EditCommands.h"
#include "shell/GraphChoice.h"
#include "shell/MainWindow.h"
#include "shell/NotepadWindow.h"
#include "shell/ShellCalls.h"
#include "shell/Startup.h"
#include "shell/SysexWindow.h"
#include "shell/Windows.h"

namespace velmora {

namespace {

constexpr int kEditorWindows[] = {kTrackEditor, kEventEditor, kPianoRoll, kGraphWindow,
                                  kNotationEditor};

bool KindShown(int kind) {
    const QWidget* w = KindWidget(kind);
    return ProgramWindows().Record(kind).Open && w && w->isVisible();
}

void OpenTrackEditorIfNoEditor() {
    for (int kind : kEditorWindows) {
        if (KindShown(kind)) return;
    }
    BringKindToFront(ProgramWindows().Record(kTrackEditor));
}

void RedrawMemoryAndMarkers() {
    InvalidateKind(kMemoryWindow, 0);
    InvalidateKind(kMarkersWindow, 0);
}

// Closes the window when its item is checked, else opens it and brings it forward.
void ToggleKind(int kind) {
    if (KindShown(kind)) {
        if (QWidget* w = KindWidget(kind)) w->close();
    } else {
        BringKindToFront(ProgramWindows().Record(kind));
    }
}

void ShowKindInFront(int kind) {
    BringKindToFront(ProgramWindows().Record(kind));
}

void Routine(int command, std::function<void()> run, std::function<bool()> available = {}) {
    SetCommandRoutine(command,
                      CommandRoutine{[run = std::move(run)](int) { run(); }, std::move(available)});
}

void InstallFileCommands() {
    Routine(110, [] {
        if (NewSong()) OpenTrackEditorIfNoEditor();
    });
    Routine(111, [] {
        OpenFileDialog();
        if (CurrentSlot() && CurrentSlot()->HasFile) OpenTrackEditorIfNoEditor();
        RedrawMemoryAndMarkers();
    });
    Routine(112, [] { CloseCurrentSong(); });
    Routine(113, [] { CloseAllSongs(AfterCloseAll::NewSong); });
    Routine(114, [] { SaveSong(); });
    Routine(115, [] { SaveSongAs(); });
    Routine(116, [] {
        RevertSong();
        RedrawMemoryAndMarkers();
    });
    Routine(122, [] {
        if (QWidget* main = KindWidget(kMainWindow))
            QMetaObject::invokeMethod(main, &QWidget::close, Qt::QueuedConnection);
    });
    Routine(
        123,
        [] {
            if (Calls().ShowAboutBox) Calls().ShowAboutBox();
            InvalidateKind(kMemoryWindow, 0);
        },
        [] { return static_cast<bool>(Calls().ShowAboutBox); });
}

void InstallWindowCommands() {
    const auto notationFont = [] { return StartState().NotationFontPresent; };
    Routine(411, [] { ToggleKind(kTrackEditor); });
    Routine(413, [] { ToggleKind(kPianoRoll); });
    for (int command = 414; command <= 420; ++command) {
        Routine(command, [command] {
            ChooseGraphKind(GraphKindOfCommand(command));
            ShowKindInFront(kGraphWindow);
        });
    }
    Routine(421, [] { ToggleKind(kEventEditor); });
    Routine(
        422, [] { ToggleKind(kNotationEditor); }, notationFont);
    Routine(218, [] {
        const int kind = ActiveKind();
        if (ValidKind(kind)) ProgramWindows().Send(kind, kMsgSelectAll);
    });
    const std::pair<int, int> goodies[] = {{610, kMemoryWindow},    {611, kMarkersWindow},
                                           {612, kNotepadWindow},   {613, kMciLogWindow},
                                           {614, kTransportWindow}, {615, kConductorWindow}};
    Routine(616, [] { OpenSysexLibrarian(); });
    for (const auto& [command, kind] : goodies) {
        const int k = kind;
        Routine(command, [k] { ShowKindInFront(k); });
    }
}

}  // namespace

void InstallProgramCommands() {
    ClearCommandRoutines();
    InstallFileCommands();
    InstallWindowCommands();
    InstallEditCommands();
    InstallChangeCommands();
    // Untitled songs are named as if in the program's folder; nothing is written there unless
    // the user saves.
    OpenSongs().SongDirectory = ProgramDir();
    if (Calls().InstallPartCommands) Calls().InstallPartCommands();
}

}  // namespace velmora
