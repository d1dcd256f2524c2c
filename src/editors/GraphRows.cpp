/*
 * Converts between three forms of one graph quantity: a pixel row, the value it stands for, and
 * the event bytes that carry it. An event leads through GraphEventValue and ValueRow to its row; a
 * row leads through RowValue and GraphEventFor to a new event. The two directions must stay
 * inverse to each other, so a change to one side needs the matching change on the other. No state
 * is kept, and rows and values out of range are clamped, not refused.
 */
#include "editors/GraphRows.h"

#include <algorithm>

#include "song/MeasureBlock.h"

namespace velmora {
namespace {

constexpr int kBendStep = 64;
constexpr int kBendHighest = 16383;
constexpr int kLowestTempo = 10;
constexpr int kHighestTempo = 300;

}  // namespace

GraphKind GraphKindOf(int number) {
    return static_cast<GraphKind>(std::clamp(number, 0, kGraphKindCount - 1));
}

int GraphRowCount(GraphKind kind) {
    switch (kind) {
        case GraphKind::PitchBend:
            // 16384 / 64 gives 256 steps, and the extra row lets the top value have one of its
            // own: 257 rows.
            return (kBendHighest + 1) / kBendStep + 1;
        case GraphKind::TempoMap:
            return kHighestTempo - kLowestTempo + 1;
        default:
            return 128;
    }
}

int GraphZeroRow(GraphKind kind) {
    // (257 - 1) / 2 is row 128, and 128 * 64 = 8192.
    return kind == GraphKind::PitchBend ? (GraphRowCount(kind) - 1) / 2 : 0;
}

int RowValue(GraphKind kind, int row) {
    const int r = std::clamp(row, 0, GraphRowCount(kind) - 1);
    switch (kind) {
        case GraphKind::PitchBend:
            // Row 256 would give 16384, one more than 14 bits hold, so it is cut to 16383.
            return std::min(kBendHighest, r * kBendStep);
        case GraphKind::TempoMap:
            return kLowestTempo + r;
        default:
            return r;
    }
}

int ValueRow(GraphKind kind, int value) {
    int row = value;
    // Half a step is added to round to the nearest row: 16383 + 32 = 16415, and 16415 / 64 = 256.
    // Without it the top value would fall back to row 255.
    if (kind == GraphKind::PitchBend) row = (value + kBendStep / 2) / kBendStep;
    if (kind == GraphKind::TempoMap) row = value - kLowestTempo;
    return std::clamp(row, 0, GraphRowCount(kind) - 1);
}

std::uint8_t GraphStatusKind(GraphKind kind) {
    switch (kind) {
        case GraphKind::PitchBend:
            return kPitchBend;
        case GraphKind::ChannelPressure:
            return kChannelPressure;
        case GraphKind::KeyPressure:
            return kKeyPressure;
        case GraphKind::Modulation:
        case GraphKind::Controllers:
            return kControlChange;
        case GraphKind::ProgramChange:
            return kProgramChange;
        default:
            return 0;
    }
}

bool GraphHasEvent(GraphKind kind, int number, const std::uint8_t* event, bool plainOnly) {
    const std::uint8_t status = GraphStatusKind(kind);
    // The tempo map has status kind 0, so no track event ever matches it.
    if (status == 0 || StatusKind(event[2]) != status) return false;
    const std::uint8_t flag = EventFlag(event);
    // The wider test compares flags by size, so it depends on kFlagRemoved being numbered above
    // the flags that count as live.
    if (plainOnly ? flag != kFlagPlain : flag >= kFlagRemoved) return false;
    if (kind == GraphKind::Modulation) return event[3] == kModulationController;
    if (kind == GraphKind::Controllers || kind == GraphKind::KeyPressure) return event[3] == number;
    return true;
}

int GraphEventValue(GraphKind kind, const std::uint8_t* event) {
    switch (kind) {
        case GraphKind::PitchBend:
            // The low seven bits come first: data bytes 0 and 64 give 64 * 128 + 0 = 8192.
            return event[4] * 128 + event[3];
        case GraphKind::KeyPressure:
        case GraphKind::Modulation:
        case GraphKind::Controllers:
            return event[4];
        default:
            return event[3];
    }
}

GraphEventBytes GraphEventFor(GraphKind kind, int channel, int number, int value) {
    GraphEventBytes e;
    e.Status = static_cast<std::uint8_t>(GraphStatusKind(kind) | (std::clamp(channel, 0, 15)));
    const int v = std::max(0, value);
    switch (kind) {
        case GraphKind::PitchBend:
            // The value is limited before it is split, which keeps both halves within seven bits:
            // 8192 becomes 0 and 64.
            e.Data1 = static_cast<std::uint8_t>(std::min(v, kBendHighest) & 127);
            e.Data2 = static_cast<std::uint8_t>(std::min(v, kBendHighest) / 128);
            break;
        case GraphKind::KeyPressure:
        case GraphKind::Controllers:
            e.Data1 = static_cast<std::uint8_t>(std::clamp(number, 0, 127));
            e.Data2 = static_cast<std::uint8_t>(std::min(v, 127));
            break;
        case GraphKind::Modulation:
            e.Data1 = kModulationController;
            e.Data2 = static_cast<std::uint8_t>(std::min(v, 127));
            break;
        default:
            // These kinds carry their value in the first data byte; Data2 keeps its 0.
            e.Data1 = static_cast<std::uint8_t>(std::min(v, 127));
            break;
    }
    return e;
}

}  // namespace velmora
