#pragma once
// The layout of a score on pages: systems (lines of music) of two, three or four measures, each a
// grand staff that begins with clefs, key and time signature, under a two-line header on the
// first page. Every unit is a point (1/72 inch) measured from the top-left corner of the
// printable area; the vertical geometry is that of the notation window moved down per system.
#include <vector>

#include "notation/draw/NotationSize.h"

namespace velmora {

// The printable area of a page, in points, and where it lies on the page.
struct PageGeometry {
    int PageWidth = 595;  // A4
    int PageHeight = 842;
    int Left = 18;  // printable offset from the page's left and top edges
    int Top = 18;
    int Width = 559;  // printable width and height
    int Height = 806;
};
PageGeometry A4Page();

// What the layout needs of a measure.
struct MeasureShape {
    int ClocksPerBeat = 240;
    int ClocksPerMeasure = 960;
    int KeySignature = 0;
};

// The measures to print, 0-based and inclusive. All of them: from 0 to the song's measure count
// (one measure past the song); otherwise count measures from first (count >= 1). The last
// system is always full, so the range grows to a whole number of systems.
struct PrintRange {
    int First = 0;
    int Last = 0;
};
PrintRange RangeToPrint(int first, int count, int songMeasures, int measuresPerSystem);
// Number of systems that print the range.
int SystemCount(const PrintRange& range, int measuresPerSystem);

// y of the upper staff's top line of system k of page p (1-based): 134 + 140k on the first page,
// 64 + 140k on later ones, at size 2.
int SystemStaffTop(int page, int k, const NotationSize& size);
// How many systems page p holds: those whose staves, with room for ledger lines, fit the page.
int SystemsOnPage(int page, const NotationSize& size, const PageGeometry& geometry);

// Room for the clefs and signatures before the first measure, by the first measure's key.
int SignatureZone(int key, const NotationSize& size);
// The staff lines' right end: the printable width less one.
int SystemRightEnd(const PageGeometry& geometry);
// The n + 1 measure edges of a system: x0 after the signature zone, then each measure as wide as
// its beats (ClocksPerMeasure div ClocksPerBeat) in whole units of the room left, the last edge
// on the right end. measures holds the system's n measures.
std::vector<int> MeasureEdges(const std::vector<MeasureShape>& measures, const NotationSize& size,
                              const PageGeometry& geometry);

}  // namespace velmora
