// Filling a song the size of a large arrangement: 64 tracks of 2,000 measures holding 1,000,000
// notes, inserted one by one in time order as step entry or a paste would. Reports the time of
// the whole fill and the heap's cost per stored note: the layout itself costs 10 bytes a note
// plus each measure's 8 bytes of header and terminator; the heap adds its block headers, unit
// rounding and whatever free space the growing measures leave behind.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/FakeSystemMemory.h"
#include "song/ClearSong.h"
#include "song/Events.h"
#include "song/Heap.h"
#include "song/Measures.h"
#include "song/MemoryEnvironment.h"
#include "song/RecordBuffer.h"
#include "song/SharedBlocks.h"

namespace {

using namespace velmora;

constexpr int kTracks = 64;
constexpr int kMeasures = 2000;
constexpr int kNotes = 1000000;
constexpr int kNotesPerTrack = kNotes / kTracks;  // 15,625
constexpr std::int64_t kSongClocks = std::int64_t{kMeasures} * 960;

void FillSong() {
    for (int t = 0; t < kTracks; ++t) {
        for (int k = 0; k < kNotesPerTrack; ++k) {
            const std::int64_t clock = k * kSongClocks / kNotesPerTrack;
            const int measure = static_cast<int>(clock / 960);
            const int time = static_cast<int>(clock % 960);
            NoteSpec note{time, static_cast<std::uint8_t>(0x90 + t % 16),
                          static_cast<std::uint8_t>(36 + (k * 7 + t) % 60), 90, 64};
            // Each note stays inside its measure, so every note is one stored event.
            if (!InsertNote(t, measure, note, std::min(60, 960 - time), 0, 0)) std::abort();
        }
    }
}

void BM_FillSong(benchmark::State& state) {
    static FakeSystemMemory system;
    system.freeSpace = system.largestFreeBlock = std::int64_t{1} << 32;
    InstallSystemMemory(&system);
    SetMemoryMessageHook([](int, std::string_view) {});
    std::uint64_t usedBytes = 0, heapBytes = 0, layoutBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearSong(false);
        ResetHeapForTests();
        ResetRecordBufferForTests();
        ClearSong(true);
        if (!EnsureMeasure(kConductorList, kMeasures - 1)) std::abort();
        const std::uint32_t usedBefore = HeapBytes() - FreeBytes();
        state.ResumeTiming();
        FillSong();
        state.PauseTiming();
        usedBytes = HeapBytes() - FreeBytes() - usedBefore;
        heapBytes = HeapBytes();
        layoutBytes = 0;
        for (int t = 0; t < kTracks; ++t)
            for (MeasureBlock* b = NextMeasure(ListHead(t)); b != nullptr; b = NextMeasure(b))
                layoutBytes += 6 + b->DataLength;
        state.ResumeTiming();
    }
    state.counters["notes"] = kNotes;
    state.counters["layout_bytes_per_note"] = static_cast<double>(layoutBytes) / kNotes;
    state.counters["used_heap_bytes_per_note"] = static_cast<double>(usedBytes) / kNotes;
    state.counters["heap_bytes_per_note"] = static_cast<double>(heapBytes) / kNotes;
    state.counters["heap_overhead_pct"] =
        100.0 * (static_cast<double>(usedBytes) - layoutBytes) / static_cast<double>(layoutBytes);
    ClearSong(true);
    ResetHeapForTests();
    InstallSystemMemory(nullptr);
    SetMemoryMessageHook({});
}
BENCHMARK(BM_FillSong)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
