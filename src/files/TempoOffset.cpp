/*
 * Turns the song's tempo offset, a percentage, into the tempo shown and the offset the engine
 * gets. Both depend on the conductor's tempo and beat at the play position, so a result holds for
 * that place only. Setting the offset changes the song header; the engine hears of it when
 * ApplyTempoOffset calls the sink.
 */
#include "files/TempoOffset.h"

#include <algorithm>

#include "files/CurrentSong.h"
#include "song/Conductor.h"
#include "song/ConductorDraft.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/TimeBase.h"

namespace velmora {

namespace {

std::function<void(int)>& Sink() {
    static std::function<void(int)> sink;
    return sink;
}

}  // namespace

ConductorAtPosition ConductorAtPlayPosition() {
    const TransportState& transport = GetTransportState();
    SongConductor conductor(ConductorTrack());
    const MeasureBlock* b = conductor.At(transport.Measure.load());
    const ConductorMeasure* c = ConductorData(b);
    ConductorAtPosition at;
    at.ClocksPerBeat = std::max<int>(1, c->ClocksPerBeat);
    at.MeterTop = c->MeterTop;
    at.MeterBottom = c->MeterBottom;
    at.ClocksPerMeasure = c->ClocksPerMeasure;
    // Clocks from the start of the measure: beat 2 and clock 30 at 120 clocks a beat give 270.
    const int clock = transport.Beat.load() * at.ClocksPerBeat + transport.BeatClock.load();
    at.ShownTempo = BeatTempo(PointAt(DraftOf(b), clock).Tempo, at.ClocksPerBeat);
    return at;
}

AppliedTempoOffset WorkOutTempoOffset(int t, int beat, int o) {
    beat = std::max(1, beat);
    AppliedTempoOffset a;
    constexpr int kPercent = 100;
    // Whole numbers only: a tempo of 115 with an offset of 10 gives 115 + 11 = 126.
    int e = t + t * o / kPercent;
    e = std::min(e, BeatTempo(kMaxTempo, beat));
    e = std::max(e, BeatTempo(kMinTempo, beat));
    a.Effective = e;
    // Each tempo is turned to quarter notes and cut to a whole number before subtracting: with a
    // beat of half a quarter, 126 and 115 give 63 - 57 = 6, where halving their difference would
    // give 5.
    a.EngineOffset = e * beat / kClocksPerQuarter - t * beat / kClocksPerQuarter;
    return a;
}

int HeldTempoOffset(int offset) {
    return std::clamp(offset, kMinTempoOffset, kMaxTempoOffset);
}

int SongTempoOffset() {
    return HeldTempoOffset(CurrentSongHeader().TempoOffset);
}

void SetSongTempoOffset(int offset) {
    const int held = HeldTempoOffset(offset);
    // Compares with the raw header value, so one outside the range is replaced and marks the song
    // modified.
    if (held == CurrentSongHeader().TempoOffset) return;
    CurrentSongHeader().TempoOffset = static_cast<std::int16_t>(held);
    MarkSongModified();
}

int EngineTempoOffset() {
    const ConductorAtPosition at = ConductorAtPlayPosition();
    return WorkOutTempoOffset(at.ShownTempo, at.ClocksPerBeat, SongTempoOffset()).EngineOffset;
}

std::string ApplyTempoOffset() {
    const ConductorAtPosition at = ConductorAtPlayPosition();
    const AppliedTempoOffset a =
        WorkOutTempoOffset(at.ShownTempo, at.ClocksPerBeat, SongTempoOffset());
    if (Sink()) Sink()(a.EngineOffset);
    return std::to_string(a.Effective);
}

void SetTempoOffsetSink(std::function<void(int)> sink) {
    Sink() = std::move(sink);
}

int ScrolledTempoOffset(int p, OffsetScroll action, int thumb) {
    switch (action) {
        case OffsetScroll::LineLeft:
            return std::max(kMinTempoOffset, p - 1);
        case OffsetScroll::LineRight:
            return std::min(kMaxTempoOffset, p + 1);
        case OffsetScroll::PageLeft:
            // Tested before subtracting, so a page from fewer than 10 steps away lands on the end
            // itself.
            return p <= kMinTempoOffset + 10 ? kMinTempoOffset : p - 10;
        case OffsetScroll::PageRight:
            return p >= kMaxTempoOffset - 10 ? kMaxTempoOffset : p + 10;
        case OffsetScroll::Thumb:
            return HeldTempoOffset(thumb);
        case OffsetScroll::LeftEnd:
            return kMinTempoOffset;
        case OffsetScroll::RightEnd:
            return kMaxTempoOffset;
        case OffsetScroll::Other:
            break;
    }
    return p;
}

}  // namespace velmora
