// The rules of the Track Editor's columns: what each switch changes on the track and on the
// others, what reaches the engine at once, and the volume that tracks on one channel share.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "media/MixerLines.h"
#include "song/EditHold.h"
#include "song/TrackHold.h"
#include "tracks/TrackSettings.h"

namespace velmora::testing {
namespace {

// Calls the setting functions one at a time and looks at the track records, the rows each call
// reports as changed, and what the fake engine logged. TrackSwitchRules decides whether a switch
// clears the other tracks, and the transport mode decides whether the engine hears of a change at
// once. Channel and program are stored from 1 with 0 for none, and Volume one above its value,
// whereas messages carry the numbers from 0. Mode and mixer line count are shared state, so tests
// that change them put them back.
class TrackSettingsTest : public TrackTest {};

TEST_F(TrackSettingsTest, AClearedSongHasVolumeControllerSevenOnEveryTrack) {
    for (int t = 0; t < kTrackCount; ++t) EXPECT_EQ(Track(t).VolumeController, 7) << t;
}

TEST_F(TrackSettingsTest, PlayNeedsMeasuresAndSetsTheModifiedFlag) {
    // No row is reported and nothing is marked as modified, because a track without measures
    // cannot be switched on.
    EXPECT_TRUE(SetPlay(engine, 4, true).none());
    EXPECT_FALSE(Track(4).Flags & kTrackPlay);
    EXPECT_FALSE(SongModified());

    GiveMeasures(4, 2);
    // The switch has to be off first, or turning it on would change nothing; the modified flag is
    // cleared because adding the notes is itself an edit.
    Track(4).Flags = 0;
    CurrentSongState().Modified = false;
    EXPECT_TRUE(SetPlay(engine, 4, true).test(4));
    EXPECT_TRUE(Track(4).Flags & kTrackPlay);
    EXPECT_TRUE(SongModified());
}

TEST_F(TrackSettingsTest, PlayOffWhilePlayingSilencesTheTrackUnderItsHold) {
    GiveMeasures(2, 1);
    Playing(true);
    SetPlay(engine, 2, false);
    EXPECT_EQ(engine.silenced, std::vector<int>{2});
    EXPECT_EQ(TrackHoldCount(2), 0) << "the hold ends with the change";
    SetPlay(engine, 2, true);
    EXPECT_TRUE(Track(2).Flags & kTrackPlay);
    // Still the one entry from switching off: switching play on has nothing to silence.
    EXPECT_EQ(engine.silenced.size(), 1u);
    Playing(false);
}

TEST_F(TrackSettingsTest, ExclusiveSoloAndLoopClearTheOthers) {
    struct Case {
        bool exclusive;
        std::vector<int> soloedAfter;
    };
    for (const Case& c : {Case{false, {1, 5}}, Case{true, {5}}}) {
        SCOPED_TRACE(c.exclusive);
        TrackSwitchRules rules;
        rules.ExclusiveSolo = rules.ExclusiveLoop = c.exclusive;
        // Clears the switches without telling SetSolo, so SoloCount is still 2 from the first
        // case. It can only end at 1 in the second if it is set from the tracks and not merely
        // stepped up and down.
        for (int t = 0; t < kTrackCount; ++t) Track(t).Solo = Track(t).Loop = 0;
        SetSolo(engine, rules, 1, true);
        SetSolo(engine, rules, 5, true);
        SetLoop(rules, 1, true);
        SetLoop(rules, 5, true);
        std::vector<int> soloed, looped;
        for (int t = 0; t < kTrackCount; ++t) {
            if (Track(t).Solo) soloed.push_back(t);
            if (Track(t).Loop) looped.push_back(t);
        }
        EXPECT_EQ(soloed, c.soloedAfter);
        EXPECT_EQ(looped, c.soloedAfter);
        EXPECT_EQ(GetTransportState().SoloCount.load(), c.soloedAfter.size());
    }
}

TEST_F(TrackSettingsTest, SoloWhilePlayingSilencesThePlayingTracksWithoutSolo) {
    for (int t : {0, 1, 2}) GiveMeasures(t, 1);
    Track(2).Flags = 0;  // not playing: nothing to silence
    Playing(true);
    SetSolo(engine, {}, 0, true);
    // Track 0 has the solo and track 2 is not playing, which leaves track 1 as the one to cut off.
    EXPECT_EQ(engine.silenced, std::vector<int>{1});
    SetSolo(engine, {}, 0, false);
    EXPECT_EQ(GetTransportState().SoloCount.load(), 0);
    EXPECT_EQ(engine.silenced.size(), 1u) << "no solo left: nothing is silenced";
    Playing(false);
}

TEST_F(TrackSettingsTest, RecordIsRefusedWhileTheEngineRuns) {
    Playing(true);
    // The rows come back empty, so the caller can tell a refusal from a change.
    EXPECT_TRUE(SetRecord(engine, {}, 3, true, false).none());
    EXPECT_FALSE(Track(3).Flags & kTrackRecord);
    Playing(false);
}

TEST_F(TrackSettingsTest, RecordArmsOneTrackUnlessMultiTrackAndEchoesItsChannel) {
    struct Case {
        bool multi;
        bool exclusive;
        int armedAfter;
    };
    // Without multi-track recording the second track replaces the first; with it both stay armed,
    // unless the exclusive rule is on as well, which then wins.
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 2}, Case{true, true, 1}}) {
        SCOPED_TRACE(::testing::Message() << "multi " << c.multi << " exclusive " << c.exclusive);
        for (int t = 0; t < kTrackCount; ++t) Track(t).Flags = 0;
        TrackSwitchRules rules;
        rules.MultiTrackRecord = c.multi;
        rules.ExclusiveRecord = c.exclusive;
        Track(6).Channel = 3;
        Track(6).Port = 1;
        engine.echoes.clear();
        SetRecord(engine, rules, 2, true, false);
        // The last argument chooses recording by volume, which sets a flag of its own in place of
        // the ordinary record flag but counts as armed all the same.
        SetRecord(engine, rules, 6, true, true);
        EXPECT_TRUE(Track(6).Flags & kTrackRecordVolume);
        EXPECT_FALSE(Track(6).Flags & kTrackRecord);
        EXPECT_EQ(CountRecordEnabled(), c.armedAfter);
        EXPECT_EQ(CurrentSongState().RecordEnabledTracks, c.armedAfter);
        // Only in these cases is track 6 the single armed track, so that the echo must have its
        // channel 3 and port 1.
        if (!c.multi || c.exclusive) {
            EXPECT_EQ(engine.echoes.back(), std::make_pair(3, 1));
        }
    }
    const int offs = engine.recordingOff;
    // Track 6 is still armed from the last case, in the volume form. Each track is disarmed in the
    // form it was armed in, read from its flags.
    for (int t = 0; t < kTrackCount; ++t) {
        if (Track(t).Flags)
            SetRecord(engine, {}, t, false, (Track(t).Flags & kTrackRecordVolume) != 0);
    }
    EXPECT_EQ(CountRecordEnabled(), 0);
    EXPECT_GT(engine.recordingOff, offs) << "the last disarmed track switches recording off";
}

TEST_F(TrackSettingsTest, TracksOnOneChannelAndPortShareTheirVolume) {
    for (int t : {0, 1, 2}) Track(t).Channel = 1;
    Track(2).Port = 1;  // same channel, other port
    const TrackRows rows = SetValue(engine, 0, 90);
    EXPECT_TRUE(rows.test(0));
    EXPECT_TRUE(rows.test(1));
    EXPECT_FALSE(rows.test(2));
    EXPECT_EQ(TrackValue(Track(1)), 90);
    EXPECT_EQ(TrackValue(Track(2)), -1);
    EXPECT_EQ(GetLiveValues().Track[1].load(), 90);
    ASSERT_EQ(engine.sent.size(), 1u);
    // One message serves both tracks: port 0, then control change on channel 1, whose status is
    // 0xB0 + 1 - 1, controller 7 and the value.
    EXPECT_EQ(engine.sent[0], (std::vector<int>{0, 0xB0, 7, 90}));
}

TEST_F(TrackSettingsTest, AControllerValueGoesOutOnTheTracksControllerAndIsRecordedWhileRecording) {
    Track(3).Channel = 10;
    Track(3).Port = 1;
    SetController(3, 11);
    Track(3).Flags = kTrackRecord;
    // Set directly because Playing() knows only the playing and stopped modes.
    GetTransportState().Mode.store(kModeRecording);
    SetValue(engine, 3, 64);
    GetTransportState().Mode.store(kModeStopped);
    ASSERT_EQ(engine.sent.size(), 1u);
    EXPECT_EQ(engine.sent[0], (std::vector<int>{1, 0xB9, 11, 64}));
    // The recorded message is packed with the status in the lowest byte: 0xB9 for channel 10, then
    // 0x0B for controller 11, then 0x40 for the value 64.
    EXPECT_EQ(engine.recorded, std::vector<std::uint32_t>{0x400BB9});
    EXPECT_EQ(TrackValue(Track(3)), 64);
    EXPECT_EQ(Track(3).Volume, 0) << "a controller value is not the volume";
}

TEST_F(TrackSettingsTest, NoValueSendsNothing) {
    Track(0).Channel = 1;
    SetValue(engine, 0, 50);
    SetValue(engine, 0, -1);
    // The one message is the 50. Taking the value away with -1 changes the track but has no
    // counterpart to send.
    EXPECT_EQ(engine.sent.size(), 1u);
    EXPECT_EQ(TrackValue(Track(0)), -1);
}

TEST_F(TrackSettingsTest, AChannelChangeTakesTheVolumeOfATrackAlreadyThere) {
    Track(5).Channel = 4;
    Track(5).Volume = 101;
    Track(9).Volume = 0;
    Playing(true);
    SetChannelPort(engine, 9, 4, 0);
    Playing(false);
    // The stored field is taken over as it is, 101, which stands for the value 100.
    EXPECT_EQ(Track(9).Volume, 101);
    EXPECT_EQ(engine.outputs, (std::vector<std::vector<int>>{{9, 4, 0}}));
}

TEST_F(TrackSettingsTest, AProgramIsSentWhenTheTrackHasAChannel) {
    SetProgram(engine, 0, 5);
    EXPECT_TRUE(engine.sent.empty()) << "no channel: nothing to send";
    Track(0).Channel = 2;
    SetProgram(engine, 0, 41);
    SetProgram(engine, 0, 0);
    // Only program 41 goes out, as data byte 40 on channel 2. Program 0 means none and sends
    // nothing.
    EXPECT_EQ(engine.sent, (std::vector<std::vector<int>>{{0, 0xC1, 40}}));
    // Programs run from 1 to 128, so 129 is refused and no row changes.
    EXPECT_TRUE(SetProgram(engine, 0, 129).none());
}

TEST_F(TrackSettingsTest, AMixerLineTrackKeepsVolumeAsItsControllerAndTakesItsLinesVolume) {
    // The line count is shared by the whole process; it is kept here and restored at the end.
    const std::uint16_t lines = Mixer().LineCount;
    Mixer().LineCount = 24;
    Track(1).Port = kPortMixerLine;
    // On the mixer port the program field holds a line number, counted from 0, unlike a real
    // program.
    Track(1).Program = 3;
    Track(1).Volume = 60;
    SetChannelPort(engine, 2, 1, kPortMixerLine);
    EXPECT_EQ(Track(2).VolumeController, 7);
    EXPECT_TRUE(SetController(2, 10).none());
    EXPECT_TRUE(SetProgram(engine, 2, 24).none()) << "lines are 0-23";
    SetProgram(engine, 2, 3);
    EXPECT_EQ(Track(2).Volume, 60);
    Mixer().LineCount = lines;
}

TEST_F(TrackSettingsTest, ANameIsCutToItsFieldAndCleanedOfLineBreaks) {
    SetTrackName(0, "Strings\r\nsection with a very long name indeed");
    // The line break is removed, not replaced by a space, and before the cut: the result has 31
    // characters, which would be 29 if the cut came first.
    EXPECT_STREQ(Track(0).Name, "Stringssection with a very long");
    EXPECT_TRUE(SongModified());
}

}  // namespace
}  // namespace velmora::testing
