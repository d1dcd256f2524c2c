// Quantize and Transpose of a whole song of 64 tracks: 250,000 to 1,000,000 notes, about eight
// to a measure, every note taken out and put back. The time per note should stay the same as
// the song grows (the complexity fit reports it): the walk follows the measure and conductor
// lists in step and puts notes back from where the last one went.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/FakeSystemMemory.h"
#include "song/ClearSong.h"
#include "song/Events.h"
#include "song/Heap.h"
#include "song/Measures.h"
#include "song/MemoryEnvironment.h"
#include "song/RecordBuffer.h"
#include "song/Selection.h"
#include "song/Undo.h"
#include "transform/Quantize.h"
#include "transform/Transpose.h"

namespace {

using namespace velmora;

constexpr int kTracks = 64;

// A song of `notes` notes: 64 tracks, one measure for every 500 notes of the song.
void FillSong(int notes) {
    const int measures = notes / 500;
    const std::int64_t songClocks = std::int64_t{measures} * 960;
    const int perTrack = notes / kTracks;
    if (!EnsureMeasure(kConductorList, measures - 1)) std::abort();
    for (int t = 0; t < kTracks; ++t) {
        EventInserter inserter(t);
        for (int k = 0; k < perTrack; ++k) {
            const std::int64_t clock = k * songClocks / perTrack + (k * 13) % 17;
            const int measure = static_cast<int>(clock / 960);
            const int time = static_cast<int>(clock % 960);
            NoteSpec note{time, static_cast<std::uint8_t>(0x90 + t % 16),
                          static_cast<std::uint8_t>(36 + (k * 7 + t) % 60), 90, 64};
            if (!inserter.Insert(measure, note, 50, 0, 0)) std::abort();
        }
    }
}

template <typename Run>
void ChangeWholeSong(benchmark::State& state, Run run) {
    static FakeSystemMemory system;
    system.freeSpace = system.largestFreeBlock = std::int64_t{1} << 32;
    InstallSystemMemory(&system);
    SetMemoryMessageHook([](int, std::string_view) {});
    const int notes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ResetEditStateForTests();
        ClearSong(false);
        ResetHeapForTests();
        ResetRecordBufferForTests();
        ClearSong(true);
        FillSong(notes);
        SelectRegion(MakeSelection(0, 0, 0, kTracks - 1, SongMeasureCount() - 1, 959),
                     kOwnerTrackEditor);
        state.ResumeTiming();
        const CollectOutcome outcome = run(CurrentChangeRegion());
        state.PauseTiming();
        if (outcome.Result != CollectResult::Done ||
            outcome.Events != static_cast<std::size_t>(notes / kTracks * kTracks))
            std::abort();
        state.ResumeTiming();
    }
    state.SetComplexityN(notes);
    state.counters["notes"] = notes;
    state.counters["ns_per_note"] = benchmark::Counter(
        static_cast<double>(notes),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ResetEditStateForTests();
    ClearSong(true);
    ResetHeapForTests();
    InstallSystemMemory(nullptr);
    SetMemoryMessageHook({});
}

void BM_QuantizeWholeSong(benchmark::State& state) {
    QuantizeSettings s;  // sixteenths, with swing on eighths
    s.SwingOn = true;
    ChangeWholeSong(state, [&](const ChangeRegion& r) { return RunQuantize(QuantizeRunOf(s), r); });
}
void BM_TransposeWholeSong(benchmark::State& state) {
    ChangeWholeSong(state, [](const ChangeRegion& r) { return RunTranspose({false, 5}, r); });
}

BENCHMARK(BM_QuantizeWholeSong)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_TransposeWholeSong)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);

}  // namespace
