/*
 * Drives a play list run against a fake host, with the clock passed in as plain numbers so that no
 * test has to sleep. The host answers what the run asks about songs and transport and records what
 * it was told to do. The tests then feed the run its events: Play for the button, SongEnded
 * through the host's EndSong, Idle with the current time, and notes, controllers or keys. A song
 * has to be ended before the run can go on to another, since the host refuses a switch while it
 * plays. The last test needs no run and checks how typed wait settings are accepted or refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/PlayListRun.h"

namespace velmora {
namespace {

// Songs by their measure counts, a transport that plays until told the song ended, and a
// record of what the run did.
class FakeHost : public PlayListHost {
public:
    std::vector<int> measures;
    int current = 0;
    bool playing = false;
    bool running = false;
    std::string caption;
    std::vector<std::string> log;

    int SongCount() const override { return static_cast<int>(measures.size()); }
    int CurrentSong() const override { return current; }
    bool SwitchToSong(int index) override {
        if (playing) return false;  // refused while the transport plays
        current = index;
        return true;
    }
    bool CurrentSongHasMeasures() const override {
        // The index is not checked, so a test has to fill measures and keep current inside it
        // before it calls Play.
        return measures[static_cast<std::size_t>(current)] > 0;
    }
    std::string CurrentSongTitle() const override { return "song" + std::to_string(current); }
    bool TransportStopped() const override { return !playing; }
    void StartPlayback() override {
        playing = true;
        // Each start is logged with its song index, so a test can compare the whole order of songs
        // and not just the last one.
        log.push_back("play " + std::to_string(current));
    }
    void StopPlayback() override { playing = false; }
    void SetTransportCaption(const std::string& text) override { caption = text; }
    void ShowRunning(bool on) override { running = on; }

    // The engine reached the end of the song: the idle work stops the transport first.
    void EndSong(PlayListRun& run, std::int64_t now) {
        // SwitchToSong refuses while playing is true, so this has to be cleared before the run is
        // told, or a switch the run makes in answer would fail.
        playing = false;
        run.SongEnded(now);
    }
};

class PlayListRunTest : public ::testing::Test {
protected:
    FakeHost host;
    PlayListSettings settings;
    // Members are built in the order they are declared, so this one has to stay below the two it
    // is given. Tests change settings after this point and expect the run to follow them.
    PlayListRun run{host, settings};
};

TEST_F(PlayListRunTest, PlaysEverySongWithMeasuresThenReturnsToTheFirst) {
    host.measures = {4, 0, 3, 2};
    settings.Choose(PlayListWait::None);
    run.Play(0);
    EXPECT_EQ(host.caption, "Song Play List - song0");
    EXPECT_TRUE(host.running);
    // The limit of 100 ends the loop even if the run stays active, so a run that never finishes
    // fails the checks below instead of hanging the test.
    for (std::int64_t now = 10; run.Active() && now < 100; now += 10) {
        if (host.playing) host.EndSong(run, now);
        run.Idle(now);
    }
    // Song 1 has no measures; after the last song the run ends (it never hangs there).
    EXPECT_EQ(host.log, (std::vector<std::string>{"play 0", "play 2", "play 3"}));
    EXPECT_FALSE(run.Active());
    EXPECT_EQ(host.current, 0);
    EXPECT_EQ(host.caption, "song0");
    EXPECT_FALSE(host.running);
}

TEST_F(PlayListRunTest, SecondsWaitEndsAtItsDeadlineOnly) {
    host.measures = {1, 1};
    settings.Choose(PlayListWait::Seconds);
    settings.WaitMs = 5000;
    run.Play(1000);
    host.EndSong(run, 2000);
    EXPECT_EQ(run.Phase(), PlayListPhase::Waiting);
    // The wait counts from the end of the song, not from Play: 2000 + 5000 = 7000. So 6999 is
    // still too early and 7000 starts song 1.
    run.Idle(6999);
    EXPECT_EQ(host.log.size(), 1u);
    run.Idle(7000);
    EXPECT_EQ(host.log, (std::vector<std::string>{"play 0", "play 1"}));
    EXPECT_EQ(host.caption, "Song Play List - song1");
}

TEST_F(PlayListRunTest, WaitBeforeFirstSongStartsTheFirstSongAfterTheWait) {
    host.measures = {1};
    settings.Choose(PlayListWait::Seconds);
    settings.WaitMs = 5000;
    // The flip comes after a wait event is chosen, because with PlayListWait::None it would leave
    // the flag off.
    settings.FlipWaitBeforeFirst();
    run.Play(0);
    EXPECT_EQ(run.Phase(), PlayListPhase::WaitingFirst);
    EXPECT_TRUE(host.running);  // the button reads "Stop" during the wait
    // No song has ended yet, so this wait counts from Play at 0 and is over at 5000.
    run.Idle(4999);
    EXPECT_TRUE(host.log.empty());
    run.Idle(5000);
    EXPECT_EQ(host.log, (std::vector<std::string>{"play 0"}));
}

TEST_F(PlayListRunTest, NoWaitEventClearsWaitBeforeFirstSong) {
    settings.FlipWaitBeforeFirst();
    EXPECT_TRUE(settings.WaitBeforeFirst);
    settings.Choose(PlayListWait::None);
    EXPECT_FALSE(settings.WaitBeforeFirst);
    // Without a wait event there is nothing to wait for, so the flip leaves the flag off instead
    // of turning it on.
    settings.FlipWaitBeforeFirst();
    EXPECT_FALSE(settings.WaitBeforeFirst);
}

TEST_F(PlayListRunTest, OnlyTheWaitNoteOrControllerEndsAWait) {
    host.measures = {1, 1, 1};
    settings.Choose(PlayListWait::Note);
    settings.WaitNote = 96;
    run.Play(0);
    // While a song plays nothing skips it.
    EXPECT_FALSE(run.NoteOn(96));
    host.EndSong(run, 10);
    // The result tells whether the event ended the wait. Note 95 is the right kind with the wrong
    // number; controller 96 has the right number but is the wrong kind.
    EXPECT_FALSE(run.NoteOn(95));
    EXPECT_FALSE(run.Controller(96));
    run.Idle(100000);  // no deadline for the note event
    EXPECT_EQ(host.current, 0);
    EXPECT_TRUE(run.NoteOn(96));
    EXPECT_EQ(host.current, 1);

    // The event is changed in the middle of the run, while song 1 plays. The next wait goes by the
    // new choice, so note 96, which ended the last wait, now does nothing.
    settings.Choose(PlayListWait::Controller);
    settings.WaitController = 65;
    host.EndSong(run, 20);
    EXPECT_FALSE(run.NoteOn(96));
    EXPECT_TRUE(run.Controller(65));
    EXPECT_EQ(host.current, 2);
}

TEST_F(PlayListRunTest, AnyKeyEndsAWaitButNotASong) {
    host.measures = {1, 1};
    run.Play(0);
    run.Key();
    EXPECT_EQ(host.current, 0);
    host.EndSong(run, 10);
    run.Key();
    EXPECT_EQ(host.current, 1);
    EXPECT_TRUE(host.playing);
}

TEST_F(PlayListRunTest, StopEndsTheRunAtOnceAndGoesBackToItsFirstSong) {
    host.measures = {1, 1, 1};
    // The run begins at the song that is current, not at song 0, and this is the song that Stop
    // goes back to.
    host.current = 1;
    run.Play(0);
    host.EndSong(run, 10);
    run.Key();
    EXPECT_EQ(host.current, 2);
    run.Play(20);  // the button reads "Stop"
    // The transport has to be stopped before the run goes back, since the host refuses a switch
    // while it plays and current would stay at 2.
    EXPECT_FALSE(host.playing);
    EXPECT_FALSE(run.Active());
    EXPECT_EQ(host.current, 1);
}

TEST_F(PlayListRunTest, NothingToPlayEndsTheRunWhereItStarted) {
    // Song 0 has measures but lies before the start. The search goes forward from song 1 and does
    // not wrap round, so it finds nothing.
    host.measures = {2, 0, 0};
    host.current = 1;
    run.Play(0);
    EXPECT_FALSE(run.Active());
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(host.current, 1);
    EXPECT_FALSE(host.running);
}

TEST_F(PlayListRunTest, PlayWhileTheTransportRunsStartsNothing) {
    host.measures = {1};
    host.playing = true;
    // The transport was started by something other than the run, so Play neither stops it nor
    // takes it over.
    run.Play(0);
    EXPECT_FALSE(run.Active());
}

TEST(PlayListFields, ChecksNoteThenSecondsThenController) {
    struct Case {
        PlayListFields fields;
        int failed;
        const char* message;
    };
    // Each failing row has one wrong field. 1000 is one above the highest number of seconds, 128
    // one above the highest note or controller, and an empty seconds field is refused rather than
    // read as 0.
    const Case cases[] = {
        {{"5", "C6", "65"}, 0, ""},
        {{"5", "H3", "65"}, kPlayListNoteField, "The highlighted pitch is out of range."},
        {{"5", "128", "65"}, kPlayListNoteField, "The highlighted pitch is out of range."},
        {{"1000", "C6", "65"},
         kPlayListSecondsField,
         "The highlighted value must be between 0 - 999."},
        {{"", "C6", "65"}, kPlayListSecondsField, "The highlighted value must be between 0 - 999."},
        {{"5", "C6", "128"},
         kPlayListControllerField,
         "The highlighted value must be between 0 - 127."},
    };
    for (const Case& c : cases) {
        // Fresh settings for each row, so that values stored by an accepted row cannot pass for
        // those of another.
        PlayListSettings settings;
        const FieldCheck check = CheckPlayListFields(c.fields, settings);
        EXPECT_EQ(check.FailedId, c.failed) << c.fields.Seconds << " " << c.fields.Note;
        EXPECT_EQ(check.Message, c.message);
        if (check.Ok()) {
            // Seconds are stored as milliseconds, so 5 becomes 5000. The note name counts octaves
            // from -2: 12 x (6 + 2) = 96.
            EXPECT_EQ(settings.WaitMs, 5000);
            EXPECT_EQ(settings.WaitNote, 96);  // C6
            EXPECT_EQ(settings.WaitController, 65);
        }
    }
}

}  // namespace
}  // namespace velmora
