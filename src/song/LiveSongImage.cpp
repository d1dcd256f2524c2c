/*
 * Flattens the current song into one byte vector: the conductor record and its measures, then each
 * track record followed by its own measures. Records are copied and their list links nulled before
 * they are appended, so the bytes do not depend on where the blocks lie in the heap.
 */
#include "song/LiveSongImage.h"

#include "song/Conductor.h"
#include "song/Measures.h"

namespace velmora {

namespace {

void Append(std::vector<std::uint8_t>& out, const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

}  // namespace

void AppendLiveEvents(std::vector<std::uint8_t>& out, const MeasureBlock* b) {
    const std::uint8_t* data = b->Data();
    const std::uint32_t bytes = EventBytes(b);
    // Plain events go out in runs; only a marked or removed event breaks a run.
    std::uint32_t run = 0;
    for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
        const std::uint8_t* e = data + o;
        if (EventFlag(e) == kFlagPlain) continue;
        // With a plain event at bytes 0-5, a removed note at 6-15 and more from 16, bytes 0-5 are
        // copied here and the next run starts at 16.
        Append(out, data + run, o - run);
        run = o + EventSize(e);
        if (!IsLive(e)) continue;
        // An offset is kept because the append may move the vector's storage; the flag is cleared
        // in the copy, so the song's own event keeps its mark.
        const std::size_t at = out.size();
        Append(out, e, EventSize(e));
        EventFlag(out.data() + at) = kFlagPlain;
    }
    Append(out, data + run, bytes - run);
    Append(out, &kEventEnd, 2);
}

std::vector<std::uint8_t> LiveSongImage() {
    std::vector<std::uint8_t> out;
    ConductorRecord conductor = ConductorTrack();
    conductor.Template.Next = kNullRef;
    Append(out, &conductor, sizeof conductor);
    for (const MeasureBlock* b = NextMeasure(&ConductorTrack().Template); b != nullptr;
         b = NextMeasure(b)) {
        Append(out, &b->DataLength, 2);
        Append(out, b->Data(), b->DataLength);
    }
    for (int t = 0; t < kTrackCount; ++t) {
        TrackRecord r = Track(t);
        r.FirstMeasure = kNullRef;
        Append(out, &r, sizeof r);
        for (const MeasureBlock* b = NextMeasure(ListHead(t)); b != nullptr; b = NextMeasure(b))
            AppendLiveEvents(out, b);
    }
    return out;
}

}  // namespace velmora
