// The player on a virtual clock: the exact messages and due times it sends for small songs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineSongFixture.h"
#include "song/EditHold.h"
#include "song/ExactTempo.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Moves a player by hand over small songs and compares what reaches two captured MIDI ports, as
// lines of due time in microseconds, port letter and message bytes in hex. A test builds measures,
// notes and track records first, then plays in one go, or calls Locate, Start and RunTo itself
// where something must happen midway. At 120 quarter notes per minute a quarter is 240 clocks or
// 500,000 us, so one clock is 2,083.33 us and the expected times follow from that. Position, mode
// and signals pass between player and test through ts.
class PlayerCoreTest : public EngineSongTest {};

TEST_F(PlayerCoreTest, PlaysNotesAtTheirTimesAndEndsTheSong) {
    AddMeasures(2);
    Note(0, 0, 240, 60, 240);  // beat 2 of measure 1, one beat long
    // Channel 2, velocity 90 and release velocity 10 come out as status 91 with 5A and 81 with 0A,
    // so the note's own release velocity must reach the wire.
    Note(0, 1, 0, 62, 120, 2, 90, 10);
    Play(5'000'000);
    // Clock 240 is 0.5 s and 480 is 1 s; the second measure opens at 960 clocks, 2 s, and its 120
    // clocks last 250 ms.
    EXPECT_THAT(SentA(), ElementsAre("500000 A 90 3C 64", "1000000 A 80 3C 40",
                                     "2000000 A 91 3E 5A", "2250000 A 81 3E 0A"));
    EXPECT_TRUE(player->Ended());
    EXPECT_TRUE(ts.TakeSignal(kSignalSongEnd));
    EXPECT_EQ(player->SoundingCount(), 0);
}

// Due times must come from the song, not from the moment the player is advanced: steps of 1 ms,
// 7.777 ms and one single step of 20 s have to give identical lines, times included.
TEST_F(PlayerCoreTest, TheSameMessagesWhateverTheStepOfTheClock) {
    AddMeasures(3);
    // The change falls inside a measure, so the coarse steps have to cross it in the middle of
    // their work.
    SetTempoChange(1, 480, 90);
    for (int m = 0; m < 3; ++m)
        for (int c = 0; c < 960; c += 130) Note(m % 2, m, c, 40 + c / 30, 170, 1 + m);
    Short(1, 2, 500, 0xB0, 7, 99);
    std::vector<std::vector<std::string>> runs;
    for (std::int64_t step : {1000, 7777, 20000000}) {
        FreshPlayer();
        Play(20'000'000, step);
        runs.push_back(SentA());
    }
    // Three empty runs would also be equal, so the comparison below means something only if the
    // first run sent messages.
    ASSERT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0], runs[2]);
}

TEST_F(PlayerCoreTest, FollowsTempoChangesAndTheTempoOffset) {
    AddMeasures(2);
    ASSERT_TRUE(SetTempoChange(0, 480, 60));
    Note(0, 0, 720, 60, 120);  // 1 s at 120, then 240 clocks at 60 = 1 s
    Note(0, 1, 0, 62, 1);      // measure 1 starts after 1 s + 2 s
    Play(10'000'000);
    // The last note lasts one clock of 2,083 us, which is the 120 of measure 1; the 60 set in
    // measure 0 does not carry over, or it would last 4,167 us.
    EXPECT_THAT(SentA(), ElementsAre("2000000 A 90 3C 64", "2500000 A 80 3C 40",
                                     "3000000 A 90 3E 64", "3002083 A 80 3E 40"));

    // With 60 quarter notes per minute added, measure 0 plays at 180 and then 120.
    FreshPlayer();
    player->SetTempoOffset(60, 0);
    Play(10'000'000);
    // Two quarters of 333,333 us and one of 500,000 us make 1,166,667 us.
    EXPECT_EQ(SentA().front(), "1166667 A 90 3C 64");  // 480 at 180 + 240 at 120
}

TEST_F(PlayerCoreTest, PlaysATempoAsExactlyAsTheSongKeepsIt) {
    // 794,702 microseconds per quarter (75.5 per minute) in measure 0 and a change to 333,333
    // (180) at clock 480: the notes come at the file's times, not at those of 75 and 180.
    AddMeasures(2);
    ASSERT_TRUE(SetTempoChange(0, 0, TempoOfQuarterMicros(794702)));
    ASSERT_TRUE(SetTempoChange(0, 480, 180));
    // Replacing a block takes the block before it, so the walk starts at the list's template,
    // whose next block is measure 0.
    MeasureBlock* previous = &Conductor().Template;
    // The two exact values stand in the order of the measure's tempo changes: clock 0 first, clock
    // 480 second.
    MeasureBlock* exact = ConductorBlockWithExactTempos(NextMeasure(previous), {794702, 333333});
    ASSERT_NE(exact, nullptr);
    ReplaceMeasureBlock(kConductorList, previous, exact);
    Note(0, 0, 480, 60, 240);
    Play(10'000'000);
    // Two quarters of 794,702 us are 1,589,404 us, and one of 333,333 us more is 1,922,737 us. At
    // a rounded 75 per minute the note would start at 1,600,000 us.
    EXPECT_THAT(SentA(), ElementsAre("1589404 A 90 3C 64", "1922737 A 80 3C 40"));
}

TEST_F(PlayerCoreTest, TempoOffsetChangedWhilePlayingAppliesFromThen) {
    AddMeasures(1);
    Note(0, 0, 480, 60, 1);
    player->Locate(0, 0);
    player->Start(0);
    RunTo(0, 500'000);                     // 240 clocks played at 120
    // The offset gets the time at which it takes effect, the same 500,000 us the clock has
    // reached. Applied to the whole measure, 480 clocks at 240 per minute would put the note at
    // 500,000 us instead of 750,000 us.
    player->SetTempoOffset(120, 500'000);  // the rest at 240: 240 clocks = 250 ms
    RunTo(500'000, 2'000'000);
    EXPECT_EQ(SentA().front(), "750000 A 90 3C 64");
}

// A long note is kept as one piece per measure, and the player has to join them. Played piece by
// piece, this one would give four note-ons.
TEST_F(PlayerCoreTest, ContinuedNotesSoundOnceAcrossMeasures) {
    AddMeasures(4);
    Note(0, 0, 900, 60, 2000);  // pieces 60 + 960 + 960 + 20 clocks
    Play(10'000'000);
    // One note-on at clock 900, one note-off 2000 clocks later (clock 2900).
    EXPECT_THAT(SentA(), ElementsAre("1875000 A 90 3C 64", "6041667 A 80 3C 40"));
}

// Each event that must stay silent has its own pitch, or is a controller, so a filter that lets
// one through adds a line that names it.
TEST_F(PlayerCoreTest, SkipsRemovedEventsAndMutedTracks) {
    AddMeasures(1);
    Note(0, 0, 0, 60, 10, 1, 100, 64, kFlagRemoved);
    Note(0, 0, 0, 61, 10, 1, 100, 64, kFlagRemovedLater);
    Short(0, 0, 0, 0xB0, 10, 5, kFlagRemoved);
    Note(0, 0, 240, 62, 10, 1, 100, 64, kFlagMarked);  // a work mark still plays
    Note(1, 0, 0, 70, 10);
    // The complement is an int after promotion, so it is narrowed back to the byte the flags are
    // kept in.
    Track(1).Flags &= static_cast<std::uint8_t>(~kTrackPlay);
    Note(2, 0, 0, 71, 10);
    Track(2).Port = kPortMixerLine;  // drives a mixer line, never a MIDI port
    Play(3'000'000);
    // Pitch 62 (3E) is the sole survivor; its 10 clocks last 20,833 us.
    EXPECT_THAT(SentA(), ElementsAre("500000 A 90 3E 64", "520833 A 80 3E 40"));
}

TEST_F(PlayerCoreTest, AMixerLineTrackSetsItsLineFromItsVolumeOnly) {
    std::vector<std::pair<int, int>> levels;
    // Line levels leave through this callback as pairs of line entry and volume, not as MIDI
    // messages.
    player->SetMixerLevel([&levels](int entry, int volume) { levels.emplace_back(entry, volume); });
    AddMeasures(1);
    Track(2).Port = kPortMixerLine;
    Track(2).Program = 4;   // the line table's entry
    // The track record keeps the volume one higher than the value sent, so 101 sets level 100.
    Track(2).Volume = 101;  // 100 at the start
    Note(2, 0, 0, 71, 10);
    Short(2, 0, 240, 0xB0, 7, 64);
    Short(2, 0, 480, 0xB0, 10, 30);  // pan: a line has none
    Play(3'000'000);
    EXPECT_TRUE(SentA().empty());
    // Two calls in all: the start volume and the controller 7 event at clock 240. Neither the note
    // nor the pan reaches the line.
    EXPECT_THAT(levels, ElementsAre(std::pair{4, 100}, std::pair{4, 64}));
    // The live value follows the last volume played, 64, and not the 100 from the track record.
    EXPECT_EQ(live.Track[2].load(), 64);
}

TEST_F(PlayerCoreTest, SoloPlaysOnlySoloedTracks) {
    AddMeasures(1);
    Note(0, 0, 0, 60, 10);
    Note(1, 0, 0, 61, 10);
    // The track's mark and the shared count are set together here because the test writes both
    // directly.
    Track(1).Solo = 1;
    ts.SoloCount.store(1);
    Play(3'000'000);
    // Pitch 60 (3C) on the track without solo has to be missing, though that track is not muted.
    EXPECT_THAT(SentA(), ElementsAre("0 A 90 3D 64", "20833 A 80 3D 40"));
}

// The note would end by itself at clock 900, 1,875,000 us. Silencing moves its note-off to 100,000
// us, and running on to 3 s shows that no second one follows.
TEST_F(PlayerCoreTest, SilenceTrackReleasesWhatItHasSounding) {
    AddMeasures(1);
    Note(0, 0, 0, 60, 900);
    player->Locate(0, 0);
    player->Start(0);
    RunTo(0, 100'000);
    player->SilenceTrack(0, 100'000);
    RunTo(100'000, 3'000'000);
    EXPECT_THAT(SentA(), ElementsAre("0 A 90 3C 64", "100000 A 80 3C 40"));
}

// One track record setting and the note-on it must produce. Channel 0 keeps the channel of the
// event, 1 to 16 replace it; port 0 is A and port 1 is B.
struct OverrideCase {
    int channel;
    int port;
    const char* on;
};

class TrackOutputTest : public PlayerCoreTest,
                        public ::testing::WithParamInterface<OverrideCase> {};

TEST_P(TrackOutputTest, ChannelAndPortOfTheTrackRecord) {
    AddMeasures(1);
    Note(0, 0, 0, 60, 10, 3);
    // The pitch bend is on channel 3 like the note, so the track has a message besides notes to be
    // routed.
    Short(0, 0, 0, 0xE2, 0, 64);
    Track(0).Channel = static_cast<std::uint8_t>(GetParam().channel);
    Track(0).Port = static_cast<std::uint8_t>(GetParam().port);
    Play(3'000'000);
    const std::vector<std::string> sent = GetParam().port == 0 ? SentA() : Sent(portB);
    // Note-on, pitch bend and note-off. The count keeps the checks below from passing with a
    // message lost or doubled.
    ASSERT_EQ(sent.size(), 3u);
    // Note-on and pitch bend share clock 0, so this looks for the line anywhere instead of fixing
    // their order.
    EXPECT_THAT(sent, ::testing::Contains(GetParam().on));
    EXPECT_THAT(GetParam().port == 0 ? Sent(portB) : SentA(), IsEmpty());
}

// The note's own status is 92. Channel 5 turns it into 94 and channel 16 into 9F, while 0 leaves
// 92 on either port.
INSTANTIATE_TEST_SUITE_P(Overrides, TrackOutputTest,
                         ::testing::Values(OverrideCase{0, 0, "0 A 92 3C 64"},
                                           OverrideCase{5, 0, "0 A 94 3C 64"},
                                           OverrideCase{16, 1, "0 B 9F 3C 64"},
                                           OverrideCase{0, 1, "0 B 92 3C 64"}));

// The looping track has content in one measure of a three-measure song, so its note returns at 2 s
// and 4 s and ends with the song.
TEST_F(PlayerCoreTest, LoopingTrackRepeatsItsMeasures) {
    AddMeasures(3);
    Note(0, 0, 0, 60, 10);
    Track(0).Loop = 1;
    Note(1, 0, 480, 64, 10);  // not looping: once
    Play(8'000'000);
    EXPECT_THAT(ChannelMessages(portA),
                ElementsAre("0 A 90 3C 64", "20833 A 80 3C 40", "1000000 A 90 40 64",
                            "1020833 A 80 40 40", "2000000 A 90 3C 64", "2020833 A 80 3C 40",
                            "4000000 A 90 3C 64", "4020833 A 80 3C 40"));
}

TEST_F(PlayerCoreTest, ProgramAndVolumeAreSentAtTheStart) {
    AddMeasures(1);
    Note(0, 0, 0, 60, 10);
    Track(0).Channel = 2;
    // Program, volume and controller value are stored one above what is sent, hence the 09, 64
    // (100) and 00 below.
    Track(0).Program = 10;  // program 9
    Track(0).Volume = 101;  // volume 100
    Note(1, 0, 0, 61, 10);
    Track(1).Channel = 3;
    Track(1).VolumeController = 10;  // pan
    Track(1).ControllerValue = 1;    // value 0
    Play(3'000'000);
    const std::vector<std::string> sent = SentA();
    // Guards the iterator range below, which needs three lines to exist.
    ASSERT_GE(sent.size(), 3u);
    // The settings go out at time 0 ahead of the notes, program before volume, track 0 before
    // track 1. Channels 2 and 3 show as the status digits 1 and 2.
    EXPECT_THAT(std::vector<std::string>(sent.begin(), sent.begin() + 3),
                ElementsAre("0 A C1 09", "0 A B1 07 64", "0 A B2 0A 00"));
    EXPECT_EQ(live.Track[0].load(), 100);
    // Pan value 0 is a real value that is sent and shown, though it is zero.
    EXPECT_EQ(live.Track[1].load(), 0);
}

TEST_F(PlayerCoreTest, StartingInsideTheSongSkipsWhatWentBefore) {
    AddMeasures(2);
    Note(0, 0, 0, 60, 10);
    Note(0, 0, 480, 61, 10);
    Note(0, 1, 0, 62, 10);
    // The step is written out only to reach the third argument, the start position. Clock 480
    // becomes time 0, so the second measure, 480 clocks on, comes at 1 s.
    Play(5'000'000, 1000, {0, 480});
    EXPECT_THAT(SentA(), ElementsAre("0 A 90 3D 64", "20833 A 80 3D 40", "1000000 A 90 3E 64",
                                     "1020833 A 80 3E 40"));
}

// 960 clocks give four clicks on channel 10: note 33 at velocity 127 on the first beat, note 34 at
// 64 on the others, 62,500 us (30 clocks) long. The song's first note then moves to 2 s.
TEST_F(PlayerCoreTest, CountInClicksOneMeasureBeforeTheSong) {
    AddMeasures(1);
    Note(0, 0, 0, 60, 10);
    ts.CountInClocks.store(960);
    Play(5'000'000);
    EXPECT_THAT(
        SentA(),
        ElementsAre("0 A 99 21 7F", "62500 A 89 21 00", "500000 A 99 22 40", "562500 A 89 22 00",
                    "1000000 A 99 22 40", "1062500 A 89 22 00", "1500000 A 99 22 40",
                    "1562500 A 89 22 00", "2000000 A 90 3C 64", "2020833 A 80 3C 40"));
}

TEST_F(PlayerCoreTest, StopReleasesSoundingNotesAndUsedChannels) {
    AddMeasures(2);
    Note(0, 0, 0, 60, 1500);
    Note(1, 0, 0, 64, 1500, 4);
    Track(1).Port = 1;
    player->Locate(0, 0);
    player->Start(0);
    RunTo(0, 300'000);
    // Both notes would sound until 3,125,000 us. Stop first releases them with their own note-offs
    // and then sends controller 123 (7B), all notes off, on the channel used on each port.
    player->Stop(300'000);
    EXPECT_THAT(SentA(), ElementsAre("0 A 90 3C 64", "300000 A 80 3C 40", "300000 A B0 7B 00"));
    EXPECT_THAT(Sent(portB), ElementsAre("0 B 93 40 64", "300000 B 83 40 40", "300000 B B3 7B 00"));
    EXPECT_FALSE(player->Running());
}

TEST_F(PlayerCoreTest, ADeviceFailingMidSongStopsWithItsMessage) {
    AddMeasures(2);
    Note(0, 0, 0, 60, 10);
    Note(0, 1, 0, 61, 10);
    Note(1, 0, 0, 62, 1500);  // still sounding on port B when port A fails
    Track(1).Port = 1;
    player->Locate(0, 0);
    player->Start(0);
    RunTo(0, 1'000'000);
    // Failing between two runs shows nothing yet: port A has no message due until the second
    // measure at 2 s, and the player finds out there.
    portA.SimulateFailure();
    RunTo(1'000'000, 5'000'000);
    EXPECT_FALSE(player->Failure().empty());
    // A failure ends playing through the same state and signal as the song's end; the text from
    // Failure tells the two apart.
    EXPECT_TRUE(player->Ended());
    EXPECT_TRUE(ts.TakeSignal(kSignalSongEnd));
    // What port B had sounding was released there.
    EXPECT_THAT(Sent(portB),
                ElementsAre("0 B 90 3E 64", "2000000 B 80 3E 40", "2000000 B B0 7B 00"));
    EXPECT_EQ(player->SoundingCount(), 0);
}

TEST_F(PlayerCoreTest, StopPositionEndsPlayingThere) {
    AddMeasures(4);
    for (int m = 0; m < 4; ++m) Note(0, m, 0, 60 + m, 10);
    // The end is exclusive: notes stand exactly at the start of measures 0 to 3, and the one at
    // the stop position itself is not played.
    player->SetStopPosition(SongPosition{2, 0});
    Play(9'000'000);
    EXPECT_EQ(ChannelMessages(portA).size(), 4u);  // measures 1 and 2
    EXPECT_TRUE(player->Ended());
}

TEST_F(PlayerCoreTest, KeepsThePositionCurrent) {
    AddMeasures(3, 3, 4);
    player->Locate(0, 0);
    player->Start(0);
    // 1.6 s at 2,083.33 us a clock is 768 clocks; a 3/4 measure has 720, which leaves 48.
    RunTo(0, 1'600'000);  // 768 clocks: measure 2 (of 720), clock 48
    EXPECT_EQ(ts.Measure.load(), 1);
    EXPECT_EQ(ts.Beat.load(), 0);
    EXPECT_EQ(ts.BeatClock.load(), 48);
    // 1.6 s: 00:00:01 with 6 tenths in the frame byte.
    EXPECT_EQ(ts.Smpte.load(), (1u << 8) | 6u);
}

TEST_F(PlayerCoreTest, HeldTrackIsSkippedAndEditsAreFoundAfterTheHold) {
    AddMeasures(2);
    Note(0, 0, 0, 60, 10);
    Note(0, 0, 480, 61, 10);
    Note(0, 1, 0, 62, 10);
    player->Locate(0, 0);
    player->Start(0);
    RunTo(0, 100'000);
    // The edit is made between SuspendTrack and ResumeTrack, while the player leaves the track's
    // events alone; after that it has to find its place in the changed measure.
    SuspendTrack(0);
    RunTo(100'000, 1'200'000);  // the note at 480 passes while the track is held
    Note(0, 0, 720, 63, 10);    // an edit inside the hold
    ResumeTrack(0);
    RunTo(1'200'000, 5'000'000);
    // The note at 480 is lost, not played late. The hold ends at 1.2 s, clock 576, so the new note
    // at 720 is still ahead and comes at its own time, 1.5 s.
    EXPECT_THAT(SentA(),
                ElementsAre("0 A 90 3C 64", "20833 A 80 3C 40", "1500000 A 90 3F 64",
                            "1520833 A 80 3F 40", "2000000 A 90 3E 64", "2020833 A 80 3E 40"));
}

TEST_F(PlayerCoreTest, PostsReachedMciMarkersAsCopies) {
    AddMeasures(2);
    MarkerRecord markers[3] = {};
    markers[0] = {0, 0, 0, 0, 0, 0, kTextMarker, {0, 0}, "verse"};
    markers[1] = {480, 0, 2, 0, 0, 0, kMciMarker, {0, 0}, "play cd"};
    markers[2] = {0, 1, 0, 0, 0, 0, kMciMarker, {0, 0}, "stop cd"};
    // The text marker is reached first, yet the first notice taken is the MCI one, so markers of
    // other kinds are not posted.
    player->SetMarkers(markers, 3);
    player->Locate(0, 0);
    player->Start(0);
    // Clock 480 is reached at 1 s and the third marker at 2 s, so exactly one notice may be
    // waiting at 1.5 s.
    RunTo(0, 1'500'000);
    std::optional<MarkerRecord> m = player->Notices().Take();
    ASSERT_TRUE(m.has_value());
    EXPECT_STREQ(m->Text, "play cd");
    EXPECT_FALSE(player->Notices().Take().has_value());
    RunTo(1'500'000, 2'100'000);
    m = player->Notices().Take();
    ASSERT_TRUE(m.has_value());
    EXPECT_STREQ(m->Text, "stop cd");
}

TEST_F(PlayerCoreTest, PauseHoldsTimeAndGoesOnWhereItStopped) {
    AddMeasures(1);
    Note(0, 0, 480, 60, 10);
    player->Locate(0, 0);
    player->Start(0);
    RunTo(0, 500'000);
    // 240 clocks have been played and 240 are left before the note. Those 500 ms are counted from
    // the resume at 3 s, which gives 3,500,000 us.
    player->SetPaused(true, 500'000);
    RunTo(500'000, 3'000'000);
    EXPECT_THAT(SentA(), IsEmpty());
    player->SetPaused(false, 3'000'000);
    RunTo(3'000'000, 5'000'000);
    EXPECT_EQ(SentA().front(), "3500000 A 90 3C 64");
}

// ---- Sync out ---------------------------------------------------------------------------------

TEST_F(PlayerCoreTest, MidiClockFromTheSongStart) {
    AddMeasures(1);
    // Value 1 sends sync to port A; the next test uses 2 for port B.
    setup.SendSync = 1;
    player->Locate(0, 0);
    player->Start(0);
    RunTo(0, 3'000'000);
    player->Stop(3'000'000);
    int clocks = 0;
    std::vector<std::string> sync;
    for (const midi::CapturedMessage& m : portA.Messages()) {
        if (m.bytes[0] == 0xF8) {
            // The first three clocks are kept as text to check their spacing; the rest are just
            // counted.
            if (clocks < 3) sync.push_back(Line(m));
            ++clocks;
        } else if (m.bytes[0] >= 0xF2 && m.bytes[0] != 0xF1 && m.bytes[0] != 0xF0) {
            sync.push_back(Line(m));
        }
    }
    // The start message has to go out before the first clock, though both are due at 0.
    EXPECT_THAT(sync, ElementsAre("0 A FA", "0 A F8", "20833 A F8", "41667 A F8", "3000000 A FC"));
    // The clocks end with the song at 2 s. Going on until the stop at 3 s would make 144.
    EXPECT_EQ(clocks, 96);  // 24 per quarter over one 4/4 measure
}

TEST_F(PlayerCoreTest, ContinueSendsTheSongPositionAndClocksFromThere) {
    AddMeasures(2);
    setup.SendSync = 2;  // port B only
    // The start message is read from ts when the player starts, so it is stored beforehand; 0xFB
    // is Continue.
    ts.StartMessage.store(0xFB);
    player->Locate(1, 30);  // 990 clocks: position 17 sixteenths (1020 clocks)
    player->Start(0);
    RunTo(0, 200'000);
    std::vector<std::string> sync;
    for (const midi::CapturedMessage& m : portB.Messages())
        if (m.bytes[0] != 0xF1 && m.bytes[0] != 0xF0 && sync.size() < 4) sync.push_back(Line(m));
    // 990 clocks are 16.5 sixteenths, so the position rounds up to 17, sent low byte first as 11
    // 00. The first MIDI clock waits 30 clocks, 62,500 us, until the song is really there.
    EXPECT_THAT(sync, ElementsAre("0 B F2 11 00", "0 B FB", "62500 B F8", "83333 B F8"));
    EXPECT_THAT(SentA(), IsEmpty());
}

TEST_F(PlayerCoreTest, TimeCodeQuarterFramesSpellThePosition) {
    AddMeasures(2);
    setup.SendSync = 1;
    setup.SmpteFormat = kSmpte25;
    setup.FramesPerSecond = 25;
    player->Locate(1, 0);  // 2 s into the song
    ts.StartMessage.store(0xFB);
    player->Start(0);
    // The end of the run counts as reached: the piece due at exactly 80,000 us is expected below.
    RunTo(0, 80'000);
    std::vector<std::string> tc;
    // Time code uses F1 for quarter frames and F0 for the full frame; clocks and transport
    // messages on the same port are left out.
    for (const midi::CapturedMessage& m : portA.Messages())
        if (m.bytes[0] == 0xF1 || m.bytes[0] == 0xF0) tc.push_back(Line(m));
    // A full frame for 00:00:02:00 at 25 frames/s, then the eight pieces of frame 50, 10 ms apart.
    EXPECT_THAT(tc, ElementsAre("0 A F0 7F 7F 01 01 20 00 02 00 F7", "0 A F1 00", "10000 A F1 10",
                                "20000 A F1 22", "30000 A F1 30", "40000 A F1 40", "50000 A F1 50",
                                "60000 A F1 60", "70000 A F1 72", "80000 A F1 02"));
}

// ---- Sync in ----------------------------------------------------------------------------------

TEST_F(PlayerCoreTest, FollowsExternalMidiClock) {
    AddMeasures(1);
    Note(0, 0, 240, 60, 10);
    setup.SyncSource = 1;
    const std::uint8_t start[1] = {0xFA};
    // The message only raises a signal. Locating and starting stay with the program, a part the
    // test plays below.
    player->ReceiveSync(0, start);
    EXPECT_TRUE(ts.TakeSignal(kSignalExternalStart));
    player->Locate(0, 0);
    player->Start(0);
    EXPECT_TRUE(player->WaitingForMaster());
    // A master at 60 quarter notes per minute: a MIDI clock every 41,667 us.
    const std::uint8_t tick[1] = {0xF8};
    // The clock is advanced before the tick of the same time is handed in, so playing up to a
    // moment never relies on a tick not yet received.
    for (int i = 0; i <= 30; ++i) {
        const std::int64_t at = 1'000'000 + i * 41'667;
        player->Advance(at);
        player->ReceiveSync(at, tick);
    }
    ASSERT_FALSE(SentA().empty());
    // Clock 240 is the 24th MIDI clock after the first.
    EXPECT_EQ(SentA().front(), "2000008 A 90 3C 64");
}

TEST_F(PlayerCoreTest, JoinsAMasterWhoseClocksCameBeforeTheStart) {
    AddMeasures(1);
    Note(0, 0, 240, 60, 10);
    setup.SyncSource = 1;
    const std::uint8_t start[1] = {0xFA};
    const std::uint8_t tick[1] = {0xF8};
    player->ReceiveSync(990'000, start);
    // Five clocks go by before the program has started the player.
    for (int i = 0; i < 5; ++i) player->ReceiveSync(1'000'000 + i * 41'667, tick);
    player->Locate(0, 0);
    // The five clocks ended at 1,166,668 us, so the player starts after them and must count them
    // in instead of waiting for a first one.
    player->Start(1'180'000);
    EXPECT_FALSE(player->WaitingForMaster());
    // The numbering goes on at 5 to keep the master's grid. A player that forgot the earlier
    // clocks would be five late, at 2,208,343 us.
    for (int i = 5; i <= 30; ++i) {
        const std::int64_t at = 1'000'000 + i * 41'667;
        player->Advance(at);
        player->ReceiveSync(at, tick);
    }
    ASSERT_FALSE(SentA().empty());
    EXPECT_EQ(SentA().front(), "2000008 A 90 3C 64");  // in step with the master's 24th clock
}

TEST_F(PlayerCoreTest, SongPositionFromTheMasterIsShownAndSignalled) {
    AddMeasures(3);
    setup.SyncSource = 1;
    const std::uint8_t spp[3] = {0xF2, 18, 0};  // 18 sixteenths = 1080 clocks: measure 2, beat 1
    // The player has not been started: the message alone moves the shown position.
    player->ReceiveSync(0, spp);
    EXPECT_TRUE(ts.TakeSignal(kSignalSongPosition));
    EXPECT_EQ(ts.Measure.load(), 1);
    EXPECT_EQ(ts.Beat.load(), 0);
    EXPECT_EQ(ts.BeatClock.load(), 120);
}

TEST_F(PlayerCoreTest, FollowsTimeCodeFromTheMaster) {
    AddMeasures(2);
    Note(0, 0, 240, 60, 10);  // half a second into the song
    setup.SyncSource = 2;
    setup.SmpteFormat = kSmpte30;
    player->Locate(0, 0);
    player->Start(0);
    EXPECT_TRUE(player->WaitingForMaster());
    // The master starts at 00:00:00:00 one second from now: a quarter frame every 8,333 us.
    const double quarter = 1e6 / 120;
    for (int k = 0; k < 8 * 30; ++k) {
        const auto at = static_cast<std::int64_t>(1'000'000 + k * quarter);
        // Eight pieces spell one label and take two frames to send, so the label moves on by two
        // frames per run.
        const std::uint32_t label = LabelOfFrame((k / 8) * 2, kSmpte30);
        const std::uint8_t m[2] = {0xF1, QuarterFrameData(label, k % 8, kSmpte30)};
        player->Advance(at);
        player->ReceiveSync(at, m);
    }
    EXPECT_TRUE(ts.TakeSignal(kSignalTimeCodeStart));
    ASSERT_FALSE(SentA().empty());
    // The song's start lay at 1 s; its half second at 1.5 s, to within a quarter frame.
    const std::int64_t due = portA.Messages().front().dueMicros;
    // The place in the song is worked out from pieces 8,333 us apart, so the test allows that much
    // either way.
    EXPECT_NEAR(static_cast<double>(due), 1'500'000.0, quarter);
}

TEST_F(PlayerCoreTest, TimeCodeDropoutHoldsStillUntilItReturns) {
    AddMeasures(4);
    Note(0, 0, 0, 60, 3000);  // sounds through the dropout
    setup.SyncSource = 2;
    setup.DropoutSeconds = 5;  // go on for 1 s without time code
    player->Locate(0, 0);
    player->Start(0);
    const double quarter = 1e6 / 120;
    // Sends runs of eight pieces, numbered from firstRun, beginning at time from. Run 15 would
    // carry frame 30, one second.
    auto feed = [&](int firstRun, int runs, std::int64_t from) {
        for (int k = 0; k < 8 * runs; ++k) {
            const auto at = static_cast<std::int64_t>(from + k * quarter);
            const std::uint8_t m[2] = {
                0xF1,
                QuarterFrameData(LabelOfFrame((firstRun + k / 8) * 2, kSmpte30), k % 8, kSmpte30)};
            player->Advance(at);
            player->ReceiveSync(at, m);
        }
    };
    feed(0, 15, 0);  // one second of time code
    EXPECT_TRUE(ts.TakeSignal(kSignalTimeCodeStart));
    // The last piece came at about 0.99 s. At 1.8 s the gap is still under the second allowed; at
    // 2.2 s it is over.
    player->Advance(1'800'000);
    EXPECT_FALSE(player->WaitingForMaster());  // within the dropout time it plays on
    EXPECT_EQ(player->SoundingCount(), 1);
    player->Advance(2'200'000);
    EXPECT_TRUE(player->WaitingForMaster());
    EXPECT_EQ(player->SoundingCount(), 0);  // released while it waits
    // The master returns further on, at frame 120 or 4 s. The earlier signal was taken, so the one
    // found below is new.
    feed(60, 2, 3'000'000);
    EXPECT_TRUE(ts.TakeSignal(kSignalTimeCodeStart));  // the program is told it is back
    EXPECT_FALSE(player->WaitingForMaster());
}

TEST_F(PlayerCoreTest, TimeCodeArrivingSignalsOnceAndIsKept) {
    AddMeasures(1);
    setup.SyncSource = 2;
    setup.SmpteFormat = kSmpte30;
    // The hours byte 61 carries the rate in its upper bits (3, for 30 frames) and hour 1 in the
    // lower five, so the kept code must show 1 and not 61 hex.
    const std::uint8_t full[10] = {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x61, 0x02, 0x03, 0x04, 0xF7};
    player->ReceiveSync(0, full);
    player->ReceiveSync(10, full);
    EXPECT_EQ(player->ReceivedTimeCode(), (1u << 24) | (2u << 16) | (3u << 8) | 4u);
    EXPECT_TRUE(ts.TakeSignal(kSignalTimeCodeStart));
    EXPECT_EQ(ts.SignalBits.load(), 0);
}

}  // namespace
TEST_F(PlayerCoreTest, AMessagePlayedOnAClocksTimeIsStampedWithThatClock) {
    AddMeasures(2);  // 120 quarter notes a minute: 2,083.33 us a clock
    ts.Mode.store(kModeRecording);
    player->Locate(0, 0);
    player->Start(0);
    // 250 ms is clock 120 exactly, 3.75 s clock 1800 of the second measure; a microsecond before
    // each is still the clock before.
    std::int64_t last = 0;
    for (const auto& [micros, clocks] : {std::pair<std::int64_t, std::int64_t>{249'999, 119},
                                         {250'000, 120},
                                         {3'749'999, 1799},
                                         {3'750'000, 1800}}) {
        // The player is brought exactly to the moment asked about before it is asked, so no later
        // clock can have been played yet.
        RunTo(last, micros);
        last = micros;
        EXPECT_EQ(player->ClocksSinceStart(micros), clocks) << micros << " us";
    }
    player->Stop(3'750'000);
    ts.Mode.store(kModeStopped);
}

TEST_F(PlayerCoreTest, ATakeRunsOnPastTheSongsEnd) {
    AddMeasures(1);  // one measure of 960 clocks at 120: 2 s
    ts.Mode.store(kModeRecording);
    player->Locate(0, 0);
    player->Start(0);
    RunTo(0, 3'000'000);
    // Half a second into the second measure the take's clock is there too, not held at 960.
    EXPECT_TRUE(player->Running());
    // Half a second past the end is 480 clocks more than 960.
    EXPECT_NEAR(player->ClocksSinceStart(3'000'000), 1440, 1);
    EXPECT_EQ(ts.SignalBits.load() & kSignalSongEnd, 0);
    player->Stop(3'000'000);
    // Without leaving the recording mode the second run below would also go on past the end.
    ts.Mode.store(kModeStopped);
    // Playing stops at the end as before.
    player->Locate(0, 0);
    player->Start(0);
    RunTo(0, 3'000'000);
    EXPECT_NE(ts.SignalBits.load() & kSignalSongEnd, 0);
}

}  // namespace velmora::testing
