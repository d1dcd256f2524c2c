// The Edit commands on a big song: Cut and Paste of all 64 tracks over 500 measures of a song
// of 1,000,000 notes, and the undo of each. Editing a song that size should feel instant: each
// under 100 ms is the goal. The cut is one of whole measures (it copies the song into the
// clipboard and unlinks it); the paste puts the whole-song clip back measure by measure after
// copying the measures it replaces for undo. A clip trimmed by an editor's selection is pasted by
// time through the measure builder instead, for comparison.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "EmptyBenchSong.h"
#include "song/Clipboard.h"
#include "song/CopyOrCut.h"
#include "song/MeasureBuilder.h"
#include "song/Measures.h"
#include "song/Paste.h"
#include "song/Selection.h"
#include "song/Undo.h"

namespace {

using namespace velmora;

constexpr int kTracks = 64;
constexpr int kMeasures = 500;
constexpr int kNotes = 1000000;
constexpr int kNotesPerTrack = kNotes / kTracks;  // 15,625: about 31 a measure
constexpr std::int64_t kSongClocks = std::int64_t{kMeasures} * 960;

// The song, built once for all the benchmarks of this file.
void MakeBigSong() {
    static bool made = false;
    if (made) return;
    made = true;
    StartEmptyBenchSong(std::int64_t{1} << 34);
    if (!EnsureMeasure(kConductorList, kMeasures - 1)) std::abort();
    for (int t = 0; t < kTracks; ++t) {
        MeasureBuilder builder(t);
        for (int k = 0; k < kNotesPerTrack; ++k) {
            const std::int64_t clock = k * kSongClocks / kNotesPerTrack;
            if (builder.FeedNote(clock, static_cast<std::uint8_t>(t % 16),
                                 static_cast<std::uint8_t>(36 + (k * 7 + t) % 60), 90, 64,
                                 20) != MeasureBuildStatus::Ok)
                std::abort();
        }
        if (builder.Finish() != MeasureBuildStatus::Ok) std::abort();
    }
}

void SelectSong() {
    SelectRegion(MakeSelection(0, 0, 0, kTracks - 1, kMeasures - 1, 959), kOwnerTrackEditor);
}

void Cut() {
    SelectSong();
    if (!CopyOrCut(CutKind::Cut) || SongMeasureCount() != 0) std::abort();
}

void Restore() {
    if (UndoPending()) {
        if (CurrentUndo().Entry.Undone == 0) UndoRedo();
        CommitPendingChange();
    }
    if (SongMeasureCount() != kMeasures) std::abort();
}

void PasteSong() {
    SelectSong();
    if (!Paste(PasteMode::Replace)) std::abort();
}

void Counters(benchmark::State& state) {
    state.counters["notes"] = kNotes;
    state.counters["clip_MB"] = static_cast<double>(TheClipboard().Buffer.ClipBytes) / 1e6;
}

void BM_CutAllTracks(benchmark::State& state) {
    MakeBigSong();
    for (auto _ : state) {
        Cut();
        state.PauseTiming();
        Restore();
        state.ResumeTiming();
    }
    Counters(state);
}
BENCHMARK(BM_CutAllTracks)->Unit(benchmark::kMillisecond)->Iterations(5);

// The undo of a change made (untimed) before each iteration.
void TimeUndo(benchmark::State& state, void (*change)()) {
    for (auto _ : state) {
        state.PauseTiming();
        change();
        state.ResumeTiming();
        UndoRedo();
        state.PauseTiming();
        Restore();
        state.ResumeTiming();
    }
    Counters(state);
}

void BM_UndoCut(benchmark::State& state) {
    MakeBigSong();
    TimeUndo(state, &Cut);
}
BENCHMARK(BM_UndoCut)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PasteAllTracks(benchmark::State& state) {
    MakeBigSong();
    SelectSong();
    if (!CopyOrCut(CutKind::Copy)) std::abort();
    for (auto _ : state) {
        PasteSong();
        state.PauseTiming();
        Restore();
        state.ResumeTiming();
    }
    Counters(state);
}
BENCHMARK(BM_PasteAllTracks)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UndoPaste(benchmark::State& state) {
    MakeBigSong();
    SelectSong();
    if (!CopyOrCut(CutKind::Copy)) std::abort();
    TimeUndo(state, &PasteSong);
}
BENCHMARK(BM_UndoPaste)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same paste when the clip came from an editor that selects events (the Piano Roll): placed
// by time, every note fed through the measure builder.
void BM_PasteAllTracksByTime(benchmark::State& state) {
    MakeBigSong();
    SelectRegion(MakeSelection(0, 0, 0, kTracks - 1, kMeasures - 1, 959), kOwnerPianoRoll);
    if (!CopyOrCut(CutKind::Copy)) std::abort();
    for (auto _ : state) {
        SelectRegion(MakeSelection(0, 0, 0, kTracks - 1, 0, 0), kOwnerPianoRoll);
        if (!Paste(PasteMode::Replace)) std::abort();
        state.PauseTiming();
        Restore();
        state.ResumeTiming();
    }
    Counters(state);
}
BENCHMARK(BM_PasteAllTracksByTime)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
