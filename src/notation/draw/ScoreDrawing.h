#pragma once
// Drawing of a laid-out score: the two staves, bar lines, the initial clefs, key and time
// signatures, and every item of every shown measure. Each measure's place comes from its display
// fields (Left, Width), which the window or the page layout sets before drawing.
#include "notation/Score.h"
#include "notation/draw/NotationPainter.h"
#include "notation/draw/NotationSize.h"

namespace velmora {

// Where the score lies, in the units of the notation geometry.
struct ScoreView {
    NotationSize Size = kNotationSizes[kScreenNotationSize];
    int StaffTop = 114;      // y of the upper staff's top line
    int StaffLeft = 25;      // where the staff lines begin without the initial signatures
    int SignatureLeft = 13;  // with them: where the short staff lines begin
    int Right = 640;         // where the staff lines end
    bool ShowInitialSignatures = false;
    bool Printing = false;  // print rules: closing bar line, no bar line before the first measure
    int KeySignatureDisplay = 1;  // key changes on a page: their signs, and with 1 or 2 the letter
    int RulerY = -1;              // window: baseline of meter changes in the ruler (-1: no ruler)
    // The measures drawn (a printed system); the initial signatures are those of the first.
    int FirstMeasure = 0;
    int LastMeasure = 1 << 30;
    bool MeterAtStart = true;  // the initial signatures include the time signature
    bool FinalBar = false;     // the system ends the piece: a thin and a thick bar line
    int LastBar = -1;          // printing: x of the line's last bar line (-1: at Right)
};

// Vertical geometry of the grand staff.
int StaffTopLine(const ScoreView& view, int staff);
int StaffBottomLine(const ScoreView& view, int staff);
// The staff's reference y: step 0, one staff space below its bottom line.
int StaffReferenceY(const ScoreView& view, int staff);

// y of a staff step: reference y - (step x staff space) / 2, halves going away from zero.
int StepY(const ScoreView& view, int staff, int step);
// x of a column of a measure. A spaced measure (see ColumnSpacing) puts it at its natural place,
// spread over the measure's width; otherwise left + 8 + column x (width - 16) / 256, to the
// nearest unit.
int ColumnX(const ScoreView& view, const ScoreMeasure& measure, int column);
// The notation font's code of an accidental sign (0 for none).
int AccidentalGlyph(int sign);
// Head width (width of the stem-down head glyph - 1) and ledger offset (ledger glyph width / 4).
int HeadWidth(const NotationPainter& painter);
int LedgerOffset(const NotationPainter& painter);

// Half staff spaces below the upper staff's top line of the key signature's accidentals, in
// the order they are written; the count of accidentals (0-7) and whether they are sharps.
struct KeySignatureSigns {
    int Count = 0;
    bool Sharps = false;
    int HalfSpaces[7] = {};
};
KeySignatureSigns KeySignatureLayout(int key);

// Staves, bar lines, optional initial signatures and every item of every measure with a width.
void DrawScore(NotationPainter& painter, const ScoreView& view, const ScoreList& score);
// One item of a staff of measure i (items of the other staff and deleted items draw nothing).
void DrawItem(NotationPainter& painter, const ScoreView& view, const ScoreList& score, int i,
              int staff, const ScoreItem& item);
// The clefs, key signature and (with meter) time signature at the start of the staves,
// beginning at x.
void DrawInitialSignatures(NotationPainter& painter, const ScoreView& view, int x,
                           const ScoreMeasure& measure, bool meter = true);
// A meter change in the window's ruler at a measure's left edge x.
void DrawRulerMeterChange(NotationPainter& painter, const ScoreView& view, int x, int top,
                          int bottom);
// The signs of a key change from fromKey to key on both staves from x: naturals for the signs
// the new key no longer has (all of them when it changes between sharps and flats), then the
// new key's. Returns where they end.
int DrawKeySignature(NotationPainter& painter, const ScoreView& view, int x, int key, int fromKey);
// How many of fromKey's signs a change to key cancels with naturals.
int CancelledSigns(int fromKey, int key);
// Room for a key change (its naturals and signs) and for a meter change, at the start of a
// measure or at the end of a line.
int ChangeRoom(int fromKey, int key, bool meterChanged, const NotationSize& size);
// A time signature on both staves from x.
void DrawTimeSignature(NotationPainter& painter, const ScoreView& view, int x, int top, int bottom);
// The start of a printed system at the staves' left end x: the brace and the bar line that join
// the staves, and the number of its first measure above the upper staff (0: none).
void DrawSystemStart(NotationPainter& painter, const ScoreView& view, int x, int measureNumber);
// A key change marked by the key's letter (and flat or sharp) above the upper staff at x.
void DrawKeyChange(NotationPainter& painter, const ScoreView& view, int x, int key);

}  // namespace velmora
