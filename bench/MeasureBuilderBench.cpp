// The measure builder on the file reader's path: 1,000,000 timed messages (notes with their
// note-offs, some running over bar lines, and controllers) into one empty track of a 4/4 song.
// One iteration builds the whole track; the figure is messages per second.
// Three runs: into measures that exist already, into an empty track that grows, and into a
// track of the song itself (its EnsureMeasure, block replacement and modified flag).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/FakeSystemMemory.h"
#include "song/ClearSong.h"
#include "song/Heap.h"
#include "song/MeasureBuilder.h"
#include "song/MemoryEnvironment.h"
#include "song/SongRef.h"

namespace {

using namespace velmora;

struct Message {
    std::int64_t clock;
    std::uint8_t status, data1, data2;
};

const std::vector<Message>& TheStream() {
    static const std::vector<Message> stream = [] {
        std::vector<Message> s;
        std::mt19937 random(4711);
        const int kNotes = 400000;
        const int kControllers = 200000;
        const std::int64_t span = 9000LL * 960;  // about 9,000 measures
        s.reserve(2 * kNotes + kControllers);
        for (int i = 0; i < kNotes; ++i) {
            std::int64_t start = random() % span;
            std::int64_t length = i % 50 == 0 ? 1 + random() % 4000 : 1 + random() % 480;
            auto channel = static_cast<std::uint8_t>(random() % 16);
            auto pitch = static_cast<std::uint8_t>(36 + random() % 60);
            s.push_back({start, static_cast<std::uint8_t>(0x90 | channel), pitch, 100});
            s.push_back({start + length, static_cast<std::uint8_t>(0x80 | channel), pitch, 64});
        }
        for (int i = 0; i < kControllers; ++i) {
            s.push_back({static_cast<std::int64_t>(random() % span),
                         static_cast<std::uint8_t>(0xB0 | (random() % 16)),
                         static_cast<std::uint8_t>(random() % 128),
                         static_cast<std::uint8_t>(random() % 128)});
        }
        std::stable_sort(s.begin(), s.end(),
                         [](const Message& a, const Message& b) { return a.clock < b.clock; });
        return s;
    }();
    return stream;
}

// A song of one track: the conductor grows with 4/4 measures, the track with empty measures
// appended at its end, found from the list head as the song's own operations do.
SongRef Load(const std::uint8_t* link) {
    SongRef ref;
    std::memcpy(&ref, link, sizeof ref);
    return ref;
}

struct BenchSong {
    MemoryConductor conductor;
    TrackRecord track{};

    bool Ensure(int n) {
        if (conductor.Count() <= n) conductor.Add(n + 1 - conductor.Count(), 4, 4);
        // Links are unaligned fields of packed records: reached by address, read by memcpy.
        auto* tail = reinterpret_cast<std::uint8_t*>(&track) + offsetof(TrackRecord, FirstMeasure);
        for (SongRef r = Load(tail); r != kNullRef; r = Load(tail)) {
            tail = reinterpret_cast<std::uint8_t*>(RefTo<MeasureBlock>(r));
        }
        while (track.MeasureCount <= n) {
            auto* block = static_cast<MeasureBlock*>(HeapAlloc(8));
            if (block == nullptr) return false;
            block->Next = kNullRef;
            block->DataLength = 2;
            block->Data()[0] = block->Data()[1] = 0xFF;
            SongRef ref = PointerToRef(block);
            std::memcpy(tail, &ref, sizeof ref);
            tail = reinterpret_cast<std::uint8_t*>(block);
            ++track.MeasureCount;
        }
        return true;
    }

    ~BenchSong() {
        SongRef ref = track.FirstMeasure;
        while (ref != kNullRef) {
            auto* b = RefTo<MeasureBlock>(ref);
            ref = b->Next;
            HeapFree(b);
        }
    }
};

// prepared: the measures already exist (as when the file reader has made them), so only the
// builder is measured; otherwise the track grows as the builder asks for measures.
void RunMillionMessages(benchmark::State& state, bool prepared) {
    const std::vector<Message>& stream = TheStream();
    // The song takes about 7 MB; page locking limits of the machine are not what is measured.
    FakeSystemMemory memory;
    memory.freeSpace = memory.largestFreeBlock = 1LL << 30;
    InstallSystemMemory(&memory);
    const int lastMeasure = static_cast<int>(stream.back().clock / 960);
    for (auto _ : state) {
        state.PauseTiming();
        auto song = std::make_unique<BenchSong>();
        if (prepared) song->Ensure(lastMeasure);
        state.ResumeTiming();
        MeasureTarget target;
        target.Track = &song->track;
        target.Conductor = &song->conductor;
        target.EnsureMeasure = [&song](int n) { return song->Ensure(n); };
        MeasureBuilder builder(target);
        for (const Message& m : stream) builder.FeedMessage(m.clock, m.status, m.data1, m.data2);
        MeasureBuildStatus status = builder.Finish();
        if (status != MeasureBuildStatus::Ok) {
            state.SkipWithError("the build failed");
            break;
        }
        benchmark::DoNotOptimize(song->track.MeasureCount);
        state.PauseTiming();
        song.reset();
        state.ResumeTiming();
    }
    InstallSystemMemory(nullptr);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}

void BM_MeasureBuilderIntoExistingMeasures(benchmark::State& state) {
    RunMillionMessages(state, true);
}
BENCHMARK(BM_MeasureBuilderIntoExistingMeasures)->Unit(benchmark::kMillisecond);

void BM_MeasureBuilderGrowingTrack(benchmark::State& state) {
    RunMillionMessages(state, false);
}
BENCHMARK(BM_MeasureBuilderGrowingTrack)->Unit(benchmark::kMillisecond);

void BM_MeasureBuilderSongTrack(benchmark::State& state) {
    const std::vector<Message>& stream = TheStream();
    FakeSystemMemory memory;
    memory.freeSpace = memory.largestFreeBlock = 1LL << 30;
    InstallSystemMemory(&memory);
    for (auto _ : state) {
        state.PauseTiming();
        ClearSong(true);
        state.ResumeTiming();
        MeasureBuilder builder(0);
        for (const Message& m : stream) builder.FeedMessage(m.clock, m.status, m.data1, m.data2);
        if (builder.Finish() != MeasureBuildStatus::Ok) {
            state.SkipWithError("the build failed");
            break;
        }
    }
    ClearSong(true);
    InstallSystemMemory(nullptr);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_MeasureBuilderSongTrack)->Unit(benchmark::kMillisecond);

}  // namespace
