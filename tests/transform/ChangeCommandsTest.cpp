// Quantize, Transpose and Humanize over songs: what they change, what they leave, and their undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "ChangeFixture.h"
#include "NoteHeads.h"
#include "song/LiveSongImage.h"
#include "transform/ChangeChannel.h"
#include "transform/ChangeDuration.h"
#include "transform/ChangeVelocity.h"
#include "transform/Humanize.h"

namespace velmora::testing {
namespace {

// Runs the change commands on small handmade songs and on random ones, always in the same order:
// build the song, commit what is pending, select a region, run the command, then compare. Heads()
// gives the notes with their full length across bar lines, for checking what changed;
// LiveSongImage() gives the bytes of the song, for checking that undo restores it exactly. The
// song, the change filter and the pending undo are shared state, so a loop clears the song and
// resets the edit state before each round. Random songs come from fixed seeds.
class ChangeCommandsTest : public ChangeTest {
protected:
    // A random song: `tracks` tracks of `measures` 4/4 measures, notes of any length at any
    // clock, on two channels. No pitch comes twice in a track: two tied notes of one pitch and
    // channel whose pieces meet in a measure cannot be told apart, in the song's data as on a
    // keyboard.
    void RandomSong(std::mt19937& random, int tracks, int measures, int notesPerTrack) {
        MakeSong(measures);
        // Both limits are included. Lengths up to 1500 exceed the 960 clocks of a measure, so many
        // notes are tied over one or two bar lines.
        std::uniform_int_distribution<int> measure(0, measures - 1), time(0, 959), length(1, 1500),
            channel(1, 2);
        std::vector<int> pitches;
        // There are 71 pitches, 30 to 100, and the loop below takes one per note, so notesPerTrack
        // must not be more than 71.
        for (int p = 30; p <= 100; ++p) pitches.push_back(p);
        for (int t = 0; t < tracks; ++t) {
            std::shuffle(pitches.begin(), pitches.end(), random);
            for (int i = 0; i < notesPerTrack; ++i)
                AddNoteOn(t, measure(random), time(random), length(random), pitches[i],
                          channel(random));
        }
        // Closes the building of the song as a change of its own, so that a later undo concerns
        // only the command under test.
        CommitPendingChange();
    }
    static QuantizeRun GridRun(int grid, bool entire = true) {
        QuantizeSettings s;
        // The grid is given directly in clocks, so a test can choose any width without going
        // through the note value settings.
        s.GridClocks = grid;
        s.EntireNote = entire;
        return QuantizeRunOf(s);
    }
};

TEST_F(ChangeCommandsTest, QuantizeAtFullIntensityPutsEveryStartOnTheGrid) {
    std::mt19937 random(11);
    // Each of these divides 960, so grid points fall on the bar lines and a start can be checked
    // by its clock within the measure alone. A note rounded up past the last point goes to clock 0
    // of the next measure.
    for (int grid : {60, 40, 120, 240, 30}) {
        SCOPED_TRACE(grid);
        ClearSong(true);
        ResetEditStateForTests();
        RandomSong(random, 3, 8, 50);
        const std::vector<Head> before = Heads();
        SelectTracks(0, 2, 0, 0, 7, 959);
        const CollectOutcome outcome = RunQuantize(GridRun(grid), Region());
        EXPECT_EQ(outcome.Events, before.size());
        const std::vector<Head> after = Heads();
        ASSERT_EQ(after.size(), before.size());
        // Starts are left out since they are meant to move. Track, pitch and length have to
        // survive, and both lists are sorted because notes rounded to a common start may come out
        // in another order.
        std::vector<std::tuple<int, int, int>> lengthsBefore, lengthsAfter;
        for (const Head& h : before) lengthsBefore.push_back({h.track, h.pitch, h.length});
        for (const Head& h : after) {
            EXPECT_EQ(h.time % grid, 0) << h;
            lengthsAfter.push_back({h.track, h.pitch, h.length});
        }
        std::sort(lengthsBefore.begin(), lengthsBefore.end());
        std::sort(lengthsAfter.begin(), lengthsAfter.end());
        EXPECT_EQ(lengthsAfter, lengthsBefore);
        ExpectSongConsistent();
    }
}

TEST_F(ChangeCommandsTest, QuantizeThenUndoGivesTheSongBack) {
    std::mt19937 random(5);
    RandomSong(random, 4, 10, 70);
    // A controller among the notes: undo has to bring back the whole measure, not only the notes.
    AddShort(1, 3, 200, 0xB0, 7, 100);
    const std::vector<std::uint8_t> before = LiveSongImage();
    // The region begins and ends inside a measure, so notes lie across both of its edges.
    SelectTracks(0, 3, 2, 100, 8, 500);
    QuantizeSettings s;
    s.SwingOn = true;
    s.SlideOn = true;
    s.SlideLeft = true;
    // Sliding left by 700 clocks, most of a measure, carries many notes over a bar line; together
    // with the swing and the grid, all steps of the command are used at once.
    s.SlideClocks = 700;
    s.SwingTenths = 700;
    RunQuantize(QuantizeRunOf(s), Region());
    ExpectUndoAndRedo(before, "&Undo Quantize \tCtrl+Z/Alt+Bksp");
    // ExpectUndoAndRedo leaves the change in effect, so this is the changed song. Committing gives
    // up the undo and must not alter a byte.
    const std::vector<std::uint8_t> changed = LiveSongImage();
    CommitPendingChange();
    EXPECT_EQ(LiveSongImage(), changed);
    ExpectSongConsistent();
}

// A note quantized past the last bar line makes the song a measure longer; undo takes that
// measure away again and redo brings it back, whether the change is then kept or dropped.
TEST_F(ChangeCommandsTest, UndoTakesAwayTheMeasureAChangeAdded) {
    for (const bool keepUndone : {false, true}) {
        SCOPED_TRACE(keepUndone ? "committed while undone" : "committed in effect");
        ClearSong(true);
        ResetEditStateForTests();
        MakeSong(3);
        // Clock 950 of the last measure rounds up to 960, which is clock 0 of a fourth measure
        // that does not exist yet.
        AddNote(0, 2, 950, 5);
        ASSERT_EQ(SongMeasureCount(), 3);
        const std::vector<std::uint8_t> before = LiveSongImage();
        SelectTracks(0, 0, 0, 0, 2, 959);
        QuantizeSettings s;
        s.GridClocks = QuantizeGridClocks(s);
        RunQuantize(QuantizeRunOf(s), Region());
        ASSERT_EQ(SongMeasureCount(), 4);
        ExpectUndoAndRedo(before, "&Undo Quantize \tCtrl+Z/Alt+Bksp");
        // The change is in effect at this point, so one more call leaves it undone and the commit
        // then has to keep the undone state.
        if (keepUndone) UndoRedo();
        CommitPendingChange();
        EXPECT_EQ(SongMeasureCount(), keepUndone ? 3 : 4);
        // The added measure must go from the track as well as from the song, or the two counts
        // would disagree.
        EXPECT_EQ(Track(0).MeasureCount, keepUndone ? 3 : 4);
        if (keepUndone) {
            EXPECT_EQ(LiveSongImage(), before);
        }
        ExpectSongConsistent();
    }
}

TEST_F(ChangeCommandsTest, QuantizeEdges) {
    struct Case {
        const char* what;
        QuantizeSettings settings;
        int measure, time, length;
        Head expected;  // track 0, channel 1, pitch 60
    };
    // A base for the cases that look at one step alone: with the grid off, only the slide or the
    // swing can move a note.
    QuantizeSettings off;
    off.QuantizeOn = false;
    QuantizeSettings slideLeft = off;
    slideLeft.SlideOn = true;
    slideLeft.SlideLeft = true;
    slideLeft.SlideClocks = 100;
    QuantizeSettings attacks;
    attacks.EntireNote = false;
    QuantizeSettings swing = off;
    swing.SwingOn = true;
    swing.SwingTenths = 750;
    // The slide would give 50 - 100 = -50 and stops at 0. For attacks only, the start goes from
    // 100 to 120 while the end stays at 200, so 80 clocks remain. Swing 75 stretches the first 120
    // clocks of a pair to 180 and squeezes the other 120 into the last 60: the start at 120 goes
    // to 180 and the end at 180 to 180 + 60 / 2 = 210, which leaves a length of 30.
    const Case cases[] = {
        {"nothing ticked puts the note back as it was",
         off,
         1,
         77,
         33,
         {0, 1, 77, 0x90, 60, 64, 33}},
        {"before the bar line into the next measure", {}, 0, 950, 30, {0, 1, 0, 0x90, 60, 64, 30}},
        {"a slide before the song's start stops at 0:0",
         slideLeft,
         0,
         50,
         30,
         {0, 0, 0, 0x90, 60, 64, 30}},
        {"attacks only: the end stays", attacks, 0, 100, 100, {0, 0, 120, 0x90, 60, 64, 80}},
        // Its end at 180 lies in the pair's second half and swings to 210.
        {"swing 75 on eighths: the off-beat to 180",
         swing,
         2,
         120,
         60,
         {0, 2, 180, 0x90, 60, 64, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSong(true);
        ResetEditStateForTests();
        MakeSong(3);
        AddNote(0, c.measure, c.time, c.length);
        SelectTracks(0, 0, 0, 0, 2, 959);
        QuantizeSettings s = c.settings;
        // The grid in clocks is derived from the other settings, so it is filled in before the run
        // is made from them.
        s.GridClocks = QuantizeGridClocks(s);
        RunQuantize(QuantizeRunOf(s), Region());
        EXPECT_EQ(Heads(), std::vector<Head>({c.expected}));
        // Holds for the case with nothing ticked too: putting the notes back unchanged still
        // counts as a change that can be undone.
        EXPECT_TRUE(UndoItemEnabled());
    }
}

TEST_F(ChangeCommandsTest, SwungNotesKeepTheirOrder) {
    MakeSong(1);
    // The pitch is 40 + (time / 7) % 60, so neighbouring notes differ and a pitch returns only
    // after 420 clocks. Notes of 5 clocks every 7 never overlap.
    for (int time = 0; time < 960; time += 7) AddNote(0, 0, time, 5, 40 + time / 7 % 60);
    const std::vector<Head> before = Heads();
    SelectTracks(0, 0, 0, 0, 0, 959);
    QuantizeSettings s;
    s.QuantizeOn = false;
    s.SwingOn = true;
    s.SwingTenths = 750;
    // At 75 percent the later half of a pair shrinks to half its width, so starts 7 clocks apart
    // come to lie 3 or 4 apart. They get close but must not meet or pass each other.
    RunQuantize(QuantizeRunOf(s), Region());
    std::vector<Head> after = Heads();  // sorted by time, then by pitch
    ASSERT_EQ(after.size(), before.size());
    std::stable_sort(after.begin(), after.end(),
                     [](const Head& a, const Head& b) { return a.time < b.time; });
    std::vector<Head> byTime = before;
    std::sort(byTime.begin(), byTime.end(),
              [](const Head& a, const Head& b) { return a.time < b.time; });
    // Pitch serves as the note's identity: read in order of time, the same pitches must follow one
    // another as before.
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].pitch, byTime[i].pitch) << i;
}

TEST_F(ChangeCommandsTest, TransposeAtBothEndsWithTiesAndKeyPressure) {
    MakeSong(3);
    AddNote(0, 0, 0, 10, 127);
    AddNote(0, 0, 10, 10, 0);
    AddNote(0, 0, 20, 10, 2);
    AddNote(0, 0, 900, 1200, 64);  // tied over two bar lines
    AddShort(0, 1, 30, 0xA0, 64, 99);
    AddShort(0, 1, 40, 0xB0, 64, 99);
    SelectTracks(0, 0, 0, 0, 2, 959);
    // A note that would leave the range 0 to 127 comes back at its own pitch. That is seen here on
    // 127 + 12, and below on 2 - 12, which a plain limit would turn into 0.
    RunTranspose({false, 12}, Region());
    EXPECT_EQ(Heads(), std::vector<Head>({{0, 0, 0, 0x90, 127, 64, 10},
                                          {0, 0, 10, 0x90, 12, 64, 10},
                                          {0, 0, 20, 0x90, 14, 64, 10},
                                          {0, 0, 900, 0x90, 76, 64, 1200}}));
    // Takes the first transposition back so that the next one starts from the original pitches: 64
    // - 12 = 52, not 76 - 12.
    UndoRedo();
    RunTranspose({false, -12}, Region());
    EXPECT_EQ(Heads(), std::vector<Head>({{0, 0, 0, 0x90, 115, 64, 10},
                                          {0, 0, 10, 0x90, 0, 64, 10},
                                          {0, 0, 20, 0x90, 2, 64, 10},
                                          {0, 0, 900, 0x90, 52, 64, 1200}}));
    // With true the number is the pitch itself and no longer an interval, so every note ends on
    // 69.
    RunTranspose({true, 69}, Region());
    for (const Head& h : Heads()) EXPECT_EQ(h.pitch, 69);
    std::vector<EventValue> live;
    // Leaves out removed events and the pieces of the tied note that runs through this measure.
    for (const EventValue& e : Events(0, 1))
        if (e.Flag < kFlagRemoved && e.Status != 0x90) live.push_back(e);
    // Key pressure names a pitch and has to follow its note to 69. The controller's number is also
    // 64 but is not a pitch, so it stays.
    EXPECT_EQ(live, std::vector<EventValue>({{30, 0xA0, 69, 0, 1, 0}, {40, 0xB0, 64, 0, 0, 0}}));
    EXPECT_EQ(UndoItemText(), "&Undo Transpose \tCtrl+Z/Alt+Bksp");
    ExpectSongConsistent();
}

TEST_F(ChangeCommandsTest, TheWalkNeverTouchesWhatTheRegionOrTheFilterLeaves) {
    std::mt19937 random(23);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        ClearSong(true);
        ResetEditStateForTests();
        RandomSong(random, 4, 8, 30);
        std::uniform_int_distribution<int> track(0, 3), measure(0, 7), clock(0, 959),
            pitch(30, 100), every(1, 3), channel(0, 1);
        int t1 = track(random), t2 = track(random), m1 = measure(random), m2 = measure(random);
        if (t1 > t2) std::swap(t1, t2);
        if (m1 > m2) std::swap(m1, m2);
        int p1 = pitch(random), p2 = pitch(random);
        if (p1 > p2) std::swap(p1, p2);
        // The clocks are not put in order. If both measures are the same and c1 is above c2, no
        // time satisfies both conditions below and nothing is expected to change.
        const int c1 = clock(random), c2 = clock(random);
        SelectRegion(MakeSelection(t1, m1, c1, t2, m2, c2, p1, p2), kOwnerPianoRoll);
        ChangeFilterSettings& f = AppliedChangeFilter();
        f = ChangeFilterSettings{};
        f.ChannelOn = true;
        f.Channel = channel(random);
        f.EveryOn = true;
        f.EveryMeasures = every(random);
        // Rounds 0, 3, 6 and 9 run with the filter set up but not in use, and its settings must
        // then have no effect.
        UseChangeFilter() = round % 3 != 0;
        std::vector<Head> expected = Heads();
        for (Head& h : expected) {
            // A note belongs to the region by its start alone; one that only sounds into it from
            // an earlier measure stays as it is.
            const bool inTime = (h.measure > m1 || (h.measure == m1 && h.time >= c1)) &&
                                (h.measure < m2 || (h.measure == m2 && h.time <= c2));
            const bool selected =
                h.track >= t1 && h.track <= t2 && inTime && h.pitch >= p1 && h.pitch <= p2;
            // The measures are counted from the first one selected, not from the start of the
            // song: with every 3rd and m1 = 2, measures 4 and 7 pass. The channel is the low half
            // of the status, counted from 0.
            const bool passes = !UseChangeFilter() || ((h.status & 0x0F) == f.Channel &&
                                                       (h.measure - m1 + 1) % f.EveryMeasures == 0);
            // The highest pitch is 100, so a step of one cannot run into the upper limit and needs
            // no special case.
            if (selected && passes) ++h.pitch;
        }
        // Raised pitches can change places among notes with the same start, so the expected list
        // is sorted again.
        std::sort(expected.begin(), expected.end());
        RunTranspose({false, 1}, Region());
        EXPECT_EQ(Heads(), expected);
    }
}

TEST_F(ChangeCommandsTest, HumanizeMovesLaterLengthensAndIsUndone) {
    MakeSong(2);
    AddNote(0, 0, 0, 10, 60);
    AddNote(0, 0, 955, 10, 62);   // at the bar line
    AddNote(0, 1, 955, 100, 64);  // at the end of the song
    AddNote(1, 0, 100, 10, 70);   // not selected
    CommitPendingChange();
    const std::vector<std::uint8_t> before = LiveSongImage();
    const std::vector<Head> heads = Heads();
    SelectTracks(0, 0, 0, 0, 1, 959);
    const HumanizeSettings s{true, 10, true, 5, true, 8};
    // The amounts the program's generator gives next, drawn per note in the order of the walk.
    HumanizeRandom random = ProgramHumanizeRandom();
    std::vector<Head> expected;
    for (Head h : heads) {
        // A note outside the selection takes no draws; drawing for it would shift the amounts of
        // all later notes.
        if (h.track != 0) {
            expected.push_back(h);
            continue;
        }
        // Computed in clocks from the start of the song, so that the note at 955 can pass the bar
        // line: 955 + 7 = 962 becomes clock 2 of the next measure.
        const std::int32_t clock = h.measure * 960 + h.time + random.Draw(10);
        h.measure = clock / 960;
        h.time = clock % 960;
        h.length += random.Draw(5);
        // A head does not show this value, but the draw must be made, or the next one would not be
        // the amount the command uses for the velocity.
        random.Draw(8);  // the off velocity
        // The lower limit is 1 because a note-on with velocity 0 means note-off in MIDI.
        h.velocity = std::clamp(h.velocity + random.Draw(8), 1, 127);
        expected.push_back(h);
    }
    std::sort(expected.begin(), expected.end());
    RunHumanize(s, Region());
    EXPECT_EQ(Heads(), expected);
    // Equal next numbers show that the command drew exactly as often as the loop above.
    EXPECT_EQ(ProgramHumanizeRandom().Next(), random.Next());
    EXPECT_TRUE(SongModified());
    EXPECT_EQ(UndoItemText(), "&Undo Humanize \tCtrl+Z/Alt+Bksp");
    ExpectSongConsistent();
    UndoRedo();
    EXPECT_EQ(LiveSongImage(), before);

    // With every box off the notes are taken out and put back as they were, as a change.
    RunHumanize(HumanizeSettings{}, Region());
    EXPECT_EQ(Heads(), heads);
    EXPECT_EQ(UndoItemText(), "&Undo Humanize \tCtrl+Z/Alt+Bksp");
}

TEST_F(ChangeCommandsTest, HumanizeThenUndoGivesTheSongBack) {
    std::mt19937 random(11);
    RandomSong(random, 3, 8, 40);
    // Every track reaches the song's last measure, so that no note is pushed into a new one.
    for (int t = 0; t < 3; ++t) AddNote(t, 7, 959, 1, 20);
    CommitPendingChange();
    const std::vector<std::uint8_t> before = LiveSongImage();
    SelectTracks(0, 2, 1, 300, 6, 500);
    RunHumanize({true, 500, true, 700, true, 60}, Region());
    ExpectUndoAndRedo(before, "&Undo Humanize \tCtrl+Z/Alt+Bksp");
    ExpectSongConsistent();
}

TEST_F(ChangeCommandsTest, HumanizeHonoursTheFilter) {
    MakeSong(1);
    AddNote(0, 0, 0, 10, 60);
    AddNote(0, 0, 100, 10, 72);
    CommitPendingChange();
    SelectTracks(0, 0, 0, 0, 0, 959);
    AppliedChangeFilter().PitchOn = true;
    AppliedChangeFilter().PitchLow = 70;
    AppliedChangeFilter().PitchHigh = 80;
    UseChangeFilter() = true;
    const HumanizeSettings s{true, 32767, false, 0, false, 0};
    HumanizeRandom random = ProgramHumanizeRandom();
    // The first draw must belong to the note of pitch 72: the earlier note of pitch 60 is held
    // back by the filter and may not use one up.
    const int offset = random.Draw(32767);
    RunHumanize(s, Region());
    const std::vector<Head> heads = Heads();
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0].pitch, 60);
    EXPECT_EQ(heads[0].time, 0);
    const Head& moved = heads[1];
    EXPECT_EQ(moved.pitch, 72);
    // An offset of up to 32767 clocks can carry the note more than 30 measures on, so the start is
    // compared in clocks from the start of the song.
    EXPECT_EQ(moved.measure * 960 + moved.time, 100 + offset);
}

// Velocity, Channel and Duration on random songs with ties over the selection's edges: undo
// gives every song back, redo the change; the in-place commands keep every note whole.
TEST_F(ChangeCommandsTest, VelocityChannelAndDurationThenUndoGiveTheSongBack) {
    std::mt19937 random(31);
    std::uniform_int_distribution<int> measure(0, 9), clock(0, 959), percent(1, 400);
    // The remainder by 3 picks the command, so each of the three gets three different songs.
    for (int round = 0; round < 9; ++round) {
        SCOPED_TRACE(round);
        ClearSong(true);
        ResetEditStateForTests();
        RandomSong(random, 3, 10, 40);
        // Every track reaches the song's last measure, so that a longer note adds no measure.
        for (int t = 0; t < 3; ++t) AddNote(t, 9, 959, 1, 20);
        CommitPendingChange();
        const std::vector<std::uint8_t> before = LiveSongImage();
        const std::vector<Head> heads = Heads();
        int m1 = measure(random), m2 = measure(random);
        if (m1 > m2) std::swap(m1, m2);
        // The velocity rounds take all three tracks, the others leave track 0 out. The clocks are
        // drawn freely, so the edges of the selection cut through notes tied over them.
        SelectTracks(round % 3 == 0 ? 0 : 1, 2, m1, clock(random), m2, clock(random));
        switch (round % 3) {
            case 0: {
                VelocitySettings s;
                s.VelocityMode = kVelocityRamp;
                s.RampFrom = 1;
                s.RampTo = 127;
                s.ChangeOff = true;
                ASSERT_TRUE(RunChangeVelocity(s, Region()).has_value());
                ExpectUndoAndRedo(before, "&Undo Change Velocity \tCtrl+Z/Alt+Bksp");
                break;
            }
            case 1:
                ASSERT_TRUE(RunChangeChannel(7, Region()).has_value());
                ExpectUndoAndRedo(before, "&Undo Change Channel \tCtrl+Z/Alt+Bksp");
                break;
            default: {
                DurationSettings s;
                s.DurationMode = kDurationPercentage;
                // From 1 to 400 percent, so notes shrink to almost nothing as well as grow over
                // further bar lines.
                s.DurationPercent = percent(random);
                RunChangeDuration(s, Region());
                ExpectUndoAndRedo(before, "&Undo Change Duration \tCtrl+Z/Alt+Bksp");
                break;
            }
        }
        ExpectSongConsistent();
        // Duration is meant to change lengths, so only velocity and channel go on to the check
        // that places and lengths are untouched.
        if (round % 3 == 2) continue;
        const std::vector<Head> after = Heads();
        ASSERT_EQ(after.size(), heads.size());
        // Channel and velocity are left out because the commands change them. A piece of a tied
        // note left on another channel than its head would show here as a different length.
        std::vector<std::tuple<int, int, int, int>> placesBefore, placesAfter;
        for (const Head& h : heads) placesBefore.push_back({h.track, h.measure, h.time, h.length});
        for (const Head& h : after) placesAfter.push_back({h.track, h.measure, h.time, h.length});
        std::sort(placesBefore.begin(), placesBefore.end());
        std::sort(placesAfter.begin(), placesAfter.end());
        EXPECT_EQ(placesAfter, placesBefore) << "a tie was parted";
    }
}

}  // namespace
}  // namespace velmora::testing
