// Pictures of every window kind, kept under the build tree (artifacts/windows/) for a person to
// look at: the main window with its workspace, and each of the eleven kinds inside it, drawn by
// the views the program gives them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <span>

#include "CorpusSysex.h"
#include "QuietTransport.h"
#include "editors/EditContext.h"
#include "engine/Engine.h"
#include "engine/player/EngineDevices.h"
#include "files/CurrentSong.h"
#include "files/FileCommands.h"
#include "files/PlayListSettings.h"
#include "files/SongFiles.h"
#include "files/SongSlots.h"
#include "media/SendMci.h"
#include "platform/midi/ScriptedInput.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "setup/dialogs/ChaseDialog.h"
#include "setup/dialogs/ClickDialog.h"
#include "setup/dialogs/KeyboardSetupDialog.h"
#include "setup/dialogs/MidiSetupDialog.h"
#include "setup/dialogs/RecordFilterDialog.h"
#include "shell/ConductorWindow.h"
#include "shell/EditDialogs.h"
#include "shell/GraphChoice.h"
#include "shell/KindView.h"
#include "shell/MainWindow.h"
#include "shell/MarkersWindow.h"
#include "shell/MciEditDialog.h"
#include "shell/MciLogWindow.h"
#include "shell/MemoryWindow.h"
#include "shell/NotepadWindow.h"
#include "shell/PlayListWindow.h"
#include "shell/ShellCalls.h"
#include "shell/SoundStatus.h"
#include "shell/SysexWindow.h"
#include "shell/TransportWindow.h"
#include "shell/Windows.h"
#include "shell/editors/EventEditorView.h"
#include "shell/editors/GraphView.h"
#include "shell/editors/NotationEditorView.h"
#include "shell/editors/NotationPrint.h"
#include "shell/editors/NotationPrintSetupDialog.h"
#include "shell/editors/PianoRollView.h"
#include "shell/tracks/TrackBitmaps.h"
#include "shell/tracks/TrackEditorView.h"
#include "song/ClearSong.h"
#include "song/Markers.h"
#include "song/Measures.h"
#include "song/RecordBuffer.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "tracks/TrackEngine.h"
#include "transform/dialogs/ChangeChannelDialog.h"
#include "transform/dialogs/ChangeDurationDialog.h"
#include "transform/dialogs/ChangeFilterDialog.h"
#include "transform/dialogs/ChangeVelocityDialog.h"
#include "transform/dialogs/ConductorDialog.h"
#include "transform/dialogs/ContinuousDialog.h"
#include "transform/dialogs/FitTimeDialog.h"
#include "transform/dialogs/HumanizeDialog.h"
#include "transform/dialogs/KeySignatureDialog.h"
#include "transform/dialogs/PitchBendDialog.h"
#include "transform/dialogs/QuantizeDialog.h"
#include "transform/dialogs/ScaleTimeDialog.h"
#include "transform/dialogs/StripDialog.h"
#include "transform/dialogs/ThinDialog.h"
#include "transform/dialogs/TransposeDialog.h"

namespace velmora {
namespace {

// Opens every kind of window over one small corpus song, grabs each as an image, saves it as a PNG
// and checks by colour counts that something was drawn. The fixture fills the program-wide song,
// notepad text, markers and log, registers a view factory for each kind, then creates the windows,
// and its teardown undoes that state for the next test. The tests reuse this setting for the
// dialogs, which are shown, grabbed and hidden one by one, and for a score printed to PDF. The
// names below are indexed by window kind, so their order must follow the kind numbers.
constexpr std::array<const char*, kKindCount> kPictureNames = {
    "main-window", "track-editor", "event-editor",   "piano-roll-editor",
    "transport",   "conductor",    "memory",         "markers",
    "graph",       "notepad",      "mci-status-log", "notation-editor"};

// The number of different colours in a picture, counted up to a few.
int ColourCount(const QImage& picture) {
    // Counting stops at 8, so the result runs from 0 for an empty picture to 8 for 8 or more
    // colours. A threshold in a test must therefore stay at 8 or below; the highest used here is
    // 6.
    std::set<QRgb> colours;
    // The conversion makes each pixel one 32-bit value, which the cast of the scan line below
    // relies on, and drops differences in transparency that would count as extra colours.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height() && colours.size() < 8; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width() && colours.size() < 8; ++x) colours.insert(line[x]);
    }
    return static_cast<int>(colours.size());
}

// Each dialog as it opens, saved as dialog-NAME.png in the folder, then hidden again.
void SaveDialogPictures(const QString& folder,
                        std::span<const std::pair<QDialog*, const char*>> dialogs) {
    // The dialogs are only borrowed: the caller creates them, keeps them alive during the call and
    // ends them. Each is hidden before the next is shown. An ASSERT that fails in here leaves only
    // this helper, so the calling test still goes on to its own cleanup.
    for (const auto& [dialog, name] : dialogs) {
        SCOPED_TRACE(name);
        dialog->show();
        // Runs the pending show, layout and paint events, so that the grab finds the dialog laid
        // out as a user would see it.
        QApplication::processEvents();
        const QImage picture = dialog->grab().toImage();
        EXPECT_GE(ColourCount(picture), 3) << "the picture is blank";
        ASSERT_TRUE(picture.save(QString("%1/dialog-%2.png").arg(folder, name), "PNG"));
        dialog->hide();
    }
}

// The first track of the song that holds events.
int ScaleTrack() {
    // Searches track by track and stops at the first measure with live events. The fallback of 0
    // means callers get a valid track index even from an empty song. The view factories call this
    // when they run, so the song must be loaded before the windows are created.
    for (int t = 0; t < kTrackCount; ++t) {
        for (int n = 0; n < ListMeasureCount(t); ++n) {
            if (MeasureHasLiveEvents(MeasureAt(t, n))) return t;
        }
    }
    return 0;
}

// Setting for all the tests here. The transport parts are a member because both the transport view
// and the Conductor view use them, and the Conductor factory reaches them through the captured
// fixture pointer. They must outlive the views, which is why the windows are destroyed in TearDown
// and not later.
struct WindowPicturesFixture : ::testing::Test {
    TransportParts parts;
    void SetUp() override {
        // The window records and start state belong to the whole program, so whatever an earlier
        // test left in them is dropped before anything is built.
        ProgramWindows().Reset();
        StartState() = WindowStart{};
        SetQuietTransportView(parts);
        // Registering a factory for a kind comes before CreateAllKinds below, which is to find all
        // of them in place.
        SetKindViewFactory(kMemoryWindow, [](int kind) { return new MemoryView(kind); });
        SetKindViewFactory(kNotepadWindow, [](int kind) { return new NotepadView(kind); });
        SetKindViewFactory(kMarkersWindow, [](int kind) { return new MarkersView(kind); });
        SetKindViewFactory(kMciLogWindow, [](int kind) { return new MciLogView(kind); });
        SetKindViewFactory(kConductorWindow,
                           [this](int kind) { return new ConductorView(kind, parts.transport); });
        // The Notepad shows the notes and the track table of a corpus song.
        ClearSong(true);
        // If the song can't be loaded, the fatal failure ends SetUp and the test body is skipped,
        // but TearDown still runs. TearDown must therefore cope with windows that were not
        // created.
        ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid").Ok);
        CurrentNotepadText() = "Warm-up: the C major scale, slowly.\r\n\r\n";
        // The Conductor window plays the scale ten percent faster.
        CurrentSongHeader().TempoOffset = 10;
        // The Markers window lists a text marker, a locked one and an MCI marker; the log shows
        // what sending the MCI marker answered.
        InsertMarker(0, 0, "Intro", kTextMarker);
        InsertMarker(1, 0, "open cdaudio alias cd", kMciMarker);
        InsertMarker(2, 240, "Verse", kTextMarker);
        // Index 2 is meant to be "Verse", the last of the three inserted above. Adding another
        // marker to the setting can shift the index, and then a different marker would be shown as
        // locked.
        MarkerAt(2)->Locked = 1;
        // Emptied first, so that the log window shows only the answers to the two commands sent
        // here.
        TheMciStatusLog().Clear();
        SendMciCommand(TheMciInterpreter(), TheMciStatusLog(), "open cdaudio alias cd");
        // The interpreter is shared by the whole program, so the device opened just before is
        // closed again and does not stay open for later tests.
        SendMciCommand(TheMciInterpreter(), TheMciStatusLog(), "close all");
        // The Track Editor shows the song's tracks, measures and markers.
        SetKindViewFactory(kTrackEditor, [](int kind) {
            // The bitmaps are added before the view is constructed, so they are at hand from its
            // first paint.
            AddTrackBitmaps();
            return new TrackEditorView(kind, ProgramTrackEngine());
        });
        // The Notation Editor shows the scale's track on the grand staff.
        SetKindViewFactory(kNotationEditor, [](int kind) {
            auto* view = new NotationEditorView(kind);
            // The track is shown before the view is handed over, so the window never appears with
            // some other track.
            view->ShowTrack(ScaleTrack());
            return view;
        });
        // The Event Editor lists the scale's track.
        SetKindViewFactory(kEventEditor, [](int kind) {
            // Here the track is chosen in shared editor state before the view is constructed,
            // where the Notation Editor and Piano Roll are told their track by a call on the
            // finished view.
            ChooseEditorTrack(ScaleTrack());
            return new EventEditorView(kind, ProgramTrackEngine());
        });
        // The Piano Roll shows the scale's notes as bars on their rows.
        SetKindViewFactory(kPianoRoll, [](int kind) {
            auto* view = new PianoRollView(kind);
            view->ShowTrack(ScaleTrack());
            return view;
        });
        // The graph window shows the song's tempo map.
        ChooseGraphKind(6);
        SetKindViewFactory(kGraphWindow, [](int kind) { return new GraphView(kind); });
        // Has to come after the song, markers, log, graph kind and factories are ready, because
        // the views are made over that data. The steps after it need the windows to exist.
        CreateAllKinds();
        // The cursor goes behind the warm-up line before the track table command runs, to keep the
        // notes and the table in that order.
        TheNotepad()->Field()->moveCursor(QTextCursor::End);
        TheNotepad()->Command(kCmdTrackInfo);
        SetKindTitle(kTransportWindow, "test-c-major-scale.mid");
        // Every kind open, the first-start ones on top.
        for (int k = kKindCount - 1; k >= 1; --k) BringKindToFront(ProgramWindows().Record(k));
        // The window raised last ends on top, so this order leaves the Transport in front, the
        // Conductor behind it and the Track Editor third.
        for (int k : {kTrackEditor, kConductorWindow, kTransportWindow})
            BringKindToFront(ProgramWindows().Record(k));
        QApplication::processEvents();
    }
    void TearDown() override {
        // The views go first, while the song, the log and the transport parts they draw from still
        // exist. Clearing the song under living views would leave them showing data that is gone.
        DestroyAllKinds();
        SetKindViewFactory(kTransportWindow, nullptr);
        SetKindViewFactory(kMemoryWindow, nullptr);
        SetKindViewFactory(kNotepadWindow, nullptr);
        SetKindViewFactory(kMarkersWindow, nullptr);
        SetKindViewFactory(kMciLogWindow, nullptr);
        // This factory holds a pointer to the fixture, which gtest destroys after each test. Left
        // registered, it would be called with a dangling pointer the next time a Conductor window
        // is created.
        SetKindViewFactory(kConductorWindow, nullptr);
        TheMciStatusLog().Clear();
        ClearSong(true);
        CurrentNotepadText().clear();
        SetKindViewFactory(kTrackEditor, nullptr);
        SetKindViewFactory(kNotationEditor, nullptr);
        SetKindViewFactory(kEventEditor, nullptr);
        SetKindViewFactory(kPianoRoll, nullptr);
        SetKindViewFactory(kGraphWindow, nullptr);
        ChooseGraphKind(0);
        Calls() = ShellCalls{};
    }
};

// Walks the kinds by number, with the main window as 0 and the inner windows from 1 up. Each gets
// the same general checks on size, visibility and colours, and some get a stricter one that fails
// if the window is drawn but its song data is missing.
TEST_F(WindowPicturesFixture, EveryOpenKindRendersToAPictureOfItsSize) {
    const QString folder = QString(VELMORA_BINARY_DIR) + "/artifacts/windows";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int k = 0; k < kKindCount; ++k) {
        SCOPED_TRACE(kPictureNames[k]);
        QWidget* window = KindWidget(k);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        const QImage picture = window->grab().toImage();
        // A grab is measured in device pixels and the window in logical ones, so this equality
        // holds at a device pixel ratio of 1 and would fail on a scaled display.
        EXPECT_EQ(picture.size(), window->size());
        EXPECT_GE(ColourCount(picture), 3) << "the picture is blank";
        // The view is grabbed without its frame, as caption and border colours could otherwise
        // help an empty editor reach the count.
        if (k == kTrackEditor) {
            // The song's tracks stand in its rows: their measures are drawn filled.
            EXPECT_GE(ColourCount(KindViewOf(k)->grab().toImage()), 6) << "no song in the rows";
        }
        if (k == kEventEditor) {
            // The scale's notes stand in the rows.
            auto* view = static_cast<EventEditorView*>(KindViewOf(k));
            EXPECT_GE(view->Rows().size(), 4u) << "no rows listed";
            EXPECT_GE(ColourCount(view->grab().toImage()), 4) << "no rows drawn";
        }
        if (k == kNotationEditor) {
            // The scale's notes stand on the staves: grey edges of the music font's glyphs.
            EXPECT_GE(ColourCount(KindViewOf(k)->grab().toImage()), 5) << "no notes drawn";
        }
        if (k == kPianoRoll) {
            // The scale's notes are drawn in the notes' dark blue.
            const QImage view =
                KindViewOf(k)->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Each exact match adds 1, so blended edge pixels don't count. The limit below works
            // out to 8 * 3 * 20 = 480 pixels. The conversion to RGB32 gives every pixel full
            // opacity, as qRgb does, which the comparison needs.
            int bars = 0;
            for (int y = 0; y < view.height(); ++y)
                for (int x = 0; x < view.width(); ++x) bars += view.pixel(x, y) == qRgb(0, 0, 128);
            EXPECT_GE(bars, 8 * 3 * 20) << "no notes drawn";
        }
        if (k == kGraphWindow) {
            // The tempo map's line runs across the measures shown.
            const QImage view =
                KindViewOf(k)->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Counts pixels as for the piano roll. With a limit of 300, a line one pixel thick has
            // to be about 300 pixels long to pass, so a short stub or an empty grid fails.
            int line = 0;
            for (int y = 0; y < view.height(); ++y)
                for (int x = 0; x < view.width(); ++x) line += view.pixel(x, y) == qRgb(0, 0, 128);
            EXPECT_GE(line, 300) << "no tempo drawn";
        }
        // The main window is left out because it contains the workspace and has no frame inside
        // it. For the others, the geometry is in the coordinates of their parent, the workspace's
        // viewport, so it can be compared with the viewport's own rectangle.
        if (k != kMainWindow) {
            // The frame holds the kind's view below its caption, all of it inside the workspace.
            EXPECT_TRUE(Workspace()->viewport()->rect().contains(window->geometry()));
            EXPECT_GE(ColourCount(KindViewOf(k)->grab().toImage()), 2) << "the view is blank";
        }
        // The kind number is padded to two digits so that the files sort in kind order: kind 3
        // gives 03-piano-roll-editor.png and kind 11 gives 11-notation-editor.png.
        const QString path =
            QString("%1/%2-%3.png").arg(folder).arg(k, 2, 10, QChar('0')).arg(kPictureNames[k]);
        ASSERT_TRUE(picture.save(path, "PNG")) << path.toStdString();
        // Reads the file back, which shows that a complete PNG reached the disk and not just that
        // the save call returned true.
        EXPECT_EQ(QImage(path).size(), window->size());
    }
}

// Plays recorded messages into the librarian through a scripted input instead of a real port. The
// order matters: device list, record device and messages first, then the dialog, then receive,
// deliver and stop.
TEST_F(WindowPicturesFixture, TheSysexLibrarianHoldingTheResetsOfCorpusSongs) {
    midi::MidiDeviceList list(midi::MidiDeviceOptions{"", false, false});
    // The list takes ownership through the unique_ptr below. The raw pointer is kept only to feed
    // the input, and is valid as long as the list lives.
    auto* input = new midi::ScriptedInput();
    const int in = list.AddInput(std::unique_ptr<midi::MidiInput>(input));
    SetEngineDeviceList(&list);
    const SetupBlock saved = GetSetupBlock();
    // The record device is set to the index the list gave the scripted input, so that receiving
    // opens this input. The whole setup block was copied just before and is put back at the end.
    GetSetupBlock().RecordDevice = static_cast<std::uint8_t>(in);
    for (const char* name :
         {"test-all-gs-sounds.mid", "test-all-xg-sounds.mid", "test-all-gm2-sounds.mid"}) {
        for (auto& m : test::CorpusSysex(name)) input->Add(0, m);
    }
    OpenSysexLibrarian();
    SysexDialog* dialog = TheSysexLibrarian();
    ASSERT_NE(dialog, nullptr);
    dialog->Button(kSysexReceive)->click();
    // Delivered only after Receive was clicked, since nothing would be listening earlier. Events
    // are then processed before Stop, so that what has arrived is shown in the dialog.
    input->DeliverAll();
    QApplication::processEvents();
    dialog->Button(kSysexStop)->click();
    QApplication::processEvents();
    const QImage picture = dialog->grab().toImage();
    EXPECT_GE(ColourCount(picture), 3) << "the picture is blank";
    const QString path = QString(VELMORA_BINARY_DIR) + "/artifacts/windows/12-sysex-librarian.png";
    ASSERT_TRUE(QDir().mkpath(QString(VELMORA_BINARY_DIR) + "/artifacts/windows"));
    ASSERT_TRUE(picture.save(path, "PNG")) << path.toStdString();
    // Undone from the outside in: the dialog, then the input port, then the saved setup, and last
    // the engine's pointer to the device list, which is a local about to be destroyed.
    delete dialog;
    CloseInputPort(kRecordInput);
    GetSetupBlock() = saved;
    SetEngineDeviceList(nullptr);
    ResetRecordBufferForTests();
}

// The Song Play List over three open corpus songs, the second one current, the seconds event.
TEST_F(WindowPicturesFixture, TheSongPlayListOverThreeCorpusSongs) {
    // The fixture has already loaded a song. Discarding it first makes the three songs opened here
    // the only ones in the list.
    DiscardAllSongs();
    for (const char* name :
         {"test-c-major-scale.mid", "test-2-tracks-type-1.mid", "test-all-gm-sounds.mid"})
        ASSERT_TRUE(OpenSongByName(std::string(VELMORA_CORPUS_DIR) + "/" + name));
    // Slots count from 0, so 1 is the second song opened.
    ASSERT_TRUE(SwitchToSong(1));
    // A copy of the program-wide settings, written back at the end because the wait kind and the
    // 5000 ms set below would otherwise carry over into later tests.
    const PlayListSettings saved = ThePlayListSettings();
    ThePlayListSettings().Choose(PlayListWait::Seconds);
    ThePlayListSettings().WaitMs = 5000;
    OpenPlayList();
    PlayListDialog* dialog = ThePlayList();
    ASSERT_NE(dialog, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Song Play List - None");
    const QImage picture = dialog->grab().toImage();
    EXPECT_GE(ColourCount(picture), 3) << "the picture is blank";
    const QString folder = QString(VELMORA_BINARY_DIR) + "/artifacts/windows";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(picture.save(folder + "/dialog-song-play-list.png", "PNG"));
    delete dialog;
    ThePlayListSettings() = saved;
    DiscardAllSongs();
}

// The MCI command editor as "Add MCI" opens it at the second measure, "&open" chosen for a wave
// file under an alias of its own.
TEST_F(WindowPicturesFixture, TheMciCommandEditorComposingAnOpenCommand) {
    // The position counts measures from 0, so {1, 0} is the start of the second measure.
    MciEditDialog dialog(nullptr, SongPosition{1, 0});
    dialog.Choose(MciCommandChoice::Open);
    // Controls are reached by number and cast to the expected widget type. Ticking boxes and
    // filling fields drives the dialog as a user would, and the command it composes from them is
    // read back from control 8041 below.
    qobject_cast<QCheckBox*>(dialog.Control(8023))->setChecked(true);
    qobject_cast<QLineEdit*>(dialog.Control(8033))->setText("take.wav");
    qobject_cast<QCheckBox*>(dialog.Control(8056))->setChecked(true);
    qobject_cast<QCheckBox*>(dialog.Control(8024))->setChecked(true);
    qobject_cast<QComboBox*>(dialog.Control(8044))->setEditText("take");
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.Control(8041))->text().toStdString(),
              "open take.wav type waveaudio alias take");
    const QImage picture = dialog.grab().toImage();
    EXPECT_GE(ColourCount(picture), 3) << "the picture is blank";
    const QString folder = QString(VELMORA_BINARY_DIR) + "/artifacts/windows";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(picture.save(folder + "/dialog-mci-command-editor.png", "PNG"));
    qobject_cast<QLineEdit*>(dialog.Control(8041))->clear();
}

// The Change menu's dialogs over a corpus song, each as it opens.
TEST_F(WindowPicturesFixture, ChangeDialogsRenderToPictures) {
    const QString folder = QString(VELMORA_BINARY_DIR) + "/artifacts/windows";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid").Ok);
    ChangeFilterDialog filter(nullptr);
    QuantizeDialog quantize(nullptr);
    // This dialog, the channel one and the strip one are made with new and ended by reject() after
    // the pictures, while the others end with the scope.
    auto* transpose = new TransposeDialog(nullptr);
    ScaleTimeDialog scaleTime(nullptr);
    HumanizeDialog humanize(nullptr);
    KeySignatureDialog keySignature(nullptr);
    ChangeVelocityDialog velocity(nullptr);
    ChangeDurationDialog duration(nullptr);
    auto* channel = new ChangeChannelDialog(nullptr);
    ContinuousDialog continuous(nullptr);
    PitchBendDialog pitchBend(nullptr);
    ThinDialog thin(nullptr);
    auto* strip = new StripDialog(nullptr);
    // The selection is made between the constructors, so the conductor and fit-time dialogs are
    // built with the whole song selected and those above are not. Moving either group across this
    // line can change what its dialogs open with.
    SelectWholeSong(kOwnerTrackEditor);
    ConductorDialog conductor(nullptr);
    FitTimeDialog fitTime(nullptr);
    // The second part of each pair becomes the file name, so "scale-time" is saved as
    // dialog-scale-time.png. Two equal names would overwrite each other's picture.
    const std::pair<QDialog*, const char*> dialogs[] = {
        {&filter, "change-filter"},  {&quantize, "quantize"},    {transpose, "transpose"},
        {&scaleTime, "scale-time"},  {&humanize, "humanize"},    {&keySignature, "key-signature"},
        {&velocity, "velocity"},     {&duration, "duration"},    {channel, "channel"},
        {&continuous, "continuous"}, {&pitchBend, "pitch-bend"}, {&thin, "thin-continuous"},
        {strip, "strip-data"},       {&conductor, "conductor"},  {&fitTime, "fit-time"}};
    SaveDialogPictures(folder, dialogs);
    transpose->reject();
    channel->reject();
    strip->reject();
    QApplication::processEvents();
    ClearSong(true);
}

// The Edit commands' dialogs over a corpus song, each as it opens.
TEST_F(WindowPicturesFixture, EditDialogsRenderToPictures) {
    const QString folder = QString(VELMORA_BINARY_DIR) + "/artifacts/windows";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid").Ok);
    const Selection selection = MakeSelection(0, 1, 0, 0, 2, 959);
    // One class serves both commands: true opens it for inserting measures, false for deleting
    // them, over the same selection.
    MeasureDialog insert(nullptr, true, selection);
    MeasureDialog remove(nullptr, false, selection);
    PasteAtDialog pasteAt(nullptr, {2, 240});
    LockWarnDialog lockWarning(nullptr);
    const std::pair<QDialog*, const char*> dialogs[] = {{&insert, "insert-measure"},
                                                        {&remove, "delete-measure"},
                                                        {&pasteAt, "paste-at"},
                                                        {&lockWarning, "lock-warning"}};
    SaveDialogPictures(folder, dialogs);
    ClearSong(true);
}

// The setup dialogs over a corpus song, each as it opens.
TEST_F(WindowPicturesFixture, SetupDialogsRenderToPictures) {
    const QString folder = QString(VELMORA_BINARY_DIR) + "/artifacts/windows";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid").Ok);
    // The port names are filled in by hand instead of being read from the machine, so the picture
    // looks the same whatever MIDI devices are connected.
    MidiSetupShown shown;
    shown.Outputs = {"Velmora Synth", "Midi Through Port-0"};
    shown.Inputs = {"Midi Through Port-0", "USB Keyboard MIDI 1"};
    shown.Choice = MidiSetupChoiceOf(SetupBlock{}, 1, 2, 2);
    shown.Texts = MidiSetupTextsOf(SetupBlock{}, 0);
    shown.SoundStatus = std::string(LoadText(kTextNoAudioOutput));
    MidiSetupDialog midiSetup(nullptr, shown, {});
    // A local image shared by the four dialogs below, so the program's own preferences are not
    // involved. Declared before the dialogs, it is destroyed after them.
    PreferencesImage preferences = DefaultPreferences();
    RecordFilterDialog recordFilter(nullptr, preferences);
    ChaseDialog chase(nullptr, preferences);
    KeyboardSetupDialog keyboard(nullptr, preferences);
    ClickDialog click(nullptr, preferences, {});
    const std::pair<QDialog*, const char*> dialogs[] = {{&midiSetup, "midi-setup"},
                                                        {&recordFilter, "record-filter"},
                                                        {&chase, "chase-controllers"},
                                                        {&keyboard, "keyboard-setup"},
                                                        {&click, "click-settings"}};
    SaveDialogPictures(folder, dialogs);
    ClearSong(true);
}

// Notation Print Setup over the scale as the program opens it, and Print Notation to a PDF file:
// the shown track's score, measures 1-9 in three systems, its first page kept as a picture.
TEST_F(WindowPicturesFixture, NotationPrintSetupAndThePrintedScore) {
    const QString folder = QString(VELMORA_BINARY_DIR) + "/artifacts/windows";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Set back to the defaults first, so the dialog opens the same way whatever an earlier test
    // printed.
    ProgramPrintSettings() = NotationPrintSettings{};
    const std::unique_ptr<NotationPrintSetupDialog> setup = NotationPrintSetupForSong(nullptr);
    const std::pair<QDialog*, const char*> dialogs[] = {{setup.get(), "notation-print-setup"}};
    SaveDialogPictures(folder, dialogs);
    setup->accept();

    const QString pdf = folder + "/printed-score.pdf";
    // Removes the PDF of an earlier run. Otherwise a print that wrote nothing could still pass the
    // checks below on the old file.
    QFile::remove(pdf);
    std::vector<int> systems;
    NotationPrintQuestions& questions = TheNotationPrintQuestions();
    // Stands in for the printer dialog: it points the printer at a PDF file and returns true, as a
    // user who confirms would. It captures a local by reference, so it must not stay installed
    // after this test.
    questions.ChoosePrinter = [&pdf](QPrinter& printer, int highest, QWidget*) {
        EXPECT_EQ(highest, SongMeasureCount() + 1);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    // Notes one measure for each system printed, and returns true to let the printing go on. The
    // number of calls is checked against (measures + 2) / 3, which rounds up: 9 measures give 11 /
    // 3 = 3 systems, and 7 also give 3, the last one holding a single measure.
    questions.Progress = [&systems](int measure) {
        systems.push_back(measure);
        return true;
    };
    PrintNotation();
    // Puts the default questions back as soon as the printing is done, as both callbacks refer to
    // locals of this test.
    questions = NotationPrintQuestions{};
    // Three measures a system, as the print setup asks; the last system holds what is left.
    EXPECT_EQ(systems.size(), static_cast<std::size_t>((SongMeasureCount() + 2) / 3));
    std::string info;
    {
        // Needs the pdfinfo tool on the search path. The single quotes let the shell take a path
        // with spaces as one argument.
        FILE* pipe = popen(("pdfinfo '" + pdf.toStdString() + "'").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) info.append(buffer, n);
        // The exit status is only known once the pipe is closed, and it is 0 only if the tool
        // could read the file.
        EXPECT_EQ(pclose(pipe), 0) << info;
    }
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // Skips the 6 characters of "Pages:", after which stoi passes over the padding spaces and
    // stops at the line end.
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), 1) << info;
    // Given without an extension, because pdftoppm adds .png itself. With -singlefile it converts
    // one page and puts no page number in the name, so the result is printed-score.png.
    const std::string picture = (folder + "/printed-score").toStdString();
    EXPECT_EQ(std::system(
                  ("pdftoppm -r 50 -png -singlefile '" + pdf.toStdString() + "' '" + picture + "'")
                      .c_str()),
              0);
}

}  // namespace
}  // namespace velmora
