/*
 * Keeps one zoom for the graphic editors and fits it to the song's measures. Steps move through
 * kZooms by index, and SetEditorZoom passes the wanted zoom through FitZoom before storing it, so
 * a coarser step may be taken straight back.
 */
#include "editors/EditorZoom.h"

#include <algorithm>

#include "editors/SongAxis.h"
#include "song/Measures.h"

namespace velmora {
namespace {

constexpr int kZooms[] = {1, 2, 4, 8, 12, 24};
constexpr int kNarrowest = 15;  // pixels of a measure

// Takes the first entry not below zoom: 5 gives 8, and 30 gives 24.
int IndexOf(int zoom) {
    for (int i = 0; i < 6; ++i)
        if (kZooms[i] >= zoom) return i;
    return 5;
}

}  // namespace

EditorZoomState& EditorZoom() {
    static EditorZoomState state;
    return state;
}

int ZoomFiner(int zoom) {
    return kZooms[std::max(0, IndexOf(zoom) - 1)];
}

int ZoomCoarser(int zoom) {
    return kZooms[std::min(5, IndexOf(zoom) + 1)];
}

ZoomFit FitZoom(int zoom, int count, const AxisMeterOf& meter) {
    ZoomFit fit;
    fit.Zoom = kZooms[IndexOf(std::max(1, zoom))];
    for (int n = 0; n < count && fit.Zoom > 1;) {
        const AxisMeter m = meter(n);
        const int width = m.ClocksPerMeasure / fit.Zoom;
        const int beats = std::max(1, m.ClocksPerMeasure / std::max(1, m.ClocksPerBeat));
        // The same measure is tried again after a step, without moving n. A measure of 240 clocks
        // in 2 beats is 10 pixels at zoom 24, too narrow, then 20 at 12, which fits.
        if (width < kNarrowest || width % beats != 0) {
            fit.Zoom = ZoomFiner(fit.Zoom);
            fit.MadeFiner = true;
            continue;
        }
        if (width == kNarrowest) fit.RedrawWhole = true;
        ++n;
    }
    fit.RedrawWhole = fit.RedrawWhole || fit.MadeFiner;
    return fit;
}

bool SetEditorZoom(int zoom) {
    EditorZoomState& z = EditorZoom();
    const ZoomFit fit = FitZoom(zoom, SongMeasureCount(), SongMeterAt);
    const bool changed = fit.Zoom != z.Zoom;
    z.Zoom = fit.Zoom;
    z.JustMadeFiner = fit.MadeFiner;
    return changed || fit.RedrawWhole;
}

bool StepEditorZoom(bool finer) {
    const int zoom = EditorZoom().Zoom;
    return SetEditorZoom(finer ? ZoomFiner(zoom) : ZoomCoarser(zoom));
}

}  // namespace velmora
