/*
 * Works out where music falls on pages, by integer arithmetic and without drawing anything.
 * PlanSystems groups measures into lines by their natural widths, and MeasureEdges turns the
 * widths of one line into x positions. Vertical distances and signature room are given at size 2
 * and pass through NotationSize::Scaled. The functions keep no state.
 */
#include "notation/draw/PageLayout.h"

#include <algorithm>

namespace velmora {
namespace {

// Staff height, gap and lower staff of a grand staff at size 2, and room below it for ledger
// lines and the stems of low notes.
constexpr int kGrandStaffHeight = 24 + 35 + 24;
constexpr int kRoomBelow = 40;

// Keys 1 to 7 and 8 to 14 each stand for one to seven signs, so key 10 has 3; other values have
// none.
int AccidentalCount(int key) {
    if (key >= 1 && key <= 7) return key;
    if (key >= 8 && key <= 14) return key - 7;
    return 0;
}

}  // namespace

PageGeometry A4Page() {
    return PageGeometry{};
}

PageGeometry PageWithMargins(int pageWidth, int pageHeight, int left, int top, int width,
                             int height) {
    PageGeometry g;
    g.PageWidth = std::max(1, pageWidth);
    g.PageHeight = std::max(1, pageHeight);
    g.Left = std::max(left, kPageMargin);
    g.Top = std::max(top, kPageMargin);
    // The right edge is taken from the device's own left, not the widened one. On a page 595 wide,
    // left 10 and width 575 end at 585, cut to 552, so Width is 552 - 43 = 509.
    const int right = std::min(left + width, g.PageWidth - kPageMargin);
    const int bottom = std::min(top + height, g.PageHeight - kPageMargin);
    g.Width = std::max(1, right - g.Left);
    g.Height = std::max(1, bottom - g.Top);
    return g;
}

PrintRange RangeToPrint(int first, int count, int songMeasures) {
    PrintRange r;
    r.First = std::max(0, first);
    // A negative count means all measures from first on; a count of 0 is taken as 1.
    if (count < 0) {
        r.Last = std::max(r.First, songMeasures - 1);
    } else {
        r.Last = r.First + std::max(1, count) - 1;
    }
    return r;
}

std::vector<SystemPlan> PlanSystems(const PrintRange& range, const std::vector<int>& widths,
                                    const std::vector<int>& zones, int lineWidth, int perSystem) {
    std::vector<SystemPlan> systems;
    const int count = range.Last - range.First + 1;
    // A measure without an entry counts as 1 wide, and one without a zone needs no room, so short
    // lists are not read past their end.
    auto width = [&](int i) {
        return i < static_cast<int>(widths.size())
                   ? std::max(1, widths[static_cast<std::size_t>(i)])
                   : 1;
    };
    auto zone = [&](int i) {
        return i < static_cast<int>(zones.size()) ? std::max(0, zones[static_cast<std::size_t>(i)])
                                                  : 0;
    };
    int natural = 0;
    for (int i = 0; i < count;) {
        SystemPlan plan;
        plan.First = range.First + i;
        const int room = lineWidth - zone(i);
        // The first measure is taken without a test, so a system is never empty and the loop moves
        // on even when one measure is wider than the line.
        int used = width(i);
        int n = 1;
        if (perSystem >= 2) {
            n = std::min(perSystem, count - i);
            for (int k = 1; k < n; ++k) used += width(i + k);
        } else {
            while (i + n < count && used + width(i + n) <= room) used += width(i + n++);
        }
        plan.Count = n;
        natural = used;
        systems.push_back(plan);
        i += n;
        if (i >= count) {
            const int lastRoom = std::max(1, room);
            // Two thirds, tested without division: in a room of 450, a width of 300 is spread and
            // 299 is not.
            systems.back().Justified = perSystem >= 2 || natural * 3 >= lastRoom * 2;
        }
    }
    return systems;
}

int SystemStaffTop(int page, int k, const NotationSize& size) {
    int offset = (page <= 1 ? 20 : -50) + 140 * k;
    return size.Scaled(114 + offset);
}

int SystemsOnPage(int page, const NotationSize& size, const PageGeometry& geometry) {
    int k = 0;
    // At size 2 a system needs 83 + 40 = 123 points below its top line. In A4's 756 points, the
    // first page holds 4 systems and later ones 5.
    while (SystemStaffTop(page, k, size) + size.Scaled(kGrandStaffHeight + kRoomBelow) <=
           geometry.Height)
        ++k;
    return std::max(1, k);
}

int SignatureZone(int key, bool withMeter, const NotationSize& size) {
    return size.Scaled(26 + 6 * AccidentalCount(key) + (withMeter ? 7 : 0));
}

int SystemMeasuresLeft(int zone, const NotationSize& size) {
    // The signatures start at the staff's left end; the first measure after them.
    return size.Scaled(6) + zone;
}

int SystemRightEnd(const PageGeometry& geometry) {
    return geometry.Width - 1;
}

std::vector<int> MeasureEdges(const std::vector<int>& naturalWidths, int x0, int right,
                              bool justified) {
    std::vector<int> edges;
    if (naturalWidths.empty()) return edges;
    long long total = 0;
    for (int w : naturalWidths) total += std::max(1, w);
    // Leaves at least one unit for each measure, even when right lies before x0.
    const long long room =
        std::max<long long>(static_cast<long long>(naturalWidths.size()), right - x0);
    // Spread to the line when justified, squeezed into it when too wide.
    const long long target = justified || total > room ? room : total;
    edges.push_back(x0);
    long long sum = 0;
    for (int w : naturalWidths) {
        sum += std::max(1, w);
        // Each edge comes from the running sum, so rounding errors do not add up. Widths 100 and
        // 200 spread from 0 to 450 give edges 0, 150 and 450.
        const int x = x0 + static_cast<int>(target * sum / total);
        edges.push_back(std::max(edges.back() + 1, x));
    }
    // Puts the last edge exactly on right, unless that would leave the last measure without width.
    if (justified) edges.back() = std::max(edges[edges.size() - 2] + 1, right);
    return edges;
}

}  // namespace velmora
