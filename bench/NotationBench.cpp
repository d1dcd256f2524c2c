// The notation score of a played-in track: build and lay out (transcription, chords, beams) the
// measures a Notation Editor window shows, and a whole 400-measure track as printing does. The
// track holds a humanized two-hand texture: sixteenth runs, chords and tied notes.
#include <benchmark/benchmark.h>

#include <random>

#include "notation/BuildScore.h"
#include "notation/LayoutScore.h"
#include "song/ClearSong.h"
#include "song/Events.h"
#include "song/Measures.h"

namespace {

using namespace velmora;

constexpr int kMeasures = 400;

void FillTrack() {
    static bool filled = false;
    if (filled) return;
    filled = true;
    ClearSong(true);
    EnsureMeasure(0, kMeasures - 1);
    std::mt19937 random(1222);
    for (int m = 0; m < kMeasures; ++m) {
        for (int k = 0; k < 16; ++k) {  // right hand: sixteenths, jittered
            NoteSpec n;
            n.Time = k * 60 + static_cast<int>(random() % 17) - 8;
            n.Pitch = static_cast<std::uint8_t>(60 + random() % 24);
            InsertNote(0, m, n, 40 + static_cast<int>(random() % 20), 0, 0);
        }
        for (int beat = 0; beat < 4; ++beat) {  // left hand: three-note chords, some tied on
            for (int v = 0; v < 3; ++v) {
                NoteSpec n;
                n.Time = beat * 240 + static_cast<int>(random() % 11);
                n.Pitch = static_cast<std::uint8_t>(36 + v * 4 + random() % 3);
                InsertNote(0, m, n,
                           beat == 3 && v == 0 ? 400 : 200 + static_cast<int>(random() % 30), 0, 0);
            }
        }
    }
}

void LayOut(benchmark::State& state, int count) {
    FillTrack();
    NotationSettings settings;
    ScoreList score;
    int first = 0;
    for (auto _ : state) {
        BuildScore(score, {0, first, count}, settings);
        LayoutScore(score, settings);
        benchmark::DoNotOptimize(score.Count());
        first = (first + 7) % (kMeasures - count + 1);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_NotationWindow(benchmark::State& state) {
    LayOut(state, 9);
}
void BM_NotationWholeTrack(benchmark::State& state) {
    LayOut(state, kMeasures);
}
// A 300-measure piano piece, both staves; items per second are measures per second.
void BM_NotationPiano300(benchmark::State& state) {
    LayOut(state, 300);
}

BENCHMARK(BM_NotationWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotationWholeTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotationPiano300)->Unit(benchmark::kMillisecond);

}  // namespace
