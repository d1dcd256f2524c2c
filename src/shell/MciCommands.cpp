/*
 * Routes the MCI commands of the song's markers from playback to the interpreter.
 * ConnectMciPlayback fills the shell calls and the transport's hooks with lambdas that capture
 * nothing and fetch the shared playback settings, consent, interpreter and status log when they
 * run. The menu routines flip the same settings, so a change counts from the next call on. What
 * may have changed the log ends with a redraw of its window.
 */
#include "shell/MciCommands.h"

#include <QMessageBox>

#include "commands/CommandTable.h"
#include "engine/transport/Transport.h"
#include "files/SongSlots.h"
#include "media/MciPlayback.h"
#include "media/SendMci.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "resources/WindowKinds.h"
#include "shell/ShellCalls.h"
#include "shell/Windows.h"
#include "song/Markers.h"

namespace velmora {

namespace {

QString Qs(std::string_view s) {
    // A string_view need not end in a zero byte, so the length goes along.
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// True while the consent box is open. The box runs its own event loop, so a marker can reach
// SendMciCommand before AskToAllow has returned; without this flag a second question could open
// over the first.
bool& Asking() {
    static bool asking = false;
    return asking;
}

bool AskToAllow(const std::string& path) {
    Asking() = true;
    const auto answer =
        QMessageBox::question(KindWidget(kMainWindow), Qs(LoadText(kTextWarningCaption)),
                              Qs(LoadText(kTextAllowMci)) + QString::fromStdString(path) +
                                  Qs(LoadText(kTextAllowMciAfter)),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    Asking() = false;
    return answer == QMessageBox::Yes;
}

// Empty when there is no current slot or the slot's song has no file.
std::string SongPath() {
    const SongSlot* slot = CurrentSlot();
    return slot && slot->HasFile ? slot->Path : std::string();
}

bool SongHasMciMarkers() {
    for (int i = 0; i < MarkerCount(); ++i)
        if (MarkerAt(i)->Kind == kMciMarker) return true;
    return false;
}

void RedrawLog() {
    InvalidateKind(kMciLogWindow, InvalidateHow::Client);
}

}  // namespace

void ConnectMciPlayback(Transport& transport) {
    ShellCalls& calls = Calls();
    calls.PlayMciOn = [] { return TheMciPlayback().PlayMci; };
    calls.SendMciCommand = [](const std::string& command) {
        // Markers reached while the question is up wait for no answer: they are passed over.
        if (Asking()) return;
        const MciPlaybackParts parts{TheMciPlayback(), TheMciConsent(), AskToAllow,
                                     TheMciInterpreter(), TheMciStatusLog()};
        // The log window is redrawn just when the call reports true, not for every marker reached.
        if (RunReachedMciMarker(parts, SongPath(), command)) RedrawLog();
    };
    TransportHooks& hooks = transport.Hooks();
    hooks.mciControl = [] { return MciClosesAllOnStop(TheMciPlayback()); };
    hooks.sendMci = [](const char* command) {
        SendMciCommand(TheMciInterpreter(), TheMciStatusLog(), command);
        RedrawLog();
    };
    hooks.prepareMciMarkers = [] {
        MciPlaybackStarts(TheMciPlayback(), TheMciStatusLog());
        // A song file's commands are asked about before it starts, so that none of its first
        // markers passes while the question is up.
        if (TheMciPlayback().PlayMci && SongHasMciMarkers())
            TheMciConsent().MayRun(SongPath(), AskToAllow);
        RedrawLog();
    };
}

void InstallMciCommands() {
    // The reference leads into the shared settings, so flipping it is all that is needed:
    // PlayMciOn and prepareMciMarkers read the same flag.
    SetCommandRoutine(kCmdPlayMci, CommandRoutine{[](int) {
                                                      bool& on = TheMciPlayback().PlayMci;
                                                      on = !on;
                                                  },
                                                  {}});
    SetCommandRoutine(kCmdMciCloseAllOnStop, CommandRoutine{[](int) {
                                                                bool& on =
                                                                    TheMciPlayback().CloseAllOnStop;
                                                                on = !on;
                                                            },
                                                            {}});
}

}  // namespace velmora
