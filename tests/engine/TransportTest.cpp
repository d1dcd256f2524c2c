// Transport commands: the engine calls they make, the state they leave and the counters' texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineSongFixture.h"
#include "engine/transport/Transport.h"
#include "resources/StringTable.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records every engine call as a word.
class FakeEngine final : public TransportEngine {
public:
    // Calls are kept as text in one list, so a test can check their order and arguments in a
    // single comparison.
    std::vector<std::string> calls;
    // The answer GetTimeCode gives; a test sets it before raising a time code signal.
    std::uint32_t timeCode = 0;

    void Locate(int m, int c) override {
        calls.push_back("Locate " + std::to_string(m) + " " + std::to_string(c));
    }
    void ArmStart(std::uint32_t tc) override { calls.push_back("ArmStart " + std::to_string(tc)); }
    void StartTransport() override { calls.push_back("Start"); }
    void StopTransport() override { calls.push_back("Stop"); }
    void EndTransport() override { calls.push_back("End"); }
    void ResetEngine() override { calls.push_back("Reset"); }
    void RewindClock() override { calls.push_back("RewindClock"); }
    void RewindTracks() override { calls.push_back("RewindTracks"); }
    void RewindChannels() override { calls.push_back("RewindChannels"); }
    void PauseHold() override { calls.push_back("PauseHold"); }
    void PauseToggle() override { calls.push_back("PauseToggle"); }
    void SetTempoOffset(int q) override { calls.push_back("TempoOffset " + std::to_string(q)); }
    void SetSongPosition(int s) override { calls.push_back("SongPosition " + std::to_string(s)); }
    void ApplySync() override { calls.push_back("ApplySync"); }
    // Reading the time code is not recorded, so it does not show up in the expected lists.
    std::uint32_t GetTimeCode() override { return timeCode; }
};

// Runs a real Transport against the recording engine. Engine calls, hook calls and message numbers
// go to three separate lists, so the order between an engine call and a hook is not seen.
class TransportTest : public EngineSongTest {
protected:
    FakeEngine engine;
    // Transport works on this block itself: tests change the sync source after construction and
    // expect the next command to follow it.
    SetupBlock transportSetup;
    std::unique_ptr<Transport> transport;
    std::vector<int> messages;
    std::vector<std::string> events;  // hooks called, in order
    bool translateFails = false;

    // The base set-up comes first because Transport is built on the shared state and the track
    // table.
    void SetUp() override {
        EngineSongTest::SetUp();
        transport = std::make_unique<Transport>(engine, ts, transportSetup, GetTrackTable());
        TransportHooks& h = transport->Hooks();
        h.showMessage = [this](int text) { messages.push_back(text); };
        h.greyPlayMenus = [this](bool grey) { events.push_back(grey ? "grey" : "ungrey"); };
        h.translateRecording = [this](int m, int c) {
            events.push_back("translate " + std::to_string(m) + " " + std::to_string(c));
        };
        // The word for programs is added only when they are asked for, so an expected text without
        // it also checks that they are left out.
        h.chase = [this](int first, int m, int c, bool programs) {
            events.push_back("chase " + std::to_string(first) + " " + std::to_string(m) + " " +
                             std::to_string(c) + (programs ? " programs" : ""));
        };
        h.advancePlayList = [this] { events.push_back("next song"); };
        h.beep = [this] { events.push_back("beep"); };
    }
    // Drops the calls of the set-up steps, so a test sees only its own.
    void Forget() {
        // Message numbers are not dropped here; a test that checks them sees those since its
        // beginning.
        engine.calls.clear();
        events.clear();
    }
    // Keeps the calls that do not begin with the prefix, for tests to which the song position
    // messages of a move do not matter.
    std::vector<std::string> EngineCallsWithout(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : engine.calls)
            if (c.rfind(prefix, 0) != 0) out.push_back(c);
        return out;
    }
};

// From position 0 the engine is rewound before Start and told to send 0xFA. Nothing is chased, as
// nothing lies before the start.
TEST_F(TransportTest, PlayFromTheSongStartRewindsAndStartsTheEngine) {
    AddMeasures(4);
    transport->TransportCommand(kTransportPlay);
    EXPECT_THAT(engine.calls, ElementsAre("Locate 0 0", "ArmStart 0", "RewindClock", "RewindTracks",
                                          "RewindChannels", "Start"));
    EXPECT_EQ(ts.Mode.load(), kModePlaying);
    EXPECT_EQ(ts.StartMessage.load(), 0xFA);
    EXPECT_TRUE(transport->EngineRunning());
    EXPECT_THAT(events, ElementsAre("grey"));
}

TEST_F(TransportTest, PlayInsideTheSongChasesAndContinues) {
    AddMeasures(4);
    // With beats of 240 clocks, 250 is one full beat and 10 clocks.
    transport->SetPosition(2, 250);  // beat 2, clock 10
    Forget();
    transport->TransportCommand(kTransportPlay);
    // No rewinds here: the position inside the song has to survive the start. The chase covers
    // measure 0 up to this place, and the start message is Continue, 0xFB.
    EXPECT_THAT(engine.calls, ElementsAre("Locate 2 250", "ArmStart 0", "Start"));
    EXPECT_THAT(events, ElementsAre("grey", "chase 0 2 250 programs"));
    EXPECT_EQ(ts.StartMessage.load(), 0xFB);
    EXPECT_EQ(ts.BeatClock.load(), 10);
}

TEST_F(TransportTest, PlayAtTheSongsEndOnlyTellsWhy) {
    AddMeasures(2);
    // Measure 2 is the position just past a song of two measures.
    transport->SetPosition(2, 0);
    Forget();
    transport->TransportCommand(kTransportPlay);
    EXPECT_THAT(messages, ElementsAre(kTextNoMeasures));
    EXPECT_THAT(engine.calls, IsEmpty());
    EXPECT_FALSE(transport->EngineRunning());
}

TEST_F(TransportTest, StopEndsTheEngineAndEnablesTheMenus) {
    AddMeasures(2);
    transport->TransportCommand(kTransportPlay);
    Forget();
    transport->TransportCommand(kTransportStop);
    // The engine is stopped before it is ended and reset; the song position is filtered out
    // because stopping may send it too.
    EXPECT_THAT(EngineCallsWithout("SongPosition"), ElementsAre("Stop", "End", "Reset"));
    EXPECT_THAT(events, ElementsAre("ungrey"));
    EXPECT_EQ(ts.Mode.load(), kModeStopped);
    EXPECT_FALSE(transport->EngineRunning());
}

TEST_F(TransportTest, RecordNeedsARecordTrackAndPunchMakesItPunchRecording) {
    AddMeasures(2);
    // With no track set to record, the command ends in a message and must not start anything.
    transport->TransportCommand(kTransportRecord);
    EXPECT_THAT(messages, ElementsAre(kTextNoRecordTrack));
    transport->TransportCommand(kTransportPunch);
    EXPECT_FALSE(transport->PunchMode());  // also needs a record track
    Track(3).Flags = kTrackRecord;
    transport->TransportCommand(kTransportPunch);
    EXPECT_TRUE(transport->PunchMode());
    // The same command as above now gives punch recording, because a track records and punch is
    // on.
    transport->TransportCommand(kTransportRecord);
    EXPECT_EQ(ts.Mode.load(), kModePunchRecording);
}

TEST_F(TransportTest, RecordTracksPlayAgainAfterEveryStop) {
    AddMeasures(2);
    // The play flag is on at the start so that the test can see it cleared for the take and put
    // back after the stop.
    Track(0).Flags = kTrackRecord | kTrackPlay;
    Track(1).Flags = kTrackPlay;
    transport->TransportCommand(kTransportRecord);
    EXPECT_EQ(ts.Mode.load(), kModeRecording);
    EXPECT_EQ(Track(0).Flags & kTrackPlay, 0);  // the take replaces it: silent meanwhile
    EXPECT_EQ(Track(1).Flags & kTrackPlay, kTrackPlay);
    // Whatever the translation makes of the take (here: nothing), the track plays again.
    transport->Hooks().translateRecording = [](int, int) {};
    transport->TransportCommand(kTransportStop);
    EXPECT_EQ(Track(0).Flags & kTrackPlay, kTrackPlay);
    EXPECT_EQ(ts.Mode.load(), kModeStopped);
}

TEST_F(TransportTest, AutoReturnComesBackAfterTheTakeKnowsWhereItEnded) {
    AddMeasures(6);
    Track(0).Flags = kTrackRecord;
    transport->TransportCommand(kTransportAutoReturn);
    transport->SetPosition(1, 0);
    transport->TransportCommand(kTransportRecord);
    // The engine moved on to measure 4, beat 3 while recording.
    ts.Measure.store(4);
    ts.Beat.store(2);
    ts.BeatClock.store(5);
    Forget();
    transport->TransportCommand(kTransportStop);
    // Beat index 2 is 480 clocks, plus 5 makes 485. The take is translated with this place before
    // the position goes back; the other way round it would end at measure 1.
    EXPECT_THAT(events, ElementsAre("translate 4 485", "ungrey"));
    // The place of the stop is kept apart from the shown position, which has already returned.
    EXPECT_EQ(transport->StopPosition().Measure, 4);
    EXPECT_EQ(ts.Measure.load(), 1);  // back where it started
    EXPECT_EQ(ts.Beat.load(), 0);
}

// While following MIDI clock the end of a take is rounded up to a multiple of 10 clocks: 485
// becomes 490, 480 stays, and 720 + 235 = 955 becomes 960, which is clock 0 of measure 5. Internal
// sync keeps 485.
TEST_F(TransportTest, FollowingMidiClockTheTakeEndsOnTheNextMidiClock) {
    AddMeasures(6);  // 4/4: 960 clocks, a MIDI clock every 10
    Track(0).Flags = kTrackRecord;
    struct Case {
        std::uint8_t source;
        int beat, beatClock;
        const char* translated;
    };
    const Case cases[] = {
        {kSyncMidiClock, 2, 5, "translate 4 490"},
        {kSyncMidiClock, 2, 0, "translate 4 480"},
        {kSyncMidiClock, 3, 235, "translate 5 0"},  // the last MIDI clock opens the next measure
        {kSyncInternal, 2, 5, "translate 4 485"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.translated);
        transportSetup.SyncSource = c.source;
        // The previous case left the position at measure 4, so it is set again for each one.
        transport->SetPosition(1, 0);
        transport->TransportCommand(kTransportRecord);
        ts.Measure.store(4);
        ts.Beat.store(static_cast<std::uint16_t>(c.beat));
        ts.BeatClock.store(static_cast<std::uint16_t>(c.beatClock));
        Forget();
        transport->StopAll();
        // Guards front(), which must not be called on an empty list.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), c.translated);
    }
}

TEST_F(TransportTest, ChasingAtTheStopRunsFromThereToTheSongsEnd) {
    AddMeasures(6);
    bool atStop = false;
    // The hook reads the variable when it is called, so the loop can switch it without setting the
    // hook again.
    transport->Hooks().chaseAtStop = [&atStop] { return atStop; };
    for (const bool on : {false, true}) {
        atStop = on;
        transport->SetPosition(2, 0);
        transport->TransportCommand(kTransportPlay);
        // Stands in for the engine having played on from measure 2; the chase has to begin here,
        // at measure 3, and run to measure 6, clock 0, the end of the song.
        ts.Measure.store(3);
        Forget();
        transport->StopAll();
        if (on)
            EXPECT_THAT(events, ElementsAre("chase 3 6 0", "ungrey")) << "without programs";
        else
            EXPECT_THAT(events, ElementsAre("ungrey"));
    }
}

TEST_F(TransportTest, KeyStartHoldsTheStartUntilAChordIsPlayed) {
    AddMeasures(2);
    std::vector<std::string> pressed;
    // Releases of buttons are ignored, so the list shows just the controls that were pressed, in
    // order.
    transport->Hooks().pressButton = [&](int control, bool on) {
        if (on) pressed.push_back(std::to_string(control));
    };
    transport->TransportCommand(kTransportKeyStart);
    transport->TransportCommand(kTransportPlay);
    EXPECT_TRUE(transport->KeyStartWaiting());
    EXPECT_THAT(engine.calls, IsEmpty());
    EXPECT_THAT(pressed, ElementsAre("7", "1"));  // Play shows pressed while it waits
    const std::uint8_t on1[3] = {0x90, 60, 90}, on2[3] = {0x90, 64, 90};
    // The second release is a note-on with velocity 0, which MIDI treats as a note-off; the chord
    // must end with it as well.
    const std::uint8_t off1[3] = {0x80, 60, 0}, off2[3] = {0x90, 64, 0};
    // The start comes when the last key is let go, not when the first is struck, so keys held and
    // released have to be counted in step.
    transport->KeyStartInput(on1);
    transport->KeyStartInput(on2);
    transport->KeyStartInput(off1);
    EXPECT_FALSE(transport->EngineRunning());  // one key of the chord still held
    transport->KeyStartInput(off2);
    EXPECT_TRUE(transport->EngineRunning());
    EXPECT_EQ(engine.calls.back(), "Start");
}

TEST_F(TransportTest, StopWhileKeyStartWaitsCancelsTheStart) {
    AddMeasures(2);
    transport->TransportCommand(kTransportKeyStart);
    transport->TransportCommand(kTransportPlay);
    // Nothing is running yet, so Stop has to undo the waiting and give the menus back.
    transport->TransportCommand(kTransportStop);
    EXPECT_FALSE(transport->KeyStartWaiting());
    EXPECT_EQ(ts.Mode.load(), kModeStopped);
    EXPECT_EQ(events.back(), "ungrey");
    // A chord arriving after the cancel must no longer start the engine.
    transport->KeyStartChordPlayed();
    EXPECT_FALSE(transport->EngineRunning());
}

TEST_F(TransportTest, PauseOnlyWithInternalSync) {
    AddMeasures(2);
    transport->TransportCommand(kTransportPlay);
    Forget();
    transport->TransportCommand(kTransportPause);
    transport->TransportCommand(kTransportPause);
    // Two commands pause and resume, and the state ends up not paused.
    EXPECT_THAT(engine.calls, ElementsAre("PauseToggle", "PauseHold", "PauseToggle"));
    EXPECT_FALSE(transport->Paused());
    // With an external master the engine does not own the time, so the command reaches it with no
    // call at all.
    transportSetup.SyncSource = 1;
    Forget();
    transport->TransportCommand(kTransportPause);
    EXPECT_THAT(engine.calls, IsEmpty());
}

// A song length, a starting measure, one command and the measure it must lead to, counted from 0.
struct StepCase {
    int songMeasures;
    int from;
    int command;
    bool fast;
    int to;
};

class TransportStepTest : public TransportTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(TransportStepTest, RewindAndFastForwardMoveByMeasures) {
    const StepCase& c = GetParam();
    AddMeasures(c.songMeasures);
    // The position is written straight to the shared state, with beat 1 set so that the move has
    // something to reset.
    ts.Measure.store(static_cast<std::uint16_t>(c.from));
    ts.Beat.store(1);
    transport->TransportCommand(c.command, c.fast);
    EXPECT_EQ(ts.Measure.load(), c.to);
    EXPECT_EQ(ts.Beat.load(), 0);
    EXPECT_EQ(ts.BeatClock.load(), 0);
}

// A plain step moves one measure and stops at 0; a fast one goes to the start or to the song's
// end, measure 4 of four. Measure 9998, shown as 9999, is the highest and stays.
INSTANTIATE_TEST_SUITE_P(Steps, TransportStepTest,
                         ::testing::Values(StepCase{4, 2, kTransportRewind, false, 1},
                                           StepCase{4, 0, kTransportRewind, false, 0},
                                           StepCase{4, 3, kTransportRewind, true, 0},
                                           StepCase{4, 2, kTransportFastForward, false, 3},
                                           StepCase{4, 1, kTransportFastForward, true, 4},
                                           StepCase{1, 9998, kTransportFastForward, false, 9998}));

TEST_F(TransportTest, RewindAtTheStartRewindsTheEngine) {
    AddMeasures(2);
    transport->TransportCommand(kTransportRewind);
    EXPECT_THAT(EngineCallsWithout("SongPosition"),
                ElementsAre("RewindClock", "RewindTracks", "RewindChannels"));
}

TEST_F(TransportTest, SongPositionBeyondTheLimitIsNotSent) {
    AddMeasures(70);
    // 16 whole notes are 16 x 960 = 15,360 clocks, or 256 sixteenths of 60 clocks, so few measures
    // reach the limit.
    for (int m = 0; m < 70; ++m)
        ConductorData(ConductorMeasureAt(m))->ClocksPerMeasure = 15360;  // 16/1
    transport->SetPosition(60, 0);  // 60 · 256 = 15,360 sixteenths
    EXPECT_EQ(engine.calls.back(), "SongPosition 15360");
    Forget();
    // A song position message carries 14 bits, at most 16,383. The value 65 x 256 = 16,640 is over
    // that, so nothing is sent, yet the state still holds the true count.
    transport->SetPosition(65, 0);  // 16,640 sixteenths
    EXPECT_THAT(engine.calls, IsEmpty());
    EXPECT_EQ(ts.Spp.load(), 16640);
}

TEST_F(TransportTest, SongPositionRoundsUpToTheNextSixteenth) {
    AddMeasures(2);
    // 1,090 / 60 is a little over 18, so it becomes 19; the missing 50 clocks are 5 MIDI clocks of
    // 10, kept as the remainder.
    transport->SetPosition(1, 130);  // 1090 clocks: 19 sixteenths (1140), 5 MIDI clocks short
    EXPECT_EQ(engine.calls.back(), "SongPosition 19");
    EXPECT_EQ(ts.SppRemainder.load(), 5);
}

TEST_F(TransportTest, EngineSignalsStartStopAndMove) {
    AddMeasures(4);
    ts.RaiseSignal(kSignalExternalStart);
    transport->HandleEngineSignals();
    EXPECT_TRUE(transport->EngineRunning());
    // Handled signals are cleared, or the next call would act on them again.
    EXPECT_EQ(ts.SignalBits.load(), 0);
    // With MCI control on, the song's end closes the media devices as Stop does.
    transport->Hooks().mciControl = [] { return true; };
    transport->Hooks().sendMci = [this](const char* text) {
        events.push_back(std::string("mci ") + text);
    };
    ts.RaiseSignal(kSignalSongEnd);
    transport->HandleEngineSignals();
    EXPECT_FALSE(transport->EngineRunning());
    EXPECT_THAT(events, ::testing::Contains("mci close all"));
    // The play list moves on last, once the engine has stopped and the devices are closed.
    EXPECT_EQ(events.back(), "next song");
}

TEST_F(TransportTest, TimeCodeBeyondTheSongIsRefused) {
    AddMeasures(2);  // 4 seconds
    transportSetup.SyncSource = 2;
    // The seconds stand in the second-lowest byte of a packed time code.
    engine.timeCode = 10u << 8;  // 00:00:10:00
    ts.RaiseSignal(kSignalTimeCodeStart);
    transport->HandleEngineSignals();
    EXPECT_THAT(messages, ElementsAre(kTextTimeCodeBeyondEnd));
    // The start is refused with a message, and the engine is told to stop.
    EXPECT_EQ(engine.calls.back(), "Stop");
    EXPECT_FALSE(transport->EngineRunning());

    // 3 s are 1,440 clocks: measure index 1 and clock 480. The engine is armed with the code
    // itself, 3 x 256 = 768, not with the 0 of an internal start.
    engine.timeCode = 3u << 8;  // 3 s: measure 2, beat 3
    Forget();
    ts.RaiseSignal(kSignalTimeCodeStart);
    transport->HandleEngineSignals();
    EXPECT_TRUE(transport->EngineRunning());
    EXPECT_THAT(engine.calls, ::testing::Contains("Locate 1 480"));
    EXPECT_THAT(engine.calls, ::testing::Contains("ArmStart 768"));
}

TEST_F(TransportTest, FastForwardHeldWhilePlayingRaisesTheTempo) {
    AddMeasures(4);
    transport->Hooks().songTempoOffset = [] { return 7; };
    transport->TransportCommand(kTransportPlay);
    Forget();
    transport->FastForwardStep();
    transport->FastForwardStep();
    transport->FastForwardRelease();
    // Each step while held sends the same 600; letting go brings back the song's own offset, 7,
    // and not 0.
    EXPECT_THAT(engine.calls, ElementsAre("TempoOffset 600", "TempoOffset 600", "TempoOffset 7"));
}

TEST_F(TransportTest, CounterTexts) {
    AddMeasures(4, 6, 8);  // beats of 120 clocks
    // 250 is two beats of 120 and 10 clocks. Measure and beat are shown counting from 1, the clock
    // from 0.
    transport->SetPosition(2, 250);
    EXPECT_EQ(transport->PositionText(), "0003:03:010");
    ts.Smpte.store((1u << 24) | (2u << 16) | (3u << 8) | 4u);
    EXPECT_EQ(transport->TimeText(), "01:02:03:04");
    EXPECT_EQ(transport->ThruText(), "Thru\nA-");
    ts.ThruPort.store(1);
    ts.ThruMask.store(0xF0);
    // Channels are stored from 0, so 15 is shown as 16, and port 1 as B.
    ts.ThruChannel.store(15);
    EXPECT_EQ(transport->ThruText(), "Thru\nB16");
    EXPECT_EQ(transport->SyncText(), "INT\nSync");
    transportSetup.SyncSource = 2;
    EXPECT_EQ(transport->SyncText(), std::string(LoadText(kTextSyncTimeCode)) + "\nSync");
}

TEST_F(TransportTest, RunningTimeCounterShowsTenthsAsFrames) {
    AddMeasures(4);
    transport->TransportCommand(kTransportPlay);
    ts.Smpte.store((5u << 8) | 7u);  // 5.7 s
    // While running, the lowest byte holds tenths of a second; at 30 frames a second 7 tenths are
    // 21 frames. Clearing the lowest bit makes that 20.
    EXPECT_EQ(transport->TimeText(), "00:00:05:21");
    transportSetup.SyncSource = 2;  // time code sync clears the frame's lowest bit
    EXPECT_EQ(transport->TimeText(), "00:00:05:20");
}

TEST_F(TransportTest, TypingIntoTheCounters) {
    AddMeasures(12, 3, 4);
    transport->TransportCommand(kTransportMeasureCounter);
    // Digits gather until Enter, and 12 as typed is measure index 11.
    for (char k : {'1', '2', '\r'}) EXPECT_TRUE(transport->CounterKey(k));
    EXPECT_EQ(ts.Measure.load(), 11);
    transport->TransportCommand(kTransportBeatCounter);
    EXPECT_FALSE(transport->CounterKey('4'));  // 3/4 has three beats
    EXPECT_TRUE(transport->CounterKey('3'));
    EXPECT_TRUE(transport->CounterKey('.'));  // on to the clock field
    EXPECT_EQ(transport->EditField(), kTransportClockCounter);
    EXPECT_FALSE(transport->CounterKey('-'));  // clock 0 is the lowest
    // 239 is the last clock of a 240-clock beat.
    for (char k : {'2', '3', '9', '\r'}) EXPECT_TRUE(transport->CounterKey(k));
    // With no field open the key is simply not taken: the list below has two beeps, for the 4 and
    // the minus.
    EXPECT_FALSE(transport->CounterKey('1'));  // the edit is over
    EXPECT_EQ(transport->PositionText(), "0012:03:239");
    EXPECT_THAT(events, ElementsAre("beep", "beep"));
}

TEST_F(TransportTest, KeysOfTheWindow) {
    AddMeasures(3);
    transport->TransportKey(Transport::Key::End);
    // End goes to the position after the last measure, index 3, so that Left then lands on the
    // last one.
    EXPECT_EQ(ts.Measure.load(), 3);
    transport->TransportKey(Transport::Key::Left);
    EXPECT_EQ(ts.Measure.load(), 2);
    transport->TransportKey(Transport::Key::Home);
    EXPECT_EQ(ts.Measure.load(), 0);
    // Home comes before this on purpose: at the song's end there would be nothing to play.
    transport->TransportKey(Transport::Key::Space);
    EXPECT_TRUE(transport->EngineRunning());
    transport->TransportKey(Transport::Key::Space);
    EXPECT_FALSE(transport->EngineRunning());
}

TEST_F(TransportTest, MidiKeysWhileRunningAreOnlyStopAndPause) {
    AddMeasures(3);
    // Here key 0 plays, 1 stops, 4 moves forward and 5 pauses.
    transport->MidiKey(0, false);
    EXPECT_TRUE(transport->EngineRunning());
    transport->MidiKey(4, false);  // fast forward: ignored while running
    EXPECT_EQ(ts.Measure.load(), 0);
    transport->MidiKey(5, false);
    EXPECT_TRUE(transport->Paused());
    // Stop must also work out of a pause.
    transport->MidiKey(1, false);
    EXPECT_FALSE(transport->EngineRunning());
}

TEST_F(TransportTest, SyncStepsThroughTheSourcesAndTurnsKeyStartOff) {
    transport->TransportCommand(kTransportKeyStart);
    transport->TransportCommand(kTransportSync);
    EXPECT_EQ(transportSetup.SyncSource, 1);
    // Key start waits for a chord to begin by itself, which does not go with an outside master, so
    // leaving internal sync turns it off.
    EXPECT_FALSE(transport->KeyStart());
    transport->TransportCommand(kTransportKeyStart);  // stays off with external sync
    EXPECT_FALSE(transport->KeyStart());
    // Two more steps go through source 2 and back to 0, and the engine is told at each of the
    // three.
    transport->TransportCommand(kTransportSync);
    transport->TransportCommand(kTransportSync);
    EXPECT_EQ(transportSetup.SyncSource, 0);
    EXPECT_THAT(engine.calls, ElementsAre("ApplySync", "ApplySync", "ApplySync"));
}

TEST_F(TransportTest, CountInAsksTheEngineForOneMeasure) {
    AddMeasures(2, 3, 4);
    transport->TransportCommand(kTransportCountIn);
    transport->TransportCommand(kTransportPlay);
    // A 3/4 measure has 720 clocks. Transport only stores the length; the player reads it and
    // clicks.
    EXPECT_EQ(ts.CountInClocks.load(), 720);
}

}  // namespace
}  // namespace velmora::testing
