// A take turned into measures: notes across bar lines, held notes, two record tracks, the split
// by channel, the record filter, punch points with ties at both edges, an overflowed ring and
// undo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/record/RecordTakeFixture.h"
#include "resources/StringTable.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using TranslateRecordingTest = RecordTakeTest;

TEST_F(TranslateRecordingTest, NoteHeldAcrossThreeMeasuresBecomesThreeTiedPieces) {
    Play(480, {0x90, 60, 100});
    Play(2400, {0x80, 60, 0});
    Play(2500, {0x90, 62, 90});  // never released: it lasts up to the stop
    const RecordOutcome outcome = Stop(3, 0);
    ASSERT_TRUE(outcome.Kept);
    EXPECT_THAT(Events(0),
                ElementsAre("0:480 note 60 len 480 > ch 1", "1:0 note 60 len 960 < > ch 1",
                            "2:0 note 60 len 480 < ch 1", "2:580 note 62 len 380 ch 1"));
    EXPECT_TRUE(Track(0).Flags & kTrackPlay);
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(TranslateRecordingTest, EveryRecordTrackReadsTheWholeTake) {
    Track(1).Flags = kTrackRecord;
    Play(0, {0x90, 60, 100});
    Play(240, {0x80, 60, 0});
    Stop(1, 0);
    EXPECT_THAT(Events(0), ElementsAre("0:0 note 60 len 240 ch 1"));
    EXPECT_THAT(Events(1), ElementsAre("0:0 note 60 len 240 ch 1"));
}

TEST_F(TranslateRecordingTest, MultiTrackRecordSplitsByTheTracksChannels) {
    Track(0).Channel = 1;
    Track(1).Flags = kTrackRecord;
    Track(1).Channel = 2;
    take.MultiTrack = true;
    Play(0, {0x90, 60, 100});
    Play(0, {0x91, 64, 100});
    Play(240, {0x80, 60, 0});
    Play(240, {0x81, 64, 0});
    Stop(1, 0);
    EXPECT_THAT(Events(0), ElementsAre("0:0 note 60 len 240 ch 1"));
    EXPECT_THAT(Events(1), ElementsAre("0:0 note 64 len 240 ch 2"));
}

TEST_F(TranslateRecordingTest, OverlappingPitchesControllersAndBendKeepTheirTimes) {
    Play(0, {0x90, 60, 100});
    Play(100, {0x90, 60, 80});  // the same pitch again before the first is released
    Play(200, {0x80, 60, 0});
    Play(300, {0x80, 60, 0});
    Play(120, {0xB0, 1, 50});  // a stamp going back is refused by the builder, not recorded
    Play(400, {0xB0, 7, 90});
    Play(500, {0xE0, 0, 64});
    Play(600, {0xC0, 5});
    Play(700, {0xB0, 123, 0});  // all notes off is never recorded
    Stop(1, 0);
    EXPECT_THAT(Events(0), ElementsAre("0:0 note 60 len 200 ch 1", "0:100 note 60 len 200 ch 1",
                                       "0:400 B0 7 90", "0:500 E0 0 64", "0:600 C0 5 0"));
}

TEST_F(TranslateRecordingTest, StrayBytesInTheStreamAreSkipped) {
    // A data byte with no status, a clock byte, running status and a stamp cut short at the end.
    const std::uint8_t stream[] = {0x40, 0xFF, 0, 0, 0,    0x90, 60, 100, 0xF8, 62,   100,
                                   0xFF, 240,  0, 0, 0x80, 60,   0,  62,  0,    0xFF, 1};
    ASSERT_TRUE(EngineStoreRecordBytes(stream, sizeof stream));
    Stop(1, 0);
    EXPECT_THAT(Events(0), ElementsAre("0:0 note 60 len 240 ch 1", "0:0 note 62 len 240 ch 1"));
}

TEST_F(TranslateRecordingTest, FilterChannelAndTransportKeys) {
    take.Filter.PitchBend = false;
    take.Filter.ChannelOnly = true;
    take.Filter.Channel = 2;
    take.Keys = {36, -1, -1, -1, -1, -1};
    Play(0, {0x91, 60, 100});
    Play(0, {0x90, 62, 100});  // channel 1: filtered out
    Play(0, {0x91, 36, 100});  // a transport key
    Play(10, {0xE1, 0, 70});
    Play(240, {0x81, 60, 0});
    Play(240, {0x81, 36, 0});
    Stop(1, 0);
    EXPECT_THAT(Events(0), ElementsAre("0:0 note 60 len 240 ch 2"));
}

TEST_F(TranslateRecordingTest, RecordingReplacesTheRegionAndKeepsWhatLiesOutside) {
    Note(0, 0, 0, 50, 1200);   // into the region: cut at its start
    Note(0, 1, 480, 52, 120);  // inside: removed
    Note(0, 2, 600, 54, 120);  // after: kept
    Short(0, 1, 700, 0xB0, 7, 10);
    take.Start = {1, 240};
    Play(0, {0x90, 70, 100});
    Play(120, {0x80, 70, 0});
    const RecordOutcome outcome = Stop(2, 0);
    EXPECT_EQ(outcome.Region.Start, 1200);
    EXPECT_EQ(outcome.Region.End, 1920);
    EXPECT_THAT(Events(0), ElementsAre("0:0 note 50 len 960 > ch 1", "1:0 note 50 len 240 < ch 1",
                                       "1:240 note 70 len 120 ch 1", "2:600 note 54 len 120 ch 1"));
}

TEST_F(TranslateRecordingTest, PunchKeepsTheOutsideAndTheTiesAtBothEdges) {
    Note(0, 0, 480, 40, 960);  // across the punch-in bar line, from before it
    Note(0, 2, 480, 41, 960);  // across the punch-out point
    Note(0, 3, 0, 42, 100);    // after the punch: untouched
    take.Punch = true;
    take.PunchIn = {1, 0};
    take.PunchOut = {2, 720};
    Play(0, {0x90, 60, 100});    // before the punch: not taken
    Play(960, {0x90, 61, 100});  // inside: taken, held past the punch-out
    Play(2000, {0x80, 60, 0});
    Play(2700, {0x80, 61, 0});
    const RecordOutcome outcome = Stop(3, 0);
    ASSERT_TRUE(outcome.Kept);
    EXPECT_THAT(Events(0), ElementsAre("0:480 note 40 len 480 ch 1", "1:0 note 61 len 960 > ch 1",
                                       "2:0 note 61 len 720 < ch 1", "2:720 note 41 len 240 > ch 1",
                                       "3:0 note 42 len 100 ch 1", "3:0 note 41 len 480 < ch 1"));
    EXPECT_EQ(UndoItemText().find(LoadText(207)) != std::string::npos, true);
}

TEST_F(TranslateRecordingTest, UndoGivesBackTheSongBeforeTheTake) {
    Note(0, 0, 0, 50, 240);
    const std::vector<std::string> before = Events(0);
    Play(0, {0x90, 70, 100});
    Play(240, {0x80, 70, 0});
    Stop(2, 0);
    EXPECT_NE(UndoItemText().find(LoadText(206)), std::string::npos);
    ASSERT_NE(Events(0), before);
    UndoRedo();
    EXPECT_EQ(Events(0), before);
}

TEST_F(TranslateRecordingTest, OverflowedRingKeepsWhatWasStoredOrDropsIt) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        ClearSong(true);
        ResetEditStateForTests();
        AddMeasures(2);
        Track(0).Flags = kTrackPlay | kTrackRecord;
        ASSERT_TRUE(SizeRecordBufferTo(16));
        ResetRecordBuffer();
        writer.Reset();
        int stored = 0;
        for (int i = 0; i < 8; ++i)
            stored += writer.Write(i * 10, std::vector<std::uint8_t>{0x90, 60, 100}) ? 1 : 0;
        EXPECT_EQ(stored, 2);  // stamp and message, seven bytes each: no half message is stored
        EXPECT_TRUE(RecordRingOverflowed());
        int asked = 0;
        hooks.keepOverflowed = [&] { return ++asked, keep; };
        const RecordOutcome outcome = Stop(1, 0);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(outcome.Overflowed);
        EXPECT_EQ(outcome.Kept, keep);
        EXPECT_EQ(Events(0).size(), keep ? 2u : 0u);
        EXPECT_EQ(RecordBufferDescriptor().ByteCount.load(), 0u);
    }
}

TEST_F(TranslateRecordingTest, VolumeTrackTakesItsControllerInTheRegion) {
    Track(0).Flags = kTrackRecordVolume;
    Track(0).VolumeController = 7;
    Short(0, 0, 100, 0xB0, 7, 20);  // inside the region: replaced
    Short(0, 1, 100, 0xB0, 7, 30);  // after it: kept
    Short(0, 0, 200, 0xB0, 10, 5);  // another controller: kept
    Play(0, {0x90, 60, 100});
    Play(300, {0xB3, 7, 99});  // any channel on a track without one
    Play(400, {0xB0, 11, 1});
    Stop(1, 0);
    EXPECT_THAT(Events(0), ElementsAre("0:200 B0 10 5", "0:300 B3 7 99", "1:100 B0 7 30"));
}

TEST_F(TranslateRecordingTest, VolumesPlayedAtOneClockKeepTheirOrder) {
    Track(0).Flags = kTrackRecordVolume;
    Track(0).VolumeController = 7;
    Play(300, {0xB0, 7, 10});
    Play(300, {0xB0, 7, 20});
    Play(300, {0xB0, 7, 30});
    Stop(1, 0);
    EXPECT_THAT(Events(0), ElementsAre("0:300 B0 7 10", "0:300 B0 7 20", "0:300 B0 7 30"));
}

TEST_F(TranslateRecordingTest, ALongTakeShowsTheWaitBoxWhileItIsTurnedIntoMeasures) {
    std::vector<bool> shown;
    hooks.waitBox = [&shown](bool on) { shown.push_back(on); };
    Play(0, {0x90, 60, 100});
    Play(10, {0x80, 60, 0});
    Stop(1, 0);
    EXPECT_TRUE(shown.empty()) << "a short take converts at once";
    ASSERT_TRUE(SizeRecordBufferTo(16384));
    ResetRecordBuffer();
    writer.Reset();
    // Each message with a stamp of its own: seven bytes; 1,200 of them are over 8,000 bytes.
    for (int i = 0; i < 1200; ++i) Play(i, {0xB0, 7, static_cast<std::uint8_t>(i % 128)});
    ASSERT_GT(RecordBufferDescriptor().ByteCount.load(), kWaitBoxTakeBytes);
    const RecordOutcome outcome = Stop(2, 0);
    EXPECT_TRUE(outcome.Kept);
    EXPECT_EQ(shown, (std::vector<bool>{true, false})) << "shown before, closed after";
}

TEST_F(TranslateRecordingTest, ATrackThatCannotTakeItsTakeSays187AndStopsThere) {
    // A take running past the last measure a song can hold.
    Track(1).Flags = kTrackPlay | kTrackRecord;
    take.Start = {kMaxMeasures - 1, 0};
    Play(0, {0x90, 60, 100});
    const RecordOutcome outcome = Stop(kMaxMeasures, 10);
    EXPECT_EQ(errors, std::vector<int>{kTextTranslateError});
    EXPECT_NE(outcome.ErrorText, 0);
    EXPECT_FALSE(outcome.Kept);
    EXPECT_TRUE(outcome.Tracks.empty()) << "the second track is not tried";
    EXPECT_EQ(RecordBufferDescriptor().ByteCount.load(), 0u) << "the ring is emptied";
}

TEST_F(TranslateRecordingTest, AnEmptyRegionChangesNothing) {
    take.Punch = true;
    take.PunchIn = {2, 0};
    take.PunchOut = {3, 0};
    Play(0, {0x90, 60, 100});
    const RecordOutcome outcome = Stop(1, 0);
    EXPECT_FALSE(outcome.Kept);
    EXPECT_THAT(Events(0), IsEmpty());
    EXPECT_FALSE(UndoPending());
}

}  // namespace
}  // namespace velmora::testing
