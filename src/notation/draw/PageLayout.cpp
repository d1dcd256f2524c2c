#include "notation/draw/PageLayout.h"

#include <algorithm>

namespace velmora {
namespace {

// Staff height, gap and lower staff of a grand staff at size 2, and room below it for ledger
// lines and the stems of low notes.
constexpr int kGrandStaffHeight = 24 + 35 + 24;
constexpr int kRoomBelow = 40;
constexpr int kMaxBeats = 64;

int AccidentalCount(int key) {
    if (key >= 1 && key <= 7) return key;
    if (key >= 8 && key <= 14) return key - 7;
    return 0;
}

}  // namespace

PageGeometry A4Page() {
    return PageGeometry{};
}

PrintRange RangeToPrint(int first, int count, int songMeasures, int measuresPerSystem) {
    PrintRange r;
    r.First = std::max(0, first);
    if (count < 0) {
        r.First = std::max(0, first);
        r.Last = std::max(r.First, songMeasures);
    } else {
        r.Last = r.First + std::max(1, count) - 1;
    }
    int n = std::clamp(measuresPerSystem, 2, 4);
    int systems = (r.Last - r.First) / n + 1;
    r.Last = r.First + systems * n - 1;
    return r;
}

int SystemCount(const PrintRange& range, int measuresPerSystem) {
    int n = std::clamp(measuresPerSystem, 2, 4);
    return range.Last < range.First ? 0 : (range.Last - range.First) / n + 1;
}

int SystemStaffTop(int page, int k, const NotationSize& size) {
    int offset = (page <= 1 ? 20 : -50) + 140 * k;
    return size.Scaled(114 + offset);
}

int SystemsOnPage(int page, const NotationSize& size, const PageGeometry& geometry) {
    int k = 0;
    while (SystemStaffTop(page, k, size) + size.Scaled(kGrandStaffHeight + kRoomBelow) <=
           geometry.Height)
        ++k;
    return std::max(1, k);
}

int SignatureZone(int key, const NotationSize& size) {
    return size.Scaled(33 + 6 * AccidentalCount(key));
}

int SystemRightEnd(const PageGeometry& geometry) {
    return geometry.Width - 1;
}

std::vector<int> MeasureEdges(const std::vector<MeasureShape>& measures, const NotationSize& size,
                              const PageGeometry& geometry) {
    std::vector<int> edges;
    if (measures.empty()) return edges;
    // The signatures start at the printable offset; the first measure after them.
    int x0 = geometry.Left + size.Scaled(6) + SignatureZone(measures.front().KeySignature, size);
    int right = SystemRightEnd(geometry);
    std::vector<int> beats;
    int total = 0;
    for (const MeasureShape& m : measures) {
        // Damaged conductor values (no beat, absurd counts) are held to a sane number of beats.
        int b = m.ClocksPerBeat > 0 ? m.ClocksPerMeasure / m.ClocksPerBeat : 4;
        b = std::clamp(b, 1, kMaxBeats);
        beats.push_back(b);
        total += b;
    }
    int room = std::max(static_cast<int>(measures.size()), right - x0);
    int unit = room / total;
    edges.push_back(x0);
    int sum = 0;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        sum += beats[i];
        // Whole units per beat where the room allows, else each measure its share of the room.
        int x = unit >= 1 ? x0 + sum * unit
                          : x0 + static_cast<int>(static_cast<long long>(room) * sum / total);
        edges.push_back(std::max(edges.back() + 1, x));
    }
    edges.back() = std::max(edges[edges.size() - 2] + 1, right);
    return edges;
}

}  // namespace velmora
