/*
 * Drives the idle work pass by pass with hand-picked times and checks what it asks of the rest of
 * the program. The fixture supplies the transport state, setup and window registry, and callbacks
 * that write to a log or a list, so a test changes that state, calls Run with a time in
 * milliseconds and reads the records. The second fixture adds a byte queue in place of the MIDI
 * input and follows played chords to the learn dialog, the transport or the active editor.
 * Callbacks and window handlers point into the fixture or the test's locals, so both must outlive
 * the last Run.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "shell/IdleWork.h"

namespace velmora {
namespace {

// Records what the idle work asked of the rest of the program.
struct IdleFixture : ::testing::Test {
    TransportState transport;
    SetupBlock setup;
    WindowRegistry windows;
    std::vector<std::string> log;
    bool running = false;
    std::vector<std::int64_t> songEnds;
    bool follow = false;
    int active = kNoKind;

    IdleCalls Calls() {
        IdleCalls c;
        c.EngineRunning = [this] { return running; };
        // Clears running as a real stop would, so a song end raised later meets a stopped engine.
        c.StopAll = [this] {
            log.push_back("StopAll");
            running = false;
        };
        c.PlayListSongEnded = [this](std::int64_t now) { songEnds.push_back(now); };
        // The transport's handler takes the bits it finds.
        c.HandleSyncSignals = [this] {
            // Logs in a fixed order, song position before external start, whatever order the bits
            // were raised in. A song end bit still set here is logged too, which would fail the
            // case that raises it together with a time code start.
            const std::uint8_t bits = transport.SignalBits.load();
            if (bits & kSignalSongPosition) log.push_back("SongPosition");
            if (bits & kSignalExternalStart) log.push_back("ExternalStart");
            if (bits & kSignalTimeCodeStart) log.push_back("TimeCodeStart");
            if (bits & kSignalSongEnd) log.push_back("SongEndLeftOver");
            // Takes just the bits read above, so one raised in between would stay for the next
            // pass.
            transport.TakeSignal(bits);
        };
        c.ShowMessage = [this](int id) { log.push_back("Message " + std::to_string(id)); };
        c.ConductorRefresh = [this] { log.push_back("Conductor"); };
        c.MemoryHousekeeping = [this] { log.push_back("Housekeeping"); };
        c.FollowPlayback = [this] { return follow; };
        c.ActiveKind = [this] { return active; };
        return c;
    }

    int Count(const std::string& what) const {
        return static_cast<int>(std::count(log.begin(), log.end(), what));
    }
};

struct SignalCase {
    std::uint8_t source;
    std::uint8_t raised;
    std::vector<std::string> expected;
};

TEST_F(IdleFixture, SignalsAreHandledByTheirSyncSourceAndAlwaysCleared) {
    const SignalCase cases[] = {
        {0, kSignalExternalStart | kSignalSongPosition | kSignalTimeCodeStart, {}},
        {1, kSignalSongPosition, {"SongPosition"}},
        {1, kSignalExternalStart, {"ExternalStart"}},
        {1, kSignalSongPosition | kSignalExternalStart, {"SongPosition", "ExternalStart"}},
        {1, kSignalTimeCodeStart, {}},
        {1, kSignalTimeCodeStart | kSignalExternalStart, {"ExternalStart"}},
        {2, kSignalTimeCodeStart, {"TimeCodeStart"}},
        {3, kSignalTimeCodeStart, {"TimeCodeStart"}},
        {2, kSignalExternalStart | kSignalSongPosition, {}},
        {2, kSignalSongEnd | kSignalTimeCodeStart, {"TimeCodeStart"}},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "source " << int(c.source) << " bits " << int(c.raised));
        log.clear();
        setup.SyncSource = c.source;
        // The transport is shared by all the cases, so bits left by one case would leak into the
        // next; the check for zero further down guards that as well.
        IdleWork idle(transport, setup, windows, Calls());
        transport.RaiseSignal(c.raised);
        idle.Run(0);
        std::vector<std::string> got;
        // Housekeeping depends on the time and not on signals, so it is left out of the
        // comparison.
        for (const auto& entry : log)
            if (entry != "Housekeeping") got.push_back(entry);
        EXPECT_EQ(got, c.expected);
        // Nothing is left behind to fire later.
        EXPECT_EQ(transport.SignalBits.load(), 0);
        log.clear();
        // A second pass with no new signal must not repeat a handler call.
        idle.Run(1);
        EXPECT_TRUE(log.empty() || log == std::vector<std::string>{"Housekeeping"});
    }
}

TEST_F(IdleFixture, WithoutATransportHandlerSyncSignalsAreStillCleared) {
    setup.SyncSource = 1;
    IdleCalls calls = Calls();
    // With no handler to take the bits, the idle work has to clear them itself, or they would act
    // once the sync source or the handler changed.
    calls.HandleSyncSignals = nullptr;
    IdleWork idle(transport, setup, windows, calls);
    transport.RaiseSignal(kSignalExternalStart | kSignalSongPosition);
    idle.Run(0);
    EXPECT_EQ(transport.SignalBits.load(), 0);
}

TEST_F(IdleFixture, SongEndStopsAndTellsThePlayListOnce) {
    running = true;
    IdleWork idle(transport, setup, windows, Calls());
    transport.RaiseSignal(kSignalSongEnd);
    idle.Run(1000);
    EXPECT_EQ(Count("StopAll"), 1);
    EXPECT_EQ(songEnds, (std::vector<std::int64_t>{1000}));
    // No new signal was raised, so the play list must not hear of the same end again.
    idle.Run(2000);
    EXPECT_EQ(songEnds.size(), 1u);
    // A song end while stopped (a late signal) stops nothing.
    transport.RaiseSignal(kSignalSongEnd);
    idle.Run(3000);
    EXPECT_EQ(Count("StopAll"), 1);
}

TEST_F(IdleFixture, ConductorEveryTwentyPassesHousekeepingEvery500Ms) {
    IdleWork idle(transport, setup, windows, Calls());
    // 10-ms passes over two seconds.
    for (int pass = 0; pass < 200; ++pass) idle.Run(pass * 10);
    // One round is the constant plus one passes, as the refresh falls on the pass after that many
    // others. Integer division drops the round that 200 passes leave unfinished.
    EXPECT_EQ(Count("Conductor"), 200 / (kIdlePassesPerConductorRefresh + 1));
    // The conductor pass skips the housekeeping look, so a look can slip by one pass.
    EXPECT_GE(Count("Housekeeping"), 4);
    // Passes run from 0 to 1990 ms, so a look every 500 ms comes to about four. The fifth is
    // allowed so that the test does not depend on when the first look falls.
    EXPECT_LE(Count("Housekeeping"), 5);
}

TEST_F(IdleFixture, FollowSendsPlayPositionOnMeasureChangeAndSelectionOwnerToActive) {
    struct Seen {
        int positions = 0;
        int owner = 0;
        int lastMeasure = -1;
    };
    // Indexed by window kind. The handlers below capture the array by reference but k by value, as
    // each must keep its own kind after the loop has moved on.
    std::array<Seen, kKindCount> seen{};
    for (int k = 0; k < kKindCount; ++k) {
        windows.Record(k).Open = 1;
        windows.Record(k).Handler = [&seen, k](const Notification& n) -> long {
            if (n.Message == kMsgPlayPosition) {
                ++seen[k].positions;
                seen[k].lastMeasure = n.LParam;
            }
            if (n.Message == kMsgBecomeSelectionOwner) ++seen[k].owner;
            return 0;
        };
    }
    // Closed again after the loop opened all kinds; its handler stays in place, so a message sent
    // by mistake would be counted.
    windows.Record(kGraphWindow).Open = 0;
    follow = true;
    active = kEventEditor;
    IdleWork idle(transport, setup, windows, Calls());
    transport.Measure = 3;
    idle.Run(0);
    idle.Run(10);  // same measure: no second position
    transport.Measure = 4;
    idle.Run(20);
    // Three passes give two positions: measure 3 on the first, nothing on the second, measure 4 on
    // the third.
    for (int k : {kTrackEditor, kEventEditor, kPianoRoll, kNotationEditor}) {
        EXPECT_EQ(seen[k].positions, 2) << k;
        EXPECT_EQ(seen[k].lastMeasure, 4) << k;
    }
    EXPECT_EQ(seen[kGraphWindow].positions, 0);  // closed
    // Unlike the position, the selection owner message goes out on each of the three passes,
    // changed measure or not.
    EXPECT_EQ(seen[kEventEditor].owner, 3);
    EXPECT_EQ(seen[kTrackEditor].owner, 0);

    active = kConductorWindow;  // not an editor: never the selection owner
    idle.Run(30);
    EXPECT_EQ(seen[kConductorWindow].owner, 0);
}

struct InputFixture : IdleFixture {
    std::deque<int> ring;
    bool learning = false;
    bool sysexOpen = false;
    // The default of -1 is no MIDI pitch, so no chord counts as a transport key until a test sets
    // one.
    int transportKey = -1;  // the pitch the keyboard setup gives a transport command
    std::vector<std::string> learned;
    std::vector<long> editorParams;

    IdleCalls InputCalls() {
        IdleCalls c = Calls();
        // Hands out one byte per call and -1 once the queue is empty, which tells the reader to
        // stop.
        c.ReadRecordByte = [this] {
            if (ring.empty()) return -1;
            const int b = ring.front();
            ring.pop_front();
            return b;
        };
        c.SysexLibrarianOpen = [this] { return sysexOpen; };
        c.MidiLearnOpen = [this] { return learning; };
        // Keeps status and number as text, so a controller 74 message reads "176:74"; the
        // controller's value is not recorded.
        c.SendMidiLearn = [this](int status, const PlayedInput& in) {
            learned.push_back(std::to_string(status) + ":" + std::to_string(in.Number));
        };
        c.TransportMidiKey = [this](const PlayedInput& in, std::int64_t) {
            return in.Chord.Pitches[0] == transportKey;
        };
        windows.Record(kPianoRoll).Handler = [this](const Notification& n) -> long {
            if (n.Message == kMsgMidiInput) editorParams.push_back(n.LParam);
            return 0;
        };
        return c;
    }
    void Play(std::initializer_list<int> bytes) { ring.insert(ring.end(), bytes); }
};

TEST_F(InputFixture, PlayedChordsGoToTheLearnDialogTheTransportOrTheEditor) {
    active = kPianoRoll;
    IdleWork idle(transport, setup, windows, InputCalls());
    // Step entry: the active editor gets the chord with parameter -1.
    Play({0x90, 60, 90, 64, 90, 0x80, 60, 0, 64, 0});
    // The bytes use running status: 0x90 covers the pairs 60, 90 and 64, 90, and 0x80 covers both
    // releases. The editor gets one message for the whole chord, not one per note.
    idle.Run(0);
    ASSERT_EQ(editorParams, std::vector<long>{-1});
    EXPECT_EQ(PlayedChord().Count, 2);
    EXPECT_EQ(PlayedChord().Pitches[1], 64);
    // A transport key of the keyboard setup does not reach the editor.
    transportKey = 36;
    // The second note-on has velocity 0, which MIDI treats as a release, so the chord ends without
    // a 0x80 message.
    Play({0x90, 36, 100, 0x90, 36, 0});
    idle.Run(10);
    EXPECT_EQ(editorParams.size(), 1u);
    // With the MIDI-learn dialog open everything goes there, program changes and controllers too.
    learning = true;
    Play({0x90, 50, 90, 0x80, 50, 0, 0xC0, 7, 0xB0, 74, 3});
    idle.Run(20);
    // 0x90 is 144, 0xC0 is 192 and 0xB0 is 176. The chord reports number 0, as its pitches travel
    // in the chord itself, while the other two carry the program and the controller number.
    EXPECT_EQ(learned, (std::vector<std::string>{"144:0", "192:7", "176:74"}));
    EXPECT_EQ(editorParams.size(), 1u);
    // Without the dialog, program changes and controllers are dropped.
    learning = false;
    Play({0xC0, 9});
    idle.Run(30);
    EXPECT_EQ(learned.size(), 3u);
    EXPECT_TRUE(ring.empty());
}

TEST_F(InputFixture, InputWaitsWhileRunningOrWhileTheSysexLibrarianReads) {
    active = kPianoRoll;
    IdleWork idle(transport, setup, windows, InputCalls());
    sysexOpen = true;
    Play({0x90, 60, 90, 0x80, 60, 0});
    idle.Run(0);
    // All six bytes are still queued: input is held back unread, not read and thrown away.
    EXPECT_EQ(ring.size(), 6u);
    sysexOpen = false;
    transport.Mode = kModePlaying;
    idle.Run(10);
    EXPECT_EQ(ring.size(), 6u);
    transport.Mode = kModeStopped;
    idle.Run(20);
    EXPECT_TRUE(ring.empty());
    // The chord held back through two passes arrives once, after both obstacles are gone.
    EXPECT_EQ(editorParams.size(), 1u);
    // No active editor: the chord is read and dropped.
    active = kNoKind;
    Play({0x90, 61, 90, 0x80, 61, 0});
    idle.Run(30);
    EXPECT_EQ(editorParams.size(), 1u);
}

}  // namespace
}  // namespace velmora
