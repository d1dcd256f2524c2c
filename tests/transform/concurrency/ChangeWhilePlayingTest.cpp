// Quantize, Transpose, Velocity, Duration and Channel, their undo and redo, while the engine's
// real-time thread plays the song: the walks take the edit hold of every track they change, so the
// engine never reads a measure list half relinked, and every note it started it ends.
#include <gtest/gtest.h>

#include "engine/concurrency/CapturedPlayback.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/Selection.h"
#include "song/Undo.h"
#include "transform/ChangeChannel.h"
#include "transform/ChangeDuration.h"
#include "transform/ChangeVelocity.h"
#include "transform/Quantize.h"
#include "transform/Transpose.h"

namespace velmora {
namespace {

TEST(ChangeWhilePlaying, QuantizeTransposeAndUndoWhileTheEngineThreadPlays) {
    GetTransportState().Mode.store(kModeStopped);
    ResetEditStateForTests();
    ClearSong(true);
    for (int m = 0; m < 4; ++m) {
        ASSERT_TRUE(InsertConductorMeasure(m));
        ConductorData(ConductorMeasureAt(m))->Tempo = 300;
    }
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
    CommitPendingChange();
    playback.Stop();
    ResetEditStateForTests();
    ClearSong(true);
    playback.ExpectNotesEnded();
    EXPECT_GT(playback.Capture().Count(), 0u);
}

// The in-place commands change the bytes of tied notes the engine is playing: their pieces
// follow the head under the hold, so every note still ends.
TEST(ChangeWhilePlaying, VelocityDurationAndChannelWhileTheEngineThreadPlays) {
    GetTransportState().Mode.store(kModeStopped);
    ResetEditStateForTests();
    ClearSong(true);
    for (int m = 0; m < 4; ++m) {
        ASSERT_TRUE(InsertConductorMeasure(m));
        ConductorData(ConductorMeasureAt(m))->Tempo = 300;
    }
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
    ramp.Mode = kVelocityRamp;
    ramp.RampFrom = 20;
    ramp.RampTo = 120;
    ramp.ChangeOff = true;
    DurationSettings half;
    half.Percentage = true;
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
    CommitPendingChange();
    playback.Stop();
    ResetEditStateForTests();
    ClearSong(true);
    playback.ExpectNotesEnded();
    EXPECT_GT(playback.Capture().Count(), 0u);
}

}  // namespace
}  // namespace velmora
