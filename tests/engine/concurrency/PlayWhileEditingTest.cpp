// The program edits a song while the engine's real-time thread plays it to the capture device:
// every change goes through the edit hold, so neither side ever sees the other's half-done work.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CapturedPlayback.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/SharedBlocks.h"
#include "song/TimeBase.h"

namespace velmora {
namespace {

TEST(PlayWhileEditing, EditsThroughTheHoldWhileTheEngineThreadPlays) {
    TransportState& ts = GetTransportState();
    ts.Mode.store(kModeStopped);
    ClearSong(true);
    for (int m = 0; m < 4; ++m) {
        ASSERT_TRUE(InsertConductorMeasure(m));
        ConductorData(ConductorMeasureAt(m))->Tempo = 300;  // 0.8 s per measure
    }
    for (int t = 0; t < 4; ++t) {
        GetTrackTable()[t].Flags = kTrackPlay;
        for (int m = 0; m < 4; ++m)
            for (int c = 0; c < 960; c += 120) {
                NoteSpec n{c, static_cast<std::uint8_t>(0x90 + t),
                           static_cast<std::uint8_t>(48 + t * 5), 90, 40};
                ASSERT_TRUE(InsertNote(t, m, n, 100, 0, 0));
            }
    }

    testing::CapturedPlayback playback;
    ASSERT_TRUE(playback.Opened());
    // Edits for about a second of playing: notes in and out of the measures being played, and
    // tempo changes in the conductor.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    int edits = 0;
    while (std::chrono::steady_clock::now() < until) {
        const int track = edits % 4;
        const int measure = (edits / 4) % 4;
        NoteSpec n{(edits * 37) % 960, static_cast<std::uint8_t>(0x90 + track), 80, 70, 30};
        ASSERT_TRUE(InsertNote(track, measure, n, 500, 0, 0));
        if (edits % 16 == 0) {
            ASSERT_TRUE(SetTempoChange(measure, 480, 200 + edits % 100));
        }
        ++edits;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    playback.Stop();
    ClearSong(true);
    playback.ExpectNotesEnded();
    EXPECT_GT(edits, 100);
    EXPECT_GT(playback.Capture().Count(), 50u);
}

}  // namespace
}  // namespace velmora
