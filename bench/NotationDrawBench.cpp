// Drawing a laid-out score and exporting it: one line of music onto an image, one screen of the
// notation window (eight measures of both staves) with and without building and laying out its
// score, and whole tracks of 60 and 300 measures to PDF.
#ifdef VELMORA_HAVE_NOTATION_DRAW
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <string>
#include <vector>

#include "notation/draw/NotationFont.h"
#include "notation/draw/NotationPainter.h"
#include "notation/draw/ScoreDrawing.h"
#include "notation/draw/ScoreExport.h"
#include "notation/draw/ScoreSource.h"

namespace {

using velmora::MeasureListSource;

// Eighths over a chord per half bar: beams, accidentals, ledger lines and chords in every measure.
MeasureListSource BusySong(int measures) {
    MeasureListSource song("bench", "piano");
    song.SplitPoint = 57;
    const int line[] = {60, 64, 67, 72, 71, 69, 66, 62};
    for (int m = 0; m < measures; ++m) {
        std::vector<MeasureListSource::Note> notes;
        for (int k = 0; k < 8; ++k) notes.push_back({k * 120, line[(k + m) % 8] + (m % 3), 110});
        for (int half : {0, 480}) {
            for (int p : {48, 52, 55}) notes.push_back({half, p, 470});
        }
        song.AddMeasure(notes, velmora::MakeConductorMeasure(4, 4, m % 15));
    }
    return song;
}

void BM_DrawSystemOntoImage(benchmark::State& state) {
    velmora::EnsureGuiApplication();
    if (!velmora::NotationFontAvailable()) {
        state.SkipWithError("no music font");
        return;
    }
    MeasureListSource song = BusySong(4);
    velmora::ScoreList score;
    song.Build(0, 4, score);
    for (int i = 0; i < 4; ++i) {
        score.ScoreMeasureAt(i)->Display.Left = static_cast<std::int16_t>(100 + i * 250);
        score.ScoreMeasureAt(i)->Display.Width = 250;
    }
    velmora::ScoreView view;
    view.Right = 1100;
    view.ShowInitialSignatures = true;
    QImage image(1200, 300, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter qp(&image);
        velmora::NotationPainter painter(&qp, view.Size, false);
        velmora::DrawScore(painter, view, score);
    }
    state.SetItemsProcessed(state.iterations() * 4);  // measures
}
BENCHMARK(BM_DrawSystemOntoImage)->Unit(benchmark::kMicrosecond);

// One screen of the notation window: eight 4/4 measures of 120 pixels (8 clocks a pixel) with the
// initial signatures, on an image as large as a window.
constexpr int kScreenMeasures = 8;

void PlaceScreenMeasures(velmora::ScoreList& score) {
    for (int i = 0; i < score.Count(); ++i) {
        score.ScoreMeasureAt(i)->Display.Left = static_cast<std::int16_t>(100 + i * 120);
        score.ScoreMeasureAt(i)->Display.Width = 120;
    }
}

void DrawScreen(QImage& image, const velmora::ScoreView& view, const velmora::ScoreList& score) {
    image.fill(Qt::white);
    QPainter qp(&image);
    qp.setRenderHint(QPainter::Antialiasing);
    qp.setRenderHint(QPainter::TextAntialiasing);
    velmora::NotationPainter painter(&qp, view.Size, false);
    velmora::DrawScore(painter, view, score);
}

velmora::ScoreView ScreenView() {
    velmora::ScoreView view;
    view.Right = 100 + kScreenMeasures * 120;
    view.ShowInitialSignatures = true;
    view.RulerY = 90;
    return view;
}

void BM_DrawScreenOntoImage(benchmark::State& state) {
    velmora::EnsureGuiApplication();
    if (!velmora::NotationFontAvailable()) {
        state.SkipWithError("no music font");
        return;
    }
    MeasureListSource song = BusySong(kScreenMeasures);
    velmora::ScoreList score;
    song.Build(0, kScreenMeasures, score);
    PlaceScreenMeasures(score);
    velmora::ScoreView view = ScreenView();
    QImage image(1100, 400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) DrawScreen(image, view, score);
    state.SetItemsProcessed(state.iterations() * kScreenMeasures);  // measures
}
BENCHMARK(BM_DrawScreenOntoImage)->Unit(benchmark::kMillisecond);

// The same screen as the window repaints it after a change: the score built and laid out anew.
void BM_BuildLayOutAndDrawScreen(benchmark::State& state) {
    velmora::EnsureGuiApplication();
    if (!velmora::NotationFontAvailable()) {
        state.SkipWithError("no music font");
        return;
    }
    MeasureListSource song = BusySong(kScreenMeasures);
    velmora::ScoreView view = ScreenView();
    QImage image(1100, 400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        velmora::ScoreList score;
        song.Build(0, kScreenMeasures, score);
        PlaceScreenMeasures(score);
        DrawScreen(image, view, score);
    }
    state.SetItemsProcessed(state.iterations() * kScreenMeasures);  // measures
}
BENCHMARK(BM_BuildLayOutAndDrawScreen)->Unit(benchmark::kMillisecond);

void BM_ExportPdf(benchmark::State& state) {
    velmora::EnsureGuiApplication();
    if (!velmora::NotationFontAvailable()) {
        state.SkipWithError("no music font");
        return;
    }
    MeasureListSource song = BusySong(static_cast<int>(state.range(0)));
    velmora::ExportOptions options;
    options.OutputPath =
        (std::filesystem::temp_directory_path() / "velmora-bench-score.pdf").string();
    std::string error;
    for (auto _ : state) {
        if (!velmora::ExportScore(song, options, error)) state.SkipWithError(error.c_str());
    }
    std::filesystem::remove(options.OutputPath);
    state.SetItemsProcessed(state.iterations() * state.range(0));  // measures
}
BENCHMARK(BM_ExportPdf)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
#endif
