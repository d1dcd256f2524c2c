// An edit in the Notation Editor and the picture drawn again, on a 300-measure piano track with
// eighths, chords and ties in every measure: one screen of twelve measures built anew and drawn
// whole, against only the measures the edit touched built again and drawn. One frame of a
// 60 Hz screen (16 ms) is the goal for either.
#ifdef VELMORA_HAVE_NOTATION_DRAW
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdlib>

#include "EmptyBenchSong.h"
#include "editors/NotationEdit.h"
#include "editors/ShownScore.h"
#include "notation/draw/ColumnSpacing.h"
#include "notation/draw/NotationFont.h"
#include "notation/draw/NotationPainter.h"
#include "notation/draw/ScoreDrawing.h"
#include "notation/draw/ScoreExport.h"
#include "song/ClearSong.h"
#include "song/Heap.h"
#include "song/Measures.h"
#include "song/MemoryEnvironment.h"
#include "song/Undo.h"

namespace {

using namespace velmora;

constexpr int kMeasures = 300;
constexpr int kTrack = 0;
constexpr int kShownFirst = 144;
constexpr int kShown = 12;  // measures of 120 pixels: a window 1,540 pixels wide
constexpr int kMeasureWidth = 120;
constexpr int kLeft = 100;
constexpr int kEdited = 150;  // the measure the pencil enters a note in and the eraser clears

NoteSpec Note(int time, int pitch) {
    NoteSpec n;
    n.Time = time;
    n.Status = 0x90;
    n.Pitch = static_cast<std::uint8_t>(pitch);
    n.OnVelocity = 80;
    n.OffVelocity = 64;
    return n;
}

// The song of the benchmarks, made again for each (other benchmarks share the song memory).
bool MakeSong() {
    StartEmptyBenchSong(std::int64_t{1} << 30);
    if (!EnsureMeasure(kConductorList, kMeasures - 1)) return false;
    const int line[] = {72, 76, 79, 84, 83, 81, 78, 74};
    for (int m = 0; m < kMeasures; ++m) {
        for (int k = 0; k < 6; ++k)
            if (!EnterTrackNote(kTrack, m, Note(k * 120, line[(k + m) % 8]), 120)) return false;
        for (int p : {48, 52, 55})
            if (!EnterTrackNote(kTrack, m, Note(0, p), 480)) return false;
        // A quarter tied over the bar line.
        if (!EnterTrackNote(kTrack, m, Note(720, 67 + m % 3), 480)) return false;
    }
    CommitPendingChange();
    return true;
}

void EndSong() {
    CommitPendingChange();
    ClearSong(true);
    ResetHeapForTests();
    InstallSystemMemory(nullptr);
    SetMemoryMessageHook({});
}

ShownScoreKey Key() {
    ShownScoreKey key;
    key.Track = kTrack;
    key.FirstMeasure = kShownFirst;
    key.Count = kShown;
    return key;
}

ScoreView View() {
    ScoreView view;
    view.Right = kLeft + kShown * kMeasureWidth;
    view.ShowInitialSignatures = true;
    view.RulerY = 90;
    return view;
}

void Place(ScoreList& score) {
    for (int i = 0; i < score.Count(); ++i) {
        score.ScoreMeasureAt(i)->Display.Left =
            static_cast<std::int16_t>(kLeft + i * kMeasureWidth);
        score.ScoreMeasureAt(i)->Display.Width = kMeasureWidth;
    }
}

// The edit: a quarter entered at the third beat of the measure, or taken out again.
void Edit(bool enter) {
    if (enter) {
        if (!EnterTrackNote(kTrack, kEdited, Note(480, 65), 240)) std::abort();
    } else if (!EraseTrackNote(kTrack, FindTrackNote(kTrack, kEdited, 480, 65))) {
        std::abort();
    }
}

// Draws the score into the image, only inside clip when it is not empty.
void Draw(QImage& image, const ScoreView& view, const ScoreList& score, const QRect& clip) {
    QPainter qp(&image);
    if (!clip.isNull()) qp.setClipRect(clip);
    qp.fillRect(clip.isNull() ? image.rect() : clip, Qt::white);
    qp.setRenderHint(QPainter::Antialiasing);
    qp.setRenderHint(QPainter::TextAntialiasing);
    NotationPainter painter(&qp, view.Size, false);
    DrawScore(painter, view, score);
}

void Run(benchmark::State& state, bool touchedOnly) {
    EnsureGuiApplication();
    if (!NotationFontAvailable()) {
        state.SkipWithError("no music font");
        return;
    }
    if (!MakeSong()) {
        state.SkipWithError("the song could not be made");
        EndSong();
        return;
    }
    ShownScore shown;
    if (!shown.Build(Key())) {
        state.SkipWithError("the score could not be built");
        EndSong();
        return;
    }
    const ScoreView view = View();
    Place(shown.Score());
    {
        NotationPainter measurer(nullptr, view.Size, false);
        SpaceScore(shown.Score(), measurer);
    }
    QImage image(view.Right + 20, 400, QImage::Format_ARGB32_Premultiplied);
    // The touched measure with a neighbour on each side, as the window draws it again.
    const int i = kEdited - kShownFirst;
    const QRect touched(kLeft + (i - 1) * kMeasureWidth - 16, 0, 3 * kMeasureWidth + 18, 400);
    bool enter = true;
    int built = 0;
    for (auto _ : state) {
        Edit(enter);
        enter = !enter;
        NotationPainter measurer(nullptr, view.Size, false);
        if (touchedOnly) {
            if (!shown.Rebuild(kEdited, kEdited)) std::abort();
            Place(shown.Score());
            for (int m = kEdited - 1; m <= kEdited + 1; ++m)
                SpaceMeasure(*shown.Score().ScoreMeasureAt(m - kShownFirst), measurer);
        } else {
            if (!shown.Build(Key())) std::abort();
            Place(shown.Score());
            SpaceScore(shown.Score(), measurer);
        }
        built = shown.MeasuresBuilt();
        Draw(image, view, shown.Score(), touchedOnly ? touched : QRect());
    }
    state.counters["measures_built"] = built;
    EndSong();
}

void BM_EditAndRedrawWholeScreen(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_EditAndRedrawWholeScreen)->Unit(benchmark::kMillisecond);

void BM_EditAndRedrawTouchedMeasures(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_EditAndRedrawTouchedMeasures)->Unit(benchmark::kMillisecond);

}  // namespace
#endif
