#pragma once
// The live note heads of the song as it plays them: where each starts and its whole length with
// its tied pieces, sorted, for comparing a song before and after a change.
#include <algorithm>
#include <ostream>
#include <tuple>
#include <vector>

#include "song/Measures.h"

namespace velmora::testing {

// A live note head as the song plays it: where it starts and its whole length.
struct Head {
    int track, measure, time, status, pitch, velocity, length;
    auto Key() const { return std::tie(track, measure, time, status, pitch, velocity, length); }
    friend bool operator<(const Head& a, const Head& b) { return a.Key() < b.Key(); }
    friend bool operator==(const Head& a, const Head& b) { return a.Key() == b.Key(); }
};
inline std::ostream& operator<<(std::ostream& out, const Head& h) {
    return out << "{t" << h.track << " " << h.measure << ":" << h.time << " 0x" << std::hex
               << h.status << std::dec << " p" << h.pitch << " v" << h.velocity << " len "
               << h.length << "}";
}

inline std::vector<Head> Heads() {
    std::vector<Head> heads;
    for (int t = 0; t < kTrackCount; ++t) {
        int n = 0;
        for (MeasureBlock* b = NextMeasure(ListHead(t)); b != nullptr; b = NextMeasure(b), ++n) {
            const std::uint8_t* d = b->Data();
            for (std::uint32_t o = 0; o < EventBytes(b); o += EventSize(d + o)) {
                const std::uint8_t* e = d + o;
                if (!IsLive(e) || !IsNoteStatus(e[2]) || (e[6] & kContinuedFromPrevious)) continue;
                // Pieces of a pending change carry Flag 1: count the live chain.
                std::int32_t length = e[8] | (e[9] << 8);
                bool more = (e[6] & kContinuesToNext) != 0;
                for (MeasureBlock* next = NextMeasure(b); more && next; next = NextMeasure(next)) {
                    const std::uint8_t* nd = next->Data();
                    const std::uint8_t* piece = nullptr;
                    for (std::uint32_t p = 0; p < EventBytes(next); p += EventSize(nd + p)) {
                        const std::uint8_t* c = nd + p;
                        if (IsLive(c) && c[2] == e[2] && c[3] == e[3] &&
                            (c[6] & kContinuedFromPrevious)) {
                            piece = c;
                            break;
                        }
                    }
                    if (!piece) break;
                    length += piece[8] | (piece[9] << 8);
                    more = (piece[6] & kContinuesToNext) != 0;
                }
                heads.push_back({t, n, EventTime(e), e[2], e[3], e[4], length});
            }
        }
    }
    std::sort(heads.begin(), heads.end());
    return heads;
}

}  // namespace velmora::testing
