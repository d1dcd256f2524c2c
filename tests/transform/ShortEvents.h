#pragma once
// The live short events of the song (everything but notes) as the song plays them, in track,
// measure and event order, for comparing a song's continuous data before and after a change.
#include <ostream>
#include <tuple>
#include <vector>

#include "song/Measures.h"

namespace velmora::testing {

struct Short {
    int track, measure, time, status, data1, data2;
    auto Key() const { return std::tie(track, measure, time, status, data1, data2); }
    friend bool operator==(const Short& a, const Short& b) { return a.Key() == b.Key(); }
};
inline std::ostream& operator<<(std::ostream& out, const Short& s) {
    return out << "{t" << s.track << " " << s.measure << ":" << s.time << " 0x" << std::hex
               << s.status << std::dec << " " << s.data1 << " " << s.data2 << "}";
}

inline std::vector<Short> Shorts() {
    std::vector<Short> shorts;
    for (int t = 0; t < kTrackCount; ++t) {
        int n = 0;
        for (MeasureBlock* b = NextMeasure(ListHead(t)); b != nullptr; b = NextMeasure(b), ++n) {
            const std::uint8_t* d = b->Data();
            for (std::uint32_t o = 0; o < EventBytes(b); o += EventSize(d + o)) {
                const std::uint8_t* e = d + o;
                if (IsLive(e) && !IsNoteStatus(e[2]))
                    shorts.push_back({t, n, EventTime(e), e[2], e[3], e[4]});
            }
        }
    }
    return shorts;
}

// A pitch-bend event's 14-bit value.
inline int BendValue(const Short& s) {
    return s.data2 * 128 + s.data1;
}

}  // namespace velmora::testing
