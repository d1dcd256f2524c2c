// The Edit commands while the engine's real-time thread plays the song: cuts of events and of
// whole measures, pastes and mixes, clears, and their undo and redo, every one of them under the
// edit hold. ThreadSanitizer sees any change made outside it; the capture device sees every note
// that went on go off again.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CapturedPlayback.h"
#include "song/ClearSong.h"
#include "song/Clipboard.h"
#include "song/Conductor.h"
#include "song/CopyOrCut.h"
#include "song/EditHold.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/Paste.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/Undo.h"

namespace velmora {
namespace {

constexpr int kTracks = 4;
constexpr int kMeasures = 4;

TEST(EditWhilePlaying, EditCommandsAndUndoHoldWhatTheEngineReads) {
    GetTransportState().Mode.store(kModeStopped);
    ResetEditStateForTests();
    ClearSong(true);
    for (int m = 0; m < kMeasures; ++m) {
        ASSERT_TRUE(InsertConductorMeasure(m));
        ConductorData(ConductorMeasureAt(m))->Tempo = 300;
    }
    for (int t = 0; t < kTracks; ++t) {
        GetTrackTable()[t].Flags = kTrackPlay;
        for (int m = 0; m < kMeasures; ++m)
            for (int c = 0; c < 960; c += 120) {
                NoteSpec n{c, static_cast<std::uint8_t>(0x90 + t),
                           static_cast<std::uint8_t>(48 + t * 5), 90, 40};
                ASSERT_TRUE(InsertNote(t, m, n, 300, 0, 0));  // some tied over bar lines
            }
    }

    testing::CapturedPlayback playback;
    ASSERT_TRUE(playback.Opened());
    const midi::CaptureOutput* capture = &playback.Capture();
    // The edits begin once the engine has played something, so they meet it at work.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (capture->Count() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GT(capture->Count(), 0u);

    for (int round = 0; round < 300; ++round) {
        const int t = round % 3;
        const int m = round % kMeasures;
        // Events of a part of two tracks: mark style.
        SelectRegion(MakeSelection(t, m, 100, t + 1, m, 900), kOwnerPianoRoll);
        ASSERT_TRUE(CopyOrCut(CutKind::Cut));
        UndoRedo();
        UndoRedo();
        // Back in, by time, then mixed elsewhere: snapshot style.
        SelectRegion(MakeSelection(t, m, 100, t + 1, m, 100), kOwnerPianoRoll);
        ASSERT_TRUE(Paste(PasteMode::Replace));
        UndoRedo();
        SelectRegion(MakeSelection(t + 1, (m + 1) % kMeasures, 0, t + 2, 0, 0), kOwnerPianoRoll);
        ASSERT_TRUE(Paste(PasteMode::Mix));
        // The last measures of two tracks: a cut of whole measures, relinked by undo.
        SelectRegion(MakeSelection(t, kMeasures - 1, 0, t + 1, kMeasures - 1, 959),
                     kOwnerTrackEditor);
        ASSERT_TRUE(CopyOrCut(CutKind::Cut));
        UndoRedo();
        SelectRegion(MakeSelection(t, 0, 0, t, 1, 959), kOwnerTrackEditor);
        ASSERT_TRUE(CopyOrCut(CutKind::Clear));
        UndoRedo();
    }
    CommitPendingChange();
    playback.Stop();
    for (int list = 0; list <= kConductorList; ++list) EXPECT_EQ(TrackHoldCount(list), 0) << list;
    FreeClipboard();
    ClearSong(true);
    ResetEditStateForTests();

    playback.ExpectNotesEnded();
}

}  // namespace
}  // namespace velmora
