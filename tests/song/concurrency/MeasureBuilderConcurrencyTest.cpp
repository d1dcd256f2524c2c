// Building into tracks that the engine plays: the engine reads the tracks on its own thread
// while the builder replaces measures and finishes the ties of notes it wrote earlier. Every
// change must be made under the engine hold (ThreadSanitizer reports any other), and the
// engine must never see a measure half written.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "song/ClearSong.h"
#include "song/EditHold.h"
#include "song/Heap.h"
#include "song/MeasureBuilder.h"
#include "song/Measures.h"
#include "song/RecordBuffer.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

constexpr int kTracks[] = {0, 1};

struct Reading {
    std::uint64_t reads = 0;
    std::uint64_t damaged = 0;
    std::uint64_t sum = 0;
};

// The engine's view of one track in one step: every byte of every measure, and each measure's
// events whole, in time order and inside the 4/4 measure, ties leading somewhere.
void ReadTrack(int track, Reading& r) {
    if (!EngineEnterTrack(track)) return;
    bool tieOpen = false;
    for (MeasureBlock* b = NextMeasure(ListHead(track)); b != nullptr; b = NextMeasure(b)) {
        const std::uint8_t* d = b->Data();
        for (std::uint32_t i = 0; i < b->DataLength; ++i) r.sum += d[i];
        const std::uint32_t bytes = EventBytes(b);
        if (bytes + 2 != b->DataLength || !IsEventEnd(d + bytes)) ++r.damaged;
        bool continued = false;
        int last = 0;
        bool nextTie = false;
        for (std::uint32_t o = 0; o < bytes; o += EventSize(d + o)) {
            const std::uint8_t* e = d + o;
            if (EventTime(e) < last || EventTime(e) >= 960) ++r.damaged;
            last = EventTime(e);
            if (IsNoteStatus(e[2])) {
                if (e[6] & kContinuedFromPrevious) continued = true;
                if (e[6] & kContinuesToNext) nextTie = true;
            }
        }
        if (continued && !tieOpen) ++r.damaged;  // a tie from a measure with none open
        tieOpen = nextTie;
    }
    EngineLeaveTrack(track);
    ++r.reads;
}

TEST(MeasureBuilderConcurrencyTest, EngineReadsTracksWhileTheyAreBuilt) {
    GetTransportState().Mode.store(kModeStopped);
    ClearSong(false);
    ResetHeapForTests();
    ResetRecordBufferForTests();
    ClearSong(true);
    for (int t : kTracks) ASSERT_TRUE(EnsureMeasure(t, 2));
    GetTransportState().Mode.store(kModePlaying);

    std::atomic<bool> stop{false};
    std::atomic<bool> readOnce{false};
    Reading reading;
    std::thread engine([&] {
        while (!stop.load()) {
            for (int t : kTracks) ReadTrack(t, reading);
            readOnce.store(true);
            std::this_thread::yield();
        }
    });
    // On a loaded machine the engine thread may not run before the builds end; let it start first.
    while (!readOnce.load()) std::this_thread::yield();

    std::mt19937 random(3);
    for (int round = 0; round < 24; ++round) {
        const int track = kTracks[round % 2];
        MeasureBuilder builder(track);
        ASSERT_EQ(builder.Status(), MeasureBuildStatus::Ok);
        std::int64_t clock = random() % 960;
        for (int i = 0; i < 150; ++i) {
            clock += random() % 200;
            auto pitch = static_cast<std::uint8_t>(50 + random() % 4);
            switch (random() % 3) {
                case 0:
                    builder.FeedMessage(clock, 0x90, pitch, 90);
                    break;
                case 1:
                    // Often right on the bar line, so that written ties are closed again.
                    builder.FeedMessage(random() % 2 ? clock : (clock + 959) / 960 * 960, 0x80,
                                        pitch, 30);
                    clock = std::max<std::int64_t>(clock, (clock + 959) / 960 * 960);
                    break;
                default:
                    builder.FeedMessage(clock, 0xB0, 1, static_cast<std::uint8_t>(i & 127));
            }
        }
        ASSERT_EQ(builder.Finish(clock + 500), MeasureBuildStatus::Ok);
    }
    stop.store(true);
    engine.join();
    GetTransportState().Mode.store(kModeStopped);

    EXPECT_GT(reading.reads, 0u);
    EXPECT_EQ(reading.damaged, 0u);
    for (int t : kTracks) EXPECT_EQ(TrackHoldCount(t), 0);
    ClearSong(true);
    EXPECT_EQ(CheckHeapInvariants(), "");
    ResetHeapForTests();
}

}  // namespace
}  // namespace velmora
