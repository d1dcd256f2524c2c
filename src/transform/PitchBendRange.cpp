/*
 * Rescales selected pitch-bend events in place by the ratio of two bend ranges. The command takes
 * its undo snapshot first, then passes each value through RescaledBend and writes it back over the
 * same two data bytes. The input check replaces the range only when both fields pass.
 */
#include "transform/PitchBendRange.h"

#include <algorithm>

#include "resources/WindowKinds.h"
#include "song/MidiMessages.h"
#include "song/RedrawSink.h"
#include "song/SongState.h"
#include "song/Undo.h"

namespace velmora {

BendRange& CurrentBendRange() {
    static BendRange range;
    return range;
}

int RescaledBend(const BendRange& r, int value) {
    // Multiplying before dividing loses the least: with 12 to 2, 9000 lies 808 above the center
    // and becomes 8192 + 4848 = 13040, while 10000 would reach 19040 and is held at 16383.
    const std::int64_t scaled = (std::int64_t{value} - 8192) * r.BendFrom / std::max(1, r.BendTo);
    return static_cast<int>(std::clamp<std::int64_t>(scaled + 8192, 0, 16383));
}

CollectOutcome RunPitchBendRange(const BendRange& r, const ChangeRegion& region) {
    if (!SnapshotForUndo(region.Region(), kUndoPitchBend)) return {CollectResult::NoBuffer, 0};
    std::size_t events = 0;
    ForEachSelectedEvent(
        [&](std::uint8_t* e, int) {
            // The low seven bits lie in e[3] and the high seven in e[4], so 13040 is stored as 112
            // and 101.
            const int v = RescaledBend(r, e[4] * 128 + e[3]);
            e[3] = static_cast<std::uint8_t>(v & 0x7F);
            e[4] = static_cast<std::uint8_t>(v / 128);
            ++events;
        },
        0, 0xF0, kPitchBend, region);
    MarkSongModified();
    RedrawKind(kGraphWindow);
    RedrawKind(kEventEditor);
    return {CollectResult::Done, events};
}

FieldCheck CheckBendRangeInput(const BendRangeTexts& texts, BendRange& r) {
    FieldCheck check;
    const auto from = CheckedField(check, kBendFromId, texts.From, 1, kMaxBendRange);
    const auto to = CheckedField(check, kBendToId, texts.To, 1, kMaxBendRange);
    if (check.Ok()) r = {*from, *to};
    return check;
}

}  // namespace velmora
