// The MIDI keyboard's transport keys, the key-start chord and chasing at the stop, from notes
// played on a scripted input device through the engine's input and the idle work to the
// transport, as the running program wires them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuietTransport.h"
#include "engine/player/EngineDevices.h"
#include "platform/midi/CaptureOutput.h"
#include "platform/midi/MidiDeviceList.h"
#include "platform/midi/ScriptedInput.h"
#include "setup/ChaseSettings.h"
#include "setup/KeyboardSettings.h"
#include "setup/dialogs/ClickDialog.h"
#include "shell/IdleWork.h"
#include "shell/ProgramPreferences.h"
#include "shell/SetupCommands.h"
#include "shell/tracks/DialogRun.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/Pitch.h"
#include "song/SongLayoutFixture.h"
#include "transform/dialogs/DialogFields.h"

namespace velmora {
namespace {

// The keys of the default keyboard setup.
constexpr int kPlayKey = 24;
constexpr int kStopKey = 26;
constexpr int kRecordKey = 28;
constexpr int kRewindKey = 29;
constexpr int kFastForwardKey = 31;
constexpr int kPauseKey = 33;

// Wires a real Transport and IdleWork to a scripted keyboard and a capturing output. Notes go from
// the keyboard through the engine's record input to an idle pass, which hands finished chords to
// the transport. The tests then read the transport state, the engine's start count or the captured
// messages. The song has eight measures, and time is the counter now, which only the tests move.
// Device list, preferences and setup block are shared by the whole program, so SetUp and TearDown
// put them into a known state.
class KeyboardInput : public testing::SongLayoutTest {
protected:
    midi::MidiDeviceList devices{midi::MidiDeviceOptions{"", false, false, false}};
    // Both device pointers only borrow: the device list owns the objects, and they are valid as
    // long as it is.
    midi::ScriptedInput* keyboard = nullptr;
    midi::CaptureOutput* capture = nullptr;
    QuietEngine engine;
    TransportState state;
    // A reference to the program's own setup block, not a copy, so a sync source changed by a test
    // lasts until TearDown resets it.
    SetupBlock& setup = GetSetupBlock();
    WindowRegistry windows;
    std::unique_ptr<Transport> transport;
    std::unique_ptr<IdleWork> idle;
    std::int64_t now = 0;
    int changes = 0;

    void SetUp() override {
        SongLayoutTest::SetUp();
        auto in = std::make_unique<midi::ScriptedInput>();
        // The pointer has to be taken before the move, which leaves the unique_ptr empty.
        keyboard = in.get();
        const int input = devices.AddInput(std::move(in));
        auto out = std::make_unique<midi::CaptureOutput>();
        capture = out.get();
        const int output = devices.AddOutput(std::move(out));
        SetEngineDeviceList(&devices);
        ASSERT_NE(OpenInputPort(kRecordInput, input), 0);
        ASSERT_NE(OpenOutputPort(kPortA, output), 0);
        // Empties the input queue, so that messages left by an earlier test do not count as played
        // notes.
        while (TakeInputMessage()) {
        }
        ProgramPreferences() = DefaultPreferences();
        // The transport keys work only with this preference on, so it is set after the defaults
        // are restored.
        SetPreferenceValue(ProgramPreferences(), "keyboard.RemoteOn", 1);
        ASSERT_TRUE(EnsureMeasure(0, 7));
        // Measures are numbered from 0, so measure 7 is the last and the count is 8.
        state.SongMeasureCount.store(8);
        transport = std::make_unique<Transport>(engine, state, setup, GetTrackTable());
        ConnectInputSettings(*transport);
        IdleCalls calls;
        ConnectKeyboardInput(calls, *transport, [this] { ++changes; });
        idle = std::make_unique<IdleWork>(state, setup, windows, std::move(calls));
    }
    void TearDown() override {
        // The idle work's callbacks refer to the transport, so it goes first. The ports are closed
        // next, while the list that owns their devices is still set.
        idle.reset();
        transport.reset();
        CloseInputPort(kRecordInput);
        CloseOutputPort(kPortA);
        SetEngineDeviceList(nullptr);
        ProgramPreferences() = DefaultPreferences();
        setup.SyncSource = kSyncInternal;
        SongLayoutTest::TearDown();
    }

    // A chord pressed and released on the keyboard, then one pass of the idle work.
    void Play(std::initializer_list<int> pitches) {
        // All keys go down before the first comes up, so several pitches make one chord; a chord
        // is acted on when its last key is released.
        for (const int p : pitches) keyboard->Add(now, {0x90, static_cast<std::uint8_t>(p), 100});
        for (const int p : pitches) keyboard->Add(now, {0x80, static_cast<std::uint8_t>(p), 0});
        keyboard->DeliverAll();
        idle->Run(now);
        now += 1000;  // a second later: no double click
    }
    void PlayTwice(int pitch) {
        Play({pitch});
        // Undoes the second that Play added, so both presses carry the same time and count as a
        // double click.
        now -= 1000;
        Play({pitch});
    }
};

TEST_F(KeyboardInput, EachTransportKeyRunsItsCommandWhileStopped) {
    struct Case {
        const char* what;
        int pitch;
        int measureAfter;
        std::uint16_t modeAfter;
        int startsAfter;
    };
    // Each row starts stopped at measure 3, so Rewind ends at 2 and Fast forward at 4, while the
    // other keys leave the measure alone.
    const Case cases[] = {
        {"Play", kPlayKey, 3, kModePlaying, 1},
        {"Record", kRecordKey, 3, kModeRecording, 1},
        {"Rewind", kRewindKey, 2, kModeStopped, 0},
        {"Fast forward", kFastForwardKey, 4, kModeStopped, 0},
        {"Stop", kStopKey, 3, kModeStopped, 0},
        {"a key that is none of them", 60, 3, kModeStopped, 0},
    };
    // Marks track 0 for recording, so the Record row has a track to record on.
    Track(0).Flags |= kTrackRecord;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The Play and Record rows leave the engine running, and while it runs the other keys
        // would be ignored, so each row stops it first.
        transport->StopAll();
        transport->SetPosition(3, 0);
        engine.starts = 0;
        Play({c.pitch});
        EXPECT_EQ(state.Measure.load(), c.measureAfter);
        EXPECT_EQ(state.Mode.load(), c.modeAfter);
        EXPECT_EQ(engine.starts, c.startsAfter);
    }
    transport->StopAll();
    // Without "Use in Transport" the keys are notes like any other.
    SetPreferenceValue(ProgramPreferences(), "keyboard.RemoteOn", 0);
    Play({kPlayKey});
    EXPECT_EQ(engine.starts, 0);
}

TEST_F(KeyboardInput, RewindAndFastForwardPlayedTwiceQuicklyAreADoubleClick) {
    transport->SetPosition(5, 0);
    // The first press steps back from 5 to 4, and the second, at the same time, jumps to 0.
    PlayTwice(kRewindKey);
    EXPECT_EQ(state.Measure.load(), 0) << "a double click rewinds to the start";
    PlayTwice(kFastForwardKey);
    // Measure 8 is the song's measure count, one past the last measure. The two slow rewinds below
    // then go from 8 to 7 and from 7 to 6.
    EXPECT_EQ(state.Measure.load(), 8) << "and fast forward goes to the song's end";
    Play({kRewindKey});
    Play({kRewindKey});
    EXPECT_EQ(state.Measure.load(), 6) << "a second apart they are two steps";
}

TEST_F(KeyboardInput, WhileRunningOnlyStopAndPauseAreKeys) {
    Play({kPlayKey});
    ASSERT_TRUE(transport->EngineRunning());
    // None of these may stop, restart or move the running song; the mode check below would also
    // catch a switch to recording.
    for (const int pitch : {kPlayKey, kRecordKey, kRewindKey, kFastForwardKey}) Play({pitch});
    EXPECT_TRUE(transport->EngineRunning());
    EXPECT_EQ(state.Mode.load(), kModePlaying);
    // Pause works as a toggle: the first press pauses and the second resumes.
    Play({kPauseKey});
    EXPECT_TRUE(transport->Paused());
    Play({kPauseKey});
    EXPECT_FALSE(transport->Paused());
    Play({kStopKey});
    EXPECT_FALSE(transport->EngineRunning());
    EXPECT_EQ(state.Mode.load(), kModeStopped);
}

TEST_F(KeyboardInput, WithAnOutsideClockOnlyTheRecordKeyActs) {
    Track(0).Flags |= kTrackRecord;
    setup.SyncSource = kSyncMidiClock;
    Play({kPlayKey});
    EXPECT_EQ(state.Mode.load(), kModeStopped);
    Play({kRecordKey});
    EXPECT_EQ(state.Mode.load(), kModeRecording);
}

TEST_F(KeyboardInput, KeyStartWaitsForAPlayedChordToBeReleased) {
    transport->TransportCommand(kTransportKeyStart);
    ASSERT_TRUE(transport->KeyStart());
    // With key start on, the play command does not start the engine but waits for a chord.
    transport->TransportCommand(kTransportPlay);
    ASSERT_TRUE(transport->KeyStartWaiting());
    // Two keys down, one up: the chord is not over.
    keyboard->Add(now, {0x90, 60, 90});
    keyboard->Add(now, {0x90, 64, 90});
    keyboard->Add(now, {0x80, 60, 0});
    keyboard->DeliverAll();
    idle->Run(now);
    EXPECT_TRUE(transport->KeyStartWaiting());
    EXPECT_EQ(engine.starts, 0);
    // The last key up (a note-on of velocity 0) starts the song, and the transport is shown.
    keyboard->Add(now, {0x90, 64, 0});
    keyboard->DeliverAll();
    idle->Run(now);
    EXPECT_FALSE(transport->KeyStartWaiting());
    EXPECT_TRUE(transport->EngineRunning());
    EXPECT_EQ(engine.starts, 1);
    EXPECT_GT(changes, 0);
    transport->StopAll();
    // A transport key is part of the chord too: the Stop key starts the song as any key does.
    transport->TransportCommand(kTransportPlay);
    Play({kStopKey});
    EXPECT_TRUE(transport->EngineRunning());
}

TEST_F(KeyboardInput, ChasingSendsTheRestOfTheSongsValuesAtTheStop) {
    Track(0).Flags |= kTrackPlay;
    // Writes a short event at the start of a measure of track 0. OpenEventGap makes room in the
    // song's data, and the event is copied in as raw bytes. The lambda returns nothing because
    // ASSERT_NE needs a void function.
    const auto addShort = [](int measure, int status, int data1, int data2) {
        std::uint8_t* gap = OpenEventGap(0, measure, 0, kShortEventSize);
        ASSERT_NE(gap, nullptr);
        const ShortEvent e{0, static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
                           static_cast<std::uint8_t>(data2), 0};
        std::memcpy(gap, &e, sizeof e);
    };
    addShort(1, 0xB0, 7, 100);
    addShort(5, 0xB0, 64, 127);
    addShort(6, 0xB0, 64, 0);
    addShort(6, 0xC0, 9, 0);
    // Lists the captured messages as "status data1 data2" in decimal. System messages from 0xF0 up
    // are skipped, and a message of two bytes gets 0 as its third number, so program 9 would read
    // "192 9 0".
    const auto controllers = [this] {
        std::vector<std::string> seen;
        for (const midi::CapturedMessage& m : capture->Messages())
            if (!m.bytes.empty() && m.bytes[0] < 0xF0)
                seen.push_back(std::to_string(m.bytes[0]) + " " + std::to_string(m.bytes[1]) + " " +
                               std::to_string(m.bytes.size() > 2 ? m.bytes[2] : 0));
        return seen;
    };
    // Measure 3 lies after the controller in measure 1 and before the pedal events, so a chase at
    // the start can find only controller 7.
    transport->SetPosition(3, 0);
    transport->TransportCommand(kTransportPlay);
    transport->StopAll();
    EXPECT_TRUE(controllers().empty()) << "chasing is off";

    ChaseSettings on = ChaseSettingsOf(ProgramPreferences());
    on.On = true;
    PutChaseSettings(ProgramPreferences(), on);
    transport->SetPosition(3, 0);
    transport->TransportCommand(kTransportPlay);
    EXPECT_EQ(controllers(), (std::vector<std::string>{"176 7 100"})) << "chased at the start";
    // Drops what the start sent, so the next check sees the stop's messages alone.
    capture->Clear();
    // The pedal goes to 127 in measure 5 and back to 0 in measure 6. Only the last value is sent,
    // so the pedal is not pressed for a moment at the stop.
    transport->StopAll();
    // From the stop to the song's end: the pedal as it ends, and no program change.
    EXPECT_EQ(controllers(), (std::vector<std::string>{"176 64 0"}));
}

// The click button's dialog as the program opens it: a note played at the MIDI input goes into
// its focused pitch field (the way the program's note entry hands it over), the edit windows are
// disabled while it is open, OK turns the click on and Cancel off.
TEST_F(KeyboardInput, TheClickButtonsDialogTakesPlayedPitchesAndSwitchesTheClick) {
    // The hooks belong to the whole program and the ones set here capture a local counter, so the
    // last line of the test puts empty hooks back.
    ChangeDialogHooks& hooks = CurrentChangeDialogHooks();
    int disabled = 0;
    // Counts up when the windows are disabled and down when they are enabled, so 0 at the end
    // means the two calls were balanced.
    hooks.EnableEditWindows = [&disabled](bool on) { disabled += on ? -1 : 1; };
    hooks.TakeNoteEntry = [](QWidget* dialog, std::function<void(int pitch)> take) {
        SetNoteEntryTarget(dialog, [take = std::move(take)](int status, int data) {
            if ((status & 0xF0) == 0x90) take(data);
        });
    };
    hooks.ReleaseNoteEntry = [](QWidget* dialog) { ClearNoteEntryTarget(dialog); };
    // The command returns while the dialog is still open, so the test looks for it among the
    // visible top-level widgets.
    const auto openDialog = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ClickDialog*>(w); d != nullptr && d->isVisible()) return d;
        return static_cast<ClickDialog*>(nullptr);
    };
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // The click starts in the opposite state to the one expected, so a dialog that changed
        // nothing would fail both rounds.
        GetTransportState().ClickOn.store(ok ? 0 : 1);
        transport->TransportCommand(kTransportClick, true);  // a double click on the button
        ClickDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(disabled, 1);
        QLineEdit* pitch = dialog->Field(kClickBarPitchId);
        dialog->activateWindow();
        pitch->setFocus();
        // A played pitch goes to the field with the focus, so the focus change has to be processed
        // before a note is offered.
        QApplication::processEvents();
        ASSERT_EQ(dialog->focusWidget(), pitch);
        EXPECT_TRUE(OfferNoteEntry(0x90, 61));
        EXPECT_EQ(pitch->text().toStdString(), FormatPitch(61));
        dialog->Field(kClickBarVelocityId)->setFocus();
        QApplication::processEvents();
        OfferNoteEntry(0x90, 40);
        EXPECT_EQ(dialog->Field(kClickBarVelocityId)->text(), "127") << "not a pitch field";
        if (ok)
            dialog->accept();
        else
            dialog->reject();
        QApplication::processEvents();
        EXPECT_EQ(GetTransportState().ClickOn.load(), ok ? 1 : 0);
        EXPECT_EQ(disabled, 0) << "the edit windows come back";
        EXPECT_FALSE(NoteEntryTargetOpen());
        // OK stores the played 61, while Cancel leaves the default of 33.
        EXPECT_EQ(ClickSettingsOf(ProgramPreferences()).Bar.Pitch, ok ? 61 : 33);
        // Without this the 61 stored by the OK round would still be there in the Cancel round. The
        // defaults also switch the transport keys off, so they are turned on again.
        ProgramPreferences() = DefaultPreferences();
        SetPreferenceValue(ProgramPreferences(), "keyboard.RemoteOn", 1);
    }
    // ClickOn sits in the program's transport state and not in the fixture's, so TearDown does not
    // reset it.
    GetTransportState().ClickOn.store(0);
    hooks = ChangeDialogHooks{};
}

}  // namespace
}  // namespace velmora
