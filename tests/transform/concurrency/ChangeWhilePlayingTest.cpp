// Quantize, Transpose, Velocity, Duration, Channel and the continuous-data commands, their undo
// and redo, while the engine's real-time thread plays the song: the walks take the edit hold of
// every track they change, so the engine never reads a measure list half relinked, and every note
// it started it ends.
#include <gtest/gtest.h>

#include "engine/concurrency/CapturedPlayback.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/Selection.h"
#include "song/Undo.h"
#include "transform/ChangeChannel.h"
#include "transform/ChangeConductor.h"
#include "transform/ChangeContinuous.h"
#include "transform/ChangeDuration.h"
#include "transform/ChangeVelocity.h"
#include "transform/FitTime.h"
#include "transform/PitchBendRange.h"
#include "transform/Quantize.h"
#include "transform/StripData.h"
#include "transform/ThinContinuous.h"
#include "transform/Transpose.h"

namespace velmora {
namespace {

// Stopped, with nothing to undo, a new song of four measures at tempo 300.
void StartFastSong() {
    GetTransportState().Mode.store(kModeStopped);
    ResetEditStateForTests();
    ClearSong(true);
    for (int m = 0; m < 4; ++m) {
        ASSERT_TRUE(InsertConductorMeasure(m));
        ConductorData(ConductorMeasureAt(m))->Tempo = 300;
    }
}

// Keeps the last change, stops the engine and empties the song: every note the engine started
// was ended, and it played something.
void EndPlaying(testing::CapturedPlayback& playback) {
    CommitPendingChange();
    playback.Stop();
    ResetEditStateForTests();
    ClearSong(true);
    playback.ExpectNotesEnded();
    EXPECT_GT(playback.Capture().Count(), 0u);
}

TEST(ChangeWhilePlaying, QuantizeTransposeAndUndoWhileTheEngineThreadPlays) {
    ASSERT_NO_FATAL_FAILURE(StartFastSong());
    for (int t = 0; t < 4; ++t) {
        GetTrackTable()[t].Flags = kTrackPlay;
        for (int m = 0; m < 4; ++m)
            for (int c = 7; c < 960; c += 113) {
                NoteSpec n{c, static_cast<std::uint8_t>(0x90 + t),
                           static_cast<std::uint8_t>(48 + t * 5), 90, 40};
                ASSERT_TRUE(InsertNote(t, m, n, 100 + c % 300, 0, 0));
            }
    }
    SelectRegion(MakeSelection(0, 0, 0, 3, 3, 959), kOwnerTrackEditor);
    QuantizeSettings swing;
    swing.SwingOn = true;
    swing.SlideOn = true;
    swing.SlideClocks = 5;

    testing::CapturedPlayback playback;
    ASSERT_TRUE(playback.Opened());
    for (int round = 0; round < 60; ++round) {
        const CollectOutcome outcome =
            round % 2 == 0 ? RunQuantize(QuantizeRunOf(swing), CurrentChangeRegion())
                           : RunTranspose({false, round % 5 - 2}, CurrentChangeRegion());
        ASSERT_EQ(outcome.Result, CollectResult::Done);
        if (round % 3 == 0) {
            UndoRedo();
            UndoRedo();
        }
    }
    EndPlaying(playback);
}

// The in-place commands change the bytes of tied notes the engine is playing: their pieces
// follow the head under the hold, so every note still ends.
TEST(ChangeWhilePlaying, VelocityDurationAndChannelWhileTheEngineThreadPlays) {
    ASSERT_NO_FATAL_FAILURE(StartFastSong());
    for (int t = 0; t < 3; ++t) {
        GetTrackTable()[t].Flags = kTrackPlay;
        for (int m = 0; m < 4; ++m)
            for (int c = 11; c < 960; c += 157) {
                NoteSpec n{c, static_cast<std::uint8_t>(0x90 + t),
                           static_cast<std::uint8_t>(40 + t * 7 + c % 5), 90, 40};
                ASSERT_TRUE(InsertNote(t, m, n, 200 + c, 0, 0));
            }
    }
    SelectRegion(MakeSelection(0, 0, 0, 2, 3, 959), kOwnerTrackEditor);
    VelocitySettings ramp;
    ramp.VelocityMode = kVelocityRamp;
    ramp.RampFrom = 20;
    ramp.RampTo = 120;
    ramp.ChangeOff = true;
    DurationSettings half;
    half.DurationMode = kDurationPercentage;
    half.DurationPercent = 50;

    testing::CapturedPlayback playback;
    ASSERT_TRUE(playback.Opened());
    for (int round = 0; round < 45; ++round) {
        switch (round % 3) {
            case 0:
                ASSERT_TRUE(RunChangeVelocity(ramp, CurrentChangeRegion()).has_value());
                break;
            case 1:
                ASSERT_TRUE(RunChangeChannel(round % 16, CurrentChangeRegion()).has_value());
                break;
            default:
                ASSERT_EQ(RunChangeDuration(half, CurrentChangeRegion()).Result,
                          CollectResult::Done);
                break;
        }
        UndoRedo();
        if (round % 2 == 0) UndoRedo();
    }
    EndPlaying(playback);
}

// The continuous-data commands change, thin and cut the controllers and bends the engine is
// sending, with their undo; Strip also cuts notes it may be playing.
TEST(ChangeWhilePlaying, ContinuousDataCommandsWhileTheEngineThreadPlays) {
    ASSERT_NO_FATAL_FAILURE(StartFastSong());
    for (int t = 0; t < 3; ++t) {
        GetTrackTable()[t].Flags = kTrackPlay;
        EventInserter inserter(t);
        for (int m = 0; m < 4; ++m) {
            for (int c = 13; c < 960; c += 191) {
                NoteSpec n{c, static_cast<std::uint8_t>(0x90 + t),
                           static_cast<std::uint8_t>(50 + t * 3), 90, 40};
                ASSERT_TRUE(InsertNote(t, m, n, 150, 0, 0));
            }
            for (int c = 0; c < 960; c += 17) {
                const auto v = static_cast<std::uint8_t>(c / 8);
                ASSERT_TRUE(inserter.InsertShort(
                    m,
                    {static_cast<std::uint16_t>(c), static_cast<std::uint8_t>(0xB0 + t), 7, v, 0}));
                ASSERT_TRUE(
                    inserter.InsertShort(m, {static_cast<std::uint16_t>(c + 5),
                                             static_cast<std::uint8_t>(0xE0 + t), 0, v, 0}));
            }
        }
    }
    CommitPendingChange();
    SelectRegion(MakeSelection(0, 0, 0, 2, 3, 959), kOwnerTrackEditor);
    ContinuousSettings map;
    map.SourceController = 7;
    map.MapOn = true;
    map.TargetType = kPressureType;
    map.ValuesOn = true;
    map.ValueMode = kSmoothValues;
    ThinSettings thin;
    thin.ThinControllers = thin.ThinChannelPressure = true;
    thin.ThinValues = 6;
    StripSettings strip;
    strip.StripPitchBend = false;

    testing::CapturedPlayback playback;
    ASSERT_TRUE(playback.Opened());
    for (int round = 0; round < 40; ++round) {
        CollectOutcome outcome;
        switch (round % 4) {
            case 0:
                outcome = RunChangeContinuous(map, CurrentChangeRegion());
                break;
            case 1:
                outcome = RunPitchBendRange({12, 2}, CurrentChangeRegion());
                break;
            case 2:
                outcome = RunThinContinuous(thin, CurrentChangeRegion());
                break;
            default:
                SelectRegion(MakeSelection(0, 0, 0, 2, 3, 959), kOwnerTrackEditor);
                outcome = RunStripData(strip, CurrentChangeRegion());
                break;
        }
        ASSERT_EQ(outcome.Result, CollectResult::Done) << round;
        UndoRedo();
        if (round % 2 == 0) UndoRedo();
    }
    EndPlaying(playback);
}

// Change Conductor re-bars every track and Fit Time replaces the conductor's measures while the
// engine plays: the new lists go in under the hold of every list at once.
TEST(ChangeWhilePlaying, ConductorAndFitTimeWhileTheEngineThreadPlays) {
    ASSERT_NO_FATAL_FAILURE(StartFastSong());
    for (int t = 0; t < 3; ++t) {
        GetTrackTable()[t].Flags = kTrackPlay;
        for (int m = 0; m < 4; ++m)
            for (int c = 11; c < 960; c += 157) {
                NoteSpec n{c, static_cast<std::uint8_t>(0x90 + t),
                           static_cast<std::uint8_t>(50 + t * 7), 90, 40};
                ASSERT_TRUE(InsertNote(t, m, n, 200 + c % 500, 0, 0));
            }
    }
    testing::CapturedPlayback playback;
    ASSERT_TRUE(playback.Opened());
    for (int round = 0; round < 24; ++round) {
        ConductorRun run;
        run.First = 0;
        run.Last = SongMeasureCount() - 1;
        run.SetMeter = true;
        run.Top = round % 2 == 0 ? 3 : 4;
        run.Operation = TempoOperation::Set;
        run.Value = 250 + round;
        ASSERT_EQ(RunChangeConductor(run).Result, SpliceResult::Done) << round;
        const FitRegion region{{0, 0}, {1, 0}};
        ASSERT_FALSE(RunFitTime(region, 300 + 10 * round, {}).Cancelled) << round;
    }
    EndPlaying(playback);  // nothing is pending: neither command can be undone
}

}  // namespace
}  // namespace velmora
