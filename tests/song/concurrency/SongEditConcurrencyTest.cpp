// The engine walks measure lists on its own thread while the program edits them under the
// engine hold. The walker reads every byte of every block it reaches, so any change made
// outside a hold is a data race ThreadSanitizer reports, and any block seen half-written or
// after it was freed shows as a damaged measure.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "song/ClearSong.h"
#include "song/Compaction.h"
#include "song/Conductor.h"
#include "song/EditHold.h"
#include "song/Events.h"
#include "song/Heap.h"
#include "song/Measures.h"
#include "song/RecordBuffer.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

constexpr int kWalkedTracks[] = {0, 1, 2, 3};

struct WalkResult {
    std::uint64_t walks = 0;
    std::uint64_t damaged = 0;
    std::uint64_t checksum = 0;
};

// One step of the engine over one list: the whole list is read inside one EngineEnterTrack.
// Returns false when the list was held (nothing read).
bool WalkList(int list, WalkResult& result) {
    if (!EngineEnterTrack(list)) return false;
    MeasureBlock* head = ListHead(list);
    int measures = 0;
    for (MeasureBlock* b = NextMeasure(head); b != nullptr && measures <= kMaxMeasures;
         b = NextMeasure(b), ++measures) {
        const std::uint8_t* data = b->Data();
        for (std::uint32_t i = 0; i < b->DataLength; ++i) result.checksum += data[i];
        if (list == kConductorList) {
            // A 4/4 song throughout; a tempo list fills its block up to its terminator.
            const int length = b->DataLength;
            const bool listOk = ConductorData(b)->HasTempoChanges
                                    ? length > kConductorDataLength &&
                                          (length - kConductorDataLength) % 4 == 2 &&
                                          IsEventEnd(data + length - 2)
                                    : length == kConductorDataLength;
            if (ConductorData(b)->ClocksPerMeasure != 960 || !listOk) ++result.damaged;
            continue;
        }
        const std::uint32_t bytes = EventBytes(b);
        if (bytes + 2 > b->DataLength || !IsEventEnd(data + bytes)) ++result.damaged;
        int last = 0;
        for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
            const int time = EventTime(data + o);
            if (time < last || time >= 960) ++result.damaged;
            last = time;
        }
    }
    EngineLeaveTrack(list);
    ++result.walks;
    return true;
}

TEST(SongEditConcurrencyTest, EngineWalksListsWhileTheProgramEdits) {
    GetTransportState().Mode.store(kModeStopped);
    ClearSong(false);
    ResetHeapForTests();
    ResetRecordBufferForTests();
    ClearSong(true);
    for (int t : kWalkedTracks) ASSERT_TRUE(EnsureMeasure(t, 7));
    GetTransportState().Mode.store(kModePlaying);

    std::atomic<bool> stop{false};
    std::atomic<bool> walkedOnce{false};
    WalkResult result;
    std::thread engine([&] {
        while (!stop.load()) {
            for (int list : {0, 1, 2, 3, kConductorList}) {
                // A walk that an edit overtook starts again from the head.
                for (int tries = 0; tries < 3; ++tries) {
                    const std::uint32_t edits = TrackEditCount(list);
                    if (!WalkList(list, result) || TrackEditCount(list) == edits) break;
                }
            }
            walkedOnce.store(true);
            std::this_thread::yield();
        }
    });
    // On a loaded machine the engine thread may not run before the edits end; let it start first.
    while (!walkedOnce.load()) std::this_thread::yield();

    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    constexpr int kIterations = 1500;
    for (int i = 0; i < kIterations; ++i) {
        const int track = kWalkedTracks[pick(4)];
        const int measure = pick(SongMeasureCount());
        switch (pick(8)) {
            case 0:
            case 1: {
                NoteSpec note{pick(960), 0x90, static_cast<std::uint8_t>(40 + pick(40)), 80, 64};
                ASSERT_TRUE(InsertNote(track, measure, note, 1 + pick(3000), kFlagPlain, 0));
                break;
            }
            case 2: {
                // Remove the first note of a measure with its continuations, then compact.
                MeasureBlock* b = MeasureAt(track, measure);
                if (b != nullptr && EventBytes(b) > 0 && IsNoteStatus(b->Data()[2]))
                    DropContinuations(track, measure, b, b->Data(), pick(2) == 0);
                CompactRange(0, 0, 3, SongMeasureCount() - 1);
                break;
            }
            case 3:
                if (SongMeasureCount() < 40) {
                    ASSERT_TRUE(InsertConductorMeasure(pick(SongMeasureCount() + 1)));
                }
                break;
            case 4:
                ASSERT_TRUE(SetTempoChange(measure, 1 + pick(959), 60 + pick(120)));
                break;
            case 5:
                RemoveTempoChange(measure, 1 + pick(959));
                ResetConductorTemplate();
                break;
            case 6: {
                StepChord chord{};
                chord.Count = static_cast<std::uint16_t>(1 + pick(16));
                for (int k = 0; k < chord.Count; ++k) {
                    chord.Pitches[k] = static_cast<std::uint8_t>(30 + k);
                    chord.OnVelocities[k] = 90;
                }
                chord.Track = static_cast<std::uint16_t>(track);
                chord.Measure = static_cast<std::uint16_t>(measure);
                chord.Clock = static_cast<std::uint16_t>(pick(960));
                chord.Duration = static_cast<std::uint32_t>(pick(2000));
                ASSERT_TRUE(InsertChord(chord, kFlagPlain));
                break;
            }
            case 7: {
                // Lengthen or shorten the first note of a measure in place.
                MeasureBlock* b = MeasureAt(track, measure);
                if (b != nullptr && EventBytes(b) > 0 && IsNoteStatus(b->Data()[2])) {
                    std::uint8_t* e = b->Data();
                    NoteSpec changed{EventTime(e), e[2], e[3], 70, 40};
                    ASSERT_TRUE(ChangeNote(track, measure, b, e, changed, 1 + pick(2500)));
                }
                break;
            }
        }
    }
    stop.store(true);
    engine.join();
    GetTransportState().Mode.store(kModeStopped);

    EXPECT_GT(result.walks, 0u);
    EXPECT_EQ(result.damaged, 0u);
    for (int list : {0, 1, 2, 3, kConductorList}) EXPECT_EQ(TrackHoldCount(list), 0);
    ClearSong(true);
    EXPECT_EQ(CheckHeapInvariants(), "");
    ResetHeapForTests();
}

}  // namespace
}  // namespace velmora
