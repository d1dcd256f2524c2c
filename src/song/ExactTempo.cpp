/*
 * Keeps fractional tempos as microseconds per quarter note in a table behind a conductor measure's
 * ordinary data. Nothing but the block's length marks the table, so readers compare that length
 * with the plain one. A stored value counts only while it agrees with the whole tempo beside it;
 * otherwise the whole tempo is converted.
 */
#include "song/ExactTempo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "song/Conductor.h"
#include "song/Measures.h"
#include "song/TimeBase.h"

namespace velmora {

constexpr std::uint32_t kMicrosPerMinute = 60000000u;

std::uint32_t QuarterMicrosOfTempo(int tempo) {
    if (tempo <= 0) tempo = kDefaultTempo;
    // Adding half the divisor rounds to nearest: tempo 110 gives 545455, not 545454.
    return (kMicrosPerMinute + static_cast<std::uint32_t>(tempo) / 2u) /
           static_cast<std::uint32_t>(tempo);
}

int TempoOfQuarterMicros(std::uint32_t micros) {
    if (micros == 0) return kDefaultTempo;
    const std::uint32_t tempo = (kMicrosPerMinute + micros / 2u) / micros;
    return static_cast<int>(std::clamp<std::uint32_t>(tempo, kMinTempo, kMaxTempo));
}

std::uint32_t ClampQuarterMicros(std::uint32_t micros) {
    return std::clamp(micros, kMinQuarterMicros, kMaxQuarterMicros);
}

std::string FormatTempo(std::uint32_t micros) {
    // Zero is replaced first because the fractional branch divides by micros.
    if (micros == 0) micros = QuarterMicrosOfTempo(kDefaultTempo);
    char text[32];
    if (IsWholeTempo(micros)) {
        std::snprintf(text, sizeof text, "%d", TempoOfQuarterMicros(micros));
    } else {
        std::snprintf(text, sizeof text, "%.1f", double{kMicrosPerMinute} / micros);
    }
    return text;
}

bool IsWholeTempo(std::uint32_t micros) {
    // Whole means surviving the round trip: 500000 gives 120 and 500000 again, while 498000 also
    // gives 120 but fails, and prints as 120.5.
    return QuarterMicrosOfTempo(TempoOfQuarterMicros(micros)) == micros;
}

int TempoPointCount(const MeasureBlock* b) {
    // Point 0 is the measure's own tempo; change i is point i + 1.
    return 1 + TempoChangeCount(b);
}

std::uint16_t PlainConductorLength(const MeasureBlock* b) {
    const int k = TempoChangeCount(b);
    // Without changes the whole list is absent, including its 2 extra bytes; three changes add 14.
    return static_cast<std::uint16_t>(kConductorDataLength + (k > 0 ? 4 * k + 2 : 0));
}

bool CarriesExactTempos(const MeasureBlock* b) {
    if (b == nullptr || b->DataLength < kConductorDataLength) return false;
    // Two changes make three points, so the table adds 12 bytes to the plain length.
    return b->DataLength == PlainConductorLength(b) + 4 * TempoPointCount(b);
}

int TempoPointTempo(const MeasureBlock* b, int point) {
    if (point <= 0) return ConductorData(b)->Tempo;
    return TempoChangesOf(b)[point - 1].Tempo;
}

std::uint32_t TempoPointMicros(const MeasureBlock* b, int point) {
    const int tempo = TempoPointTempo(b, point);
    if (CarriesExactTempos(b) && point >= 0 && point < TempoPointCount(b)) {
        std::uint32_t micros;
        std::memcpy(&micros, b->Data() + PlainConductorLength(b) + 4 * point, 4);
        // Guards against a whole tempo edited after the table was written: 498000 beside a tempo
        // now 90 is ignored, and 666667 is returned.
        if (micros >= kMinQuarterMicros && micros <= kMaxQuarterMicros &&
            TempoOfQuarterMicros(micros) == std::clamp(tempo, kMinTempo, kMaxTempo))
            return micros;
    }
    return QuarterMicrosOfTempo(std::clamp(tempo, kMinTempo, kMaxTempo));
}

std::vector<std::uint32_t> AllTempoPointMicros(const MeasureBlock* b) {
    std::vector<std::uint32_t> micros(static_cast<std::size_t>(TempoPointCount(b)));
    for (std::size_t i = 0; i < micros.size(); ++i)
        micros[i] = TempoPointMicros(b, static_cast<int>(i));
    return micros;
}

MeasureBlock* ConductorBlockWithExactTempos(const MeasureBlock* plain,
                                            const std::vector<std::uint32_t>& micros) {
    const std::uint16_t base = PlainConductorLength(plain);
    const int points = TempoPointCount(plain);
    // A table is written only if its count matches the points and some value is fractional;
    // otherwise the block comes out plain.
    const bool exact =
        static_cast<int>(micros.size()) == points &&
        std::any_of(micros.begin(), micros.end(), [](std::uint32_t u) { return !IsWholeTempo(u); });
    MeasureBlock* b = AllocateMeasureBlock(base + (exact ? 4u * points : 0u));
    if (b == nullptr) return nullptr;
    // Copying just the plain length leaves behind any table the source carried.
    std::memcpy(b->Data(), plain->Data(), base);
    if (exact) std::memcpy(b->Data() + base, micros.data(), 4u * points);
    return b;
}

}  // namespace velmora
