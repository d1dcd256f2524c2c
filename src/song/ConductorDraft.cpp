/*
 * Converts conductor measures to drafts and back, and edits or times the tempo points in between.
 * DraftOf joins the measure's Tempo and its tempo changes into one list of points; BlockOfDraft
 * splits them again and adds exact values if a point needs them. A draft is a separate copy, so
 * the song stays untouched until the caller links the new block.
 */
#include "song/ConductorDraft.h"

#include <algorithm>

#include "song/Conductor.h"
#include "song/ExactTempo.h"
#include "song/Heap.h"
#include "song/Measures.h"
#include "song/TimeBase.h"

namespace velmora {

TempoPoint WholeTempoPoint(int clock, int tempo) {
    const int held = ClampTempo(tempo);
    return {clock, held, QuarterMicrosOfTempo(held)};
}

void SetPointTempo(TempoPoint& point, int tempo) {
    const int held = ClampTempo(tempo);
    // Setting the tempo already shown must not lose precision: a point of 499,792 microseconds
    // shows 120, and setting 120 keeps it, while 121 replaces both values.
    if (held == point.Tempo && TempoOfQuarterMicros(point.Micros) == held) return;
    point.Tempo = held;
    point.Micros = QuarterMicrosOfTempo(held);
}

MeasureDraft DraftOf(const MeasureBlock* b) {
    MeasureDraft d;
    d.Values = *ConductorData(b);
    const int count = TempoPointCount(b);
    const TempoChange* changes = TempoChangesOf(b);
    d.Points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Point 0 has no entry among the changes, so point i comes from change i - 1.
        const int clock = i == 0 ? 0 : changes[i - 1].Clock;
        d.Points.push_back({clock, ClampTempo(TempoPointTempo(b, i)), TempoPointMicros(b, i)});
    }
    return d;
}

MeasureBlock* BlockOfDraft(const MeasureDraft& d) {
    const int changes = static_cast<int>(d.Points.size()) - 1;
    const std::uint32_t length =
        kConductorDataLength + (changes > 0 ? 4u * static_cast<std::uint32_t>(changes) + 2u : 0u);
    MeasureBlock* plain = AllocateMeasureBlock(length);
    if (plain == nullptr) return nullptr;
    ConductorMeasure* c = ConductorData(plain);
    *c = d.Values;
    c->Reserved = 0;
    c->Tempo = static_cast<std::uint16_t>(d.Points.front().Tempo);
    c->HasTempoChanges = changes > 0 ? 1 : 0;
    c->Seconds = static_cast<float>(DraftSeconds(d));
    if (changes > 0) {
        TempoChange* p = TempoChanges(plain);
        for (int i = 0; i < changes; ++i)
            p[i] = TempoChange{static_cast<std::uint16_t>(d.Points[i + 1].Clock),
                               static_cast<std::uint16_t>(d.Points[i + 1].Tempo)};
        p[changes] = TempoChange{kEventEnd, 0};
    }
    std::vector<std::uint32_t> micros;
    micros.reserve(d.Points.size());
    for (const TempoPoint& point : d.Points) micros.push_back(point.Micros);
    if (std::all_of(micros.begin(), micros.end(), IsWholeTempo)) return plain;
    MeasureBlock* exact = ConductorBlockWithExactTempos(plain, micros);
    // The exact block is a separate one, so the plain block goes whether or not it was made;
    // failure returns null rather than a rounded measure.
    HeapFree(plain);
    return exact;
}

const TempoPoint& PointAt(const MeasureDraft& d, int clock) {
    std::size_t i = 0;
    while (i + 1 < d.Points.size() && d.Points[i + 1].Clock <= clock) ++i;
    return d.Points[i];
}

int AddPointAt(MeasureDraft& d, int clock) {
    std::size_t i = 0;
    while (i < d.Points.size() && d.Points[i].Clock < clock) ++i;
    if (i < d.Points.size() && d.Points[i].Clock == clock) return static_cast<int>(i);
    // The first point is at clock 0, so for a later clock i is at least 1 here. The copy keeps the
    // tempo, and the measure's duration with it.
    TempoPoint point = d.Points[i - 1];
    point.Clock = clock;
    d.Points.insert(d.Points.begin() + static_cast<std::ptrdiff_t>(i), point);
    return static_cast<int>(i);
}

double DraftSeconds(const MeasureDraft& d, int from, int to) {
    double sum = 0.0;
    for (std::size_t i = 0; i < d.Points.size(); ++i) {
        // Each point counts for the part of its span inside the range. With 240 clocks to the
        // quarter, 120 from clock 0 and 60 from 480, clocks 240 to 720 give 0.5 + 1 = 1.5 seconds.
        const int start = std::max(from, d.Points[i].Clock);
        const int end = std::min(to, i + 1 < d.Points.size() ? d.Points[i + 1].Clock : to);
        if (end > start) sum += (end - start) * ClockSecondsAt(d.Points[i].Micros);
    }
    return sum;
}

}  // namespace velmora
