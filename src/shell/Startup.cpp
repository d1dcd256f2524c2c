#include "shell/Startup.h"

#include <QApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QSessionManager>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "editors/EditorZoom.h"
#include "engine/Engine.h"
#include "engine/player/EngineDevices.h"
#include "files/FileCommands.h"
#include "files/SongMarkers.h"
#include "files/SongSets.h"
#include "media/MciAliases.h"
#include "media/MixerLines.h"
#include "media/SendMci.h"
#include "notation/draw/NotationFont.h"
#include "platform/mixer/AlsaMixer.h"
#include "resources/ProgramVersion.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/CommandLine.h"
#include "shell/ConductorWindow.h"
#include "shell/DefaultPrinter.h"
#include "shell/DesktopQuestions.h"
#include "shell/ErrorBox.h"
#include "shell/MainLoop.h"
#include "shell/MainWindow.h"
#include "shell/MarkersWindow.h"
#include "shell/MciCommands.h"
#include "shell/MciLogWindow.h"
#include "shell/MemoryWindow.h"
#include "shell/NotepadWindow.h"
#include "shell/PlayListWindow.h"
#include "shell/ProgramCommands.h"
#include "shell/ProgramPreferences.h"
#include "shell/RecordTakes.h"
#include "shell/SetupCommands.h"
#include "shell/ShellCalls.h"
#include "shell/ShutDown.h"
#include "shell/SingleInstance.h"
#include "shell/SoundStatus.h"
#include "shell/TransportWindow.h"
#include "shell/WindowRedraw.h"
#include "shell/Windows.h"
#include "song/MemoryEnvironment.h"
#include "song/MemoryFigures.h"
#include "song/RecordBuffer.h"
#include "song/RedrawSink.h"
#include "song/SharedBlocks.h"

namespace velmora {

namespace {

std::string& ProgramDirText() {
    static std::string dir;
    return dir;
}

bool& NoMidiInputFlag() {
    static bool flag = false;
    return flag;
}

TransportView* TheTransportView() {
    return qobject_cast<TransportView*>(KindViewOf(kTransportWindow));
}

// The transport commands reach the windows through their hooks.
void ConnectTransport(Transport& transport) {
    TransportHooks& hooks = transport.Hooks();
    // The transport's messages say why it will not start: notices, not errors.
    hooks.showMessage = [](int id) { ShowNotice(id); };
    hooks.pressButton = [](int control, bool pressed) {
        if (TransportView* view = TheTransportView()) view->Press(control, pressed);
    };
    hooks.refreshCounters = [] {
        if (TransportView* view = TheTransportView()) view->Refresh();
        if (auto* view = qobject_cast<ConductorView*>(KindViewOf(kConductorWindow)))
            view->Refresh();
    };
    // The song's offset goes to the engine as worked out at the play position; fast forward
    // gives it back when it is let go.
    SetTempoOffsetSink([](int quarterNotesPerMinute) { SetTempoOffset(quarterNotesPerMinute); });
    hooks.songTempoOffset = [] { return EngineTempoOffset(); };
    hooks.wait = [](int ms) {
        // A pressed button shows for the wait.
        if (TransportView* view = TheTransportView()) view->repaint();
        QThread::msleep(static_cast<unsigned long>(std::clamp(ms, 0, 100)));
    };
    hooks.beep = [] { QApplication::beep(); };
    hooks.refreshLiveValues = [] {
        if (Calls().RefreshLiveValues) Calls().RefreshLiveValues();
    };
    ConnectTakes(transport);
    ConnectInputSettings(transport);
    SongHooksOfList().StartPlayback = [&transport] {
        transport.TransportCommand(kTransportPlay, false);
    };
    ShellCalls& calls = Calls();
    calls.TransportRuns = [&transport] { return transport.EngineRunning(); };
    calls.StopTransport = [&transport] { transport.StopAll(); };
    // Leaving the program closes every media device ("close all").
    calls.CloseMciDevices = [] { TheMciInterpreter().CloseAll(); };
    calls.CloseAllSongs = [] { return CloseAllSongs(AfterCloseAll::Nothing); };
    calls.LocateMeasure = [&transport](int measure) {
        if (!transport.EngineRunning() && !transport.AutoReturn() &&
            GetSetupBlock().SyncSource == 0) {
            transport.SetPosition(measure, 0);
            if (TransportView* view = TheTransportView()) view->Refresh();
        }
    };
    calls.LocatePosition = [&transport](int measure, int clock) {
        if (transport.EngineRunning()) return;
        transport.SetPosition(measure, clock);
        if (TransportView* view = TheTransportView()) view->Refresh();
    };
    calls.TransportKey = [&transport](int key, bool, bool) {
        const bool taken = TransportWindowKey(transport, key);
        if (TransportView* view = TheTransportView()) view->Refresh();
        return taken;
    };
}

// The idle work of the running program: the shell's own steps, and the calls of the parts that
// are present.
IdleCalls ProgramIdleCalls(Transport& transport) {
    IdleCalls calls;
    calls.ActiveKind = [] { return ActiveKind(); };
    calls.ShowMessage = [](int id) { ShowMessage(id); };
    calls.MemoryHousekeeping = [] { MemoryHousekeeping(); };
    calls.EngineRunning = [&transport] { return transport.EngineRunning(); };
    calls.StopAll = [&transport] { transport.SongEnded(); };
    calls.HandleSyncSignals = [&transport] { transport.HandleEngineSignals(); };
    ConnectKeyboardInput(calls, transport, [] {
        if (TransportView* view = TheTransportView()) view->Refresh();
    });
    calls.EngineNotices = [] {
        // Marker texts travel as copies: the marker list may change before they are handled.
        while (std::optional<MarkerRecord> marker = TakeMarkerNotice()) {
            const std::size_t length = strnlen(marker->Text, sizeof marker->Text);
            ProgramWindows().Post(
                kMainWindow, Notification{kMsgMciMarker, 0, 0, std::string(marker->Text, length)});
        }
        const std::string failure = TakeEngineFailure();
        if (!failure.empty()) ShowWarningBox({std::string(LoadText(kTextErrorCaption)), failure});
    };
    calls.FollowPlayback = [] { return Calls().FollowPlayback && Calls().FollowPlayback(); };
    calls.MidiLearnOpen = [] { return Calls().NoteEntryOpen && Calls().NoteEntryOpen(); };
    calls.SendMidiLearn = [](int status, const PlayedInput& input) {
        if (!Calls().TakeNoteEntry) return;
        if (status == 0x90 && input.Chord.Count > 0)
            Calls().TakeNoteEntry(status, input.Chord.Pitches[0]);
        else if (status == 0xC0)
            Calls().TakeNoteEntry(status, input.Number);
    };
    calls.RefreshLiveValues = [] {
        if (Calls().RefreshLiveValues) Calls().RefreshLiveValues();
    };
    calls.RefreshCounters = [] {
        if (TransportView* view = TheTransportView()) view->Refresh();
        if (auto* view = qobject_cast<ConductorView*>(KindViewOf(kConductorWindow)))
            view->Refresh();
    };
    calls.RefreshCaption = [] { RefreshMainWindowTitle(); };
    calls.Blinking = [&transport] { return transport.KeyStartWaiting(); };
    calls.PlayListSongEnded = [](std::int64_t nowMs) {
        ProgramPlayListRun().SongEnded(nowMs);
        if (PlayListDialog* dialog = ThePlayList()) dialog->Refresh();
    };
    calls.PlayListIdle = [](std::int64_t nowMs) {
        PlayListRun& run = ProgramPlayListRun();
        if (!run.Waiting()) return;
        run.Idle(nowMs);
        if (!run.Waiting())
            if (PlayListDialog* dialog = ThePlayList()) dialog->Refresh();
    };
    calls.PlayListWaiting = [] { return ProgramPlayListRun().Waiting(); };
    calls.PlayListInput = [](const PlayedInput& input) {
        PlayListDialog* dialog = ThePlayList();
        return dialog && dialog->TakeMidiInput(input);
    };
    calls.PunchLights = [](std::int64_t nowMs) {
        if (TransportView* view = TheTransportView()) view->Blink(nowMs);
    };
    return calls;
}

// The windows whose views are built here; the other kinds' views come from their own parts.
void SetShellViews(Transport& transport, TransportState& state) {
    SetKindViewFactory(kTransportWindow, [&transport, &state](int kind) {
        return new TransportView(kind, transport, state);
    });
    SetKindViewFactory(kConductorWindow,
                       [&transport](int kind) { return new ConductorView(kind, transport); });
    SetKindViewFactory(kMemoryWindow, [](int kind) { return new MemoryView(kind); });
    SetKindViewFactory(kMarkersWindow, [](int kind) { return new MarkersView(kind); });
    SetKindViewFactory(kMciLogWindow, [](int kind) { return new MciLogView(kind); });
    SetKindViewFactory(kNotepadWindow, [](int kind) { return new NotepadView(kind); });
}

void ConnectSongMemory() {
    InstallWindowRedraw();
    SetMemoryMessageHook([](int id, std::string_view) { ShowMessage(id); });
}

}  // namespace

const std::string& ProgramDir() {
    return ProgramDirText();
}

bool NoMidiInput() {
    return NoMidiInputFlag();
}

bool OpenCommandLineFile(const std::string& path, bool play) {
    // Linux allows "*" and "?" in names; a name with them that is not there is a pattern the
    // shell could not expand.
    if (HasWildcard(path) && !QFileInfo::exists(QString::fromStdString(path))) {
        ShowMessage(kTextWildcardInName);
        return false;
    }
    return OpenFromCommandLine(path, play);
}

void ConnectSongList() {
    static DesktopQuestions questions;
    SetSongQuestions(&questions);
    SongListHooks& hooks = SongHooksOfList();
    hooks.SongsChanged = [] {
        // Each song plays at its own offset.
        RefreshTempoOffset();
        // The Transport's caption is the current song's title; the main window's names it too.
        if (const SongSlot* slot = CurrentSlot()) SetKindTitle(kTransportWindow, slot->Title);
        RefreshMainWindowTitle();
        SongSetListChanged();
        RefreshPlayListLater();
        // The editors' zoom is held by the fit rule over the song now current.
        if (SetEditorZoom(EditorZoom().Zoom)) {
            for (int kind : {kPianoRoll, kGraphWindow, kNotationEditor})
                InvalidateKind(kind, InvalidateHow::Client);
        }
    };
    hooks.RedrawSongWindows = [] {
        for (int k = 1; k < kKindCount; ++k) InvalidateKind(k, InvalidateHow::Client);
    };
    hooks.ScanMciAliases = [] { CollectAliases(SongMarkers()); };
}

void FollowSongChanges(Transport& transport) {
    SongHooksOfList().SongsChanged = [titles = SongHooksOfList().SongsChanged, &transport] {
        if (titles) titles();
        if (!transport.EngineRunning()) transport.Relocate(false);
        if (TransportView* view = TheTransportView()) view->Refresh();
    };
}

void ConnectLaterStarts(InstanceServer& instance) {
    QObject::connect(
        &instance, &InstanceServer::OpenRequested, &instance,
        [](const QString& path, bool play) {
            BringKindToFront(ProgramWindows().Record(kMainWindow));
            OpenCommandLineFile(path.toStdString(), play);
        },
        Qt::QueuedConnection);
    QObject::connect(
        &instance, &InstanceServer::ShowRequested, &instance,
        [] { BringKindToFront(ProgramWindows().Record(kMainWindow)); }, Qt::QueuedConnection);
}

namespace {

std::vector<std::string> WordsAfterName(const QStringList& arguments) {
    std::vector<std::string> words;
    for (int i = 1; i < arguments.size(); ++i) words.push_back(arguments[i].toStdString());
    return words;
}

// A later start hands each of its songs to the running program, the last one with -p; with no
// song it brings that program forward.
HandOver HandOverSongs(const QString& socketName, const CommandLine& line) {
    if (line.Files.empty()) return HandOverToRunning(socketName, QString());
    for (std::size_t i = 0; i < line.Files.size(); ++i) {
        const QString file = QFileInfo(QString::fromStdString(line.Files[i])).absoluteFilePath();
        const bool last = i + 1 == line.Files.size();
        const HandOver result = HandOverToRunning(socketName, file, last && line.PlayOnLoad);
        // Nobody listens before the first song went over: this start is the running program.
        if (result != HandOver::Delivered) return i == 0 ? result : HandOver::NoAnswer;
    }
    return HandOver::Delivered;
}

}  // namespace

int Main(int argc, char** argv) {
    // Help and version need no screen: they are answered before the desktop is reached.
    {
        std::vector<std::string> words;
        for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
        const CommandLine early = ParseCommandLine(words);
        if (early.ShowHelp || early.ShowVersion) {
            std::fputs(early.ShowHelp ? kCommandLineUsage : VersionText().c_str(), stdout);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("velmora");
    QApplication::setApplicationVersion(kProgramVersion);
    QApplication::setDesktopFileName("velmora");
    QApplication::setFont(QFont("DejaVu Sans", 9));

    const CommandLine line = ParseCommandLine(WordsAfterName(QApplication::arguments()));
    if (line.Error != CommandLineError::None) {
        std::fprintf(stderr, "%s\n%s", CommandLineErrorText(line).c_str(), kCommandLineUsage);
        return 2;
    }

    // One program per user: a second start hands its files over and ends.
    const QString socketName = InstanceSocketName();
    QLockFile startLock(socketName + ".lock");
    startLock.tryLock(5000);
    switch (HandOverSongs(socketName, line)) {
        case HandOver::Delivered:
            return 0;
        case HandOver::NoAnswer:
            std::fprintf(stderr, "velmora: the running program did not answer\n");
            return 1;
        case HandOver::NoneRunning:
            break;
    }
    InstanceServer instance;
    if (!instance.Listen(socketName))
        std::fprintf(stderr, "velmora: cannot listen for later starts; each opens a program\n");
    startLock.unlock();

    ProgramDirText() = QApplication::applicationDirPath().toStdString() + "/";

    // The engine's shared blocks, the window registry.
    TrackRecord* tracks = GetTrackTable();
    TransportState& state = GetTransportState();
    SetupBlock& setup = GetSetupBlock();
    GetRecordDescriptor();
    GetLiveValues();
    ConnectSongMemory();
    // The saved preferences over the defaults; a damaged or older file says so once.
    const bool preferencesFound = std::filesystem::exists(PreferencesPath());
    if (const int message = LoadProgramPreferences(PreferencesPath())) ShowMessage(message);
    StartState().NotationFontPresent = NotationFontAvailable();

    if (!DefaultPrinterAvailable()) {
        ShowWarningBox(ErrorBoxText(kTextNoDefaultPrinter));
        return -1;
    }

    StartState().Minimised = line.StartMinimised;
    NoMidiInputFlag() = line.NoMidiInput;

    SetEngineMode(3, 120);
    // The sound card's mixer, once: a card added later is not seen.
    static mixer::AlsaMixer soundCardMixer;
    InitMixerLines(nullptr, &soundCardMixer);
    if (Mixer().LineCount > 0)
        SetMixerCallback([](int entry, int volume) { SetMixerLevel(entry, volume); });
    Transport transport(EngineTransport(), state, setup, tracks);
    ConnectTransport(transport);
    KeepTransportSwitches(&transport);
    ConnectPlayList(transport);
    ConnectMciPlayback(transport);
    SetShellViews(transport, state);
    CreateAllKinds();
    OpenStartupPorts(preferencesFound, !line.NoMidiInput);

    // The session is ending: the same questions as closing the main window; a cancel keeps the
    // session from ending.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [](QSessionManager& session) {
        if (session.allowsInteraction() && !ShutDown()) session.cancel();
    });
    ConnectLaterStarts(instance);

    // The start-up song is a new untitled one; a song named on the command line opens beside it
    // (and takes its place while it is untouched).
    ConnectSongList();
    ConnectNotepad();
    FollowSongChanges(transport);
    InstallProgramCommands();
    NewSong();
    for (std::size_t i = 0; i < line.Files.size(); ++i)
        OpenCommandLineFile(line.Files[i], line.PlayOnLoad && i + 1 == line.Files.size());
    if (!line.PlayOnLoad && !line.StartMinimised && Calls().ShowAboutBox) Calls().ShowAboutBox();

    MainLoop loop(
        std::make_unique<IdleWork>(state, setup, ProgramWindows(), ProgramIdleCalls(transport)));
    StartState().InMainLoop = true;
    loop.Start();
    // The engine wakes the idle work when it raises a signal or reaches a marker. This holds for
    // a minimised start too, so that MCI markers work once the window is restored.
    SetNotifyWindow([] { WakeIdleWork(); });
    EnableNotify(true);
    const int code = QApplication::exec();
    SetNotifyWindow(nullptr);
    loop.Stop();
    StartState().InMainLoop = false;
    SetEngineMode(7, 120);
    CloseOutputPort(kPortB);
    CloseOutputPort(kPortA);
    DestroyAllKinds();
    KeepTransportSwitches(nullptr);
    Calls() = ShellCalls{};
    return code;
}

}  // namespace velmora
