#pragma once
// The layout of a score on pages: systems (lines of music) of as many measures as their content
// lets fit, each a grand staff that begins with clefs and key (and the time signature at the
// start and where it changes), under a header on the first page. Every unit is a point (1/72
// inch) measured from the top-left corner of the printable area; the vertical geometry is that of
// the notation window moved down per system.
#include <vector>

#include "notation/draw/NotationSize.h"

namespace velmora {

// The printable area of a page, in points, and where it lies on the page. The margins are at
// least 15 mm (43 points) on every side.
inline constexpr int kPageMargin = 43;
struct PageGeometry {
    int PageWidth = 595;  // A4
    int PageHeight = 842;
    int Left = kPageMargin;  // printable offset from the page's left and top edges
    int Top = kPageMargin;
    int Width = 595 - 2 * kPageMargin;  // printable width and height
    int Height = 842 - 2 * kPageMargin;
};
PageGeometry A4Page();
// The printable area of a device's page, narrowed where its margins are under 15 mm.
PageGeometry PageWithMargins(int pageWidth, int pageHeight, int left, int top, int width,
                             int height);

// The measures to print, 0-based and inclusive: all of the song's (at least one), or count
// measures from first (count >= 1); exactly those, never padded to fill a system.
struct PrintRange {
    int First = 0;
    int Last = 0;
};
PrintRange RangeToPrint(int first, int count, int songMeasures);

// One line of music: its first measure, how many it holds, and whether its measures are spread
// to the full width (the last system keeps its natural width when that fills less than two
// thirds of the line).
struct SystemPlan {
    int First = 0;
    int Count = 1;
    bool Justified = true;
};
// The systems of the range's measures from their natural widths (widths[i] for measure
// range.First + i) and the room each needs before it when it begins a line (zones[i]); lines of
// lineWidth. perSystem 2-4 fixes the count of measures per system (the last may hold fewer);
// 0 fits as many as the content lets, at least one.
std::vector<SystemPlan> PlanSystems(const PrintRange& range, const std::vector<int>& widths,
                                    const std::vector<int>& zones, int lineWidth, int perSystem);

// y of the upper staff's top line of system k of page p (1-based): 134 + 140k on the first page,
// 64 + 140k on later ones, at size 2.
int SystemStaffTop(int page, int k, const NotationSize& size);
// How many systems page p holds: those whose staves, with room for ledger lines, fit the page.
int SystemsOnPage(int page, const NotationSize& size, const PageGeometry& geometry);

// Room for the clefs and key signature before the first measure of a system, by that measure's
// key, with the time signature when it is shown there.
int SignatureZone(int key, bool withMeter, const NotationSize& size);
// Where the first measure of a system begins: after the staff's left end and the signatures.
int SystemMeasuresLeft(int zone, const NotationSize& size);
// The staff lines' right end: the printable width less one.
int SystemRightEnd(const PageGeometry& geometry);
// The n + 1 measure edges of a system from x0: each measure its natural width, spread in
// proportion to it up to right when justified; the last edge on right when justified, else where
// the natural widths end (never past right: measures too wide for the line are squeezed).
std::vector<int> MeasureEdges(const std::vector<int>& naturalWidths, int x0, int right,
                              bool justified);

}  // namespace velmora
