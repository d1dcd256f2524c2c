/*
 * Turns a laid-out score into painter calls. DrawScore draws the staff lines, the initial
 * signatures, then bar lines with key and meter changes, and last the items, which DrawItem hands
 * to a routine for their kind. Positions come from two mappings, ColumnX for a column of a measure
 * and StepY for a staff step, with y growing downward, so the measures' Display fields must be
 * filled in before drawing. The view and score are read, not changed. Two jobs are shared: a
 * beamed note's head comes from DrawNote while DrawBeam draws its stem to the beam, and a printed
 * tie across a line break is drawn as one arc on each line.
 */
#include "notation/draw/ScoreDrawing.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "notation/Transcription.h"
#include "notation/draw/ColumnSpacing.h"
#include "notation/draw/NotationGlyphs.h"

namespace velmora {
namespace {

// n / 2 with an exact half going away from zero.
int HalfAway(int n) {
    // Integer division cuts toward zero, so the negative side is negated, rounded and negated
    // back: 7 gives 4 and -7 gives -4. Steps above and below the reference line thus round
    // symmetrically.
    return n >= 0 ? (n + 1) / 2 : -((-n + 1) / 2);
}

// The digits of a number, most significant first (at most five).
int Digits(int number, int out[5]) {
    if (number < 0) number = -number;
    int count = 0;
    // The loop body runs before the test, so 0 still yields one digit. Digits come out lowest
    // first, and a number longer than five digits keeps its last five.
    do {
        out[count++] = number % 10;
        number /= 10;
    } while (number > 0 && count < 5);
    // Puts the digits into reading order: 12 was stored as 2, 1 and becomes 1, 2.
    for (int a = 0, b = count - 1; a < b; ++a, --b) std::swap(out[a], out[b]);
    return count;
}

// Adds up the same glyph widths by which DrawNumber advances, so a caller can centre a number
// before drawing it. Pass both functions the same codes, base and height, or the centring is off.
int NumberWidth(const NotationPainter& p, int number, const int* codes, int base, int height) {
    int digits[5];
    int n = Digits(number, digits);
    int width = 0;
    for (int k = 0; k < n; ++k)
        width += p.GlyphWidth(codes != nullptr ? codes[digits[k]] : base + digits[k], height);
    return width;
}

// Draws a number digit by digit; codes is a table of ten digit codes, or null for base + digit.
void DrawNumber(NotationPainter& p, int number, const int* codes, int base, int x, int y,
                int height) {
    int digits[5];
    int n = Digits(number, digits);
    for (int k = 0; k < n; ++k) {
        int code = codes != nullptr ? codes[digits[k]] : base + digits[k];
        p.Glyph(code, x, y, height);
        x += p.GlyphWidth(code, height);
    }
}

// Looks for another live note of the same staff and voice at the same XPos. The note itself is
// skipped by address, so it must be a reference into m.Items; a copy would find its original and
// count as accompanied.
bool AloneInColumn(const ScoreMeasure& m, const ScoreItem& note) {
    for (const ScoreItem& other : m.Items) {
        if (&other == &note || !other.Live() || !other.IsNote()) continue;
        if (other.InVoice(note.StaffIndex(), note.VoiceIndex()) && other.XPos == note.XPos)
            return false;
    }
    return true;
}

// Ledger lines of a head at x; wide ones for a whole note (value code 1 or 0).
void DrawLedgers(NotationPainter& p, const ScoreView& view, int staff, int step, int x, bool stemUp,
                 bool whole) {
    int lo = LedgerOffset(p);
    // The line starts left of the head by the ledger offset, and a quarter of that offset further
    // left when the stem goes up.
    int lx = x - lo - (stemUp ? lo / 4 : 0);
    // The staff lines are steps 2, 4, 6, 8 and 10, so the first ledger line above is step 12 and
    // the first below is step 0. Steps 1 and 11 touch the staff and need none. A head on step 13
    // gets a line at 12; one on -3 gets lines at 0 and -2.
    if (step > 11) {
        for (int st = 12; st <= step; st += 2) p.LedgerLine(lx, StepY(view, staff, st), whole);
    } else if (step <= 0) {
        for (int st = 0; st >= step; st -= 2) p.LedgerLine(lx, StepY(view, staff, st), whole);
    }
}

void DrawDots(NotationPainter& p, const ScoreView& view, int staff, const ScoreItem& item, int x,
              bool whole) {
    int dots = item.Dots();
    if (dots == 0) return;
    int s = view.Size.StaffSpace;
    // A whole note's or whole rest's dots start half a staff space further out, and DotsRight
    // moves them by one more space.
    int dx = (whole ? s * 3 / 2 : s) + (item.DotsRight() ? s : 0);
    // A DotOffset of 6 leaves the dots on the item's own step; smaller values lower them and
    // larger ones raise them.
    int y = StepY(view, staff, item.YPos + item.DotOffset() - 6);
    // With a staff space of 8 the dots lie 5 units apart, the first one 5 units beyond dx.
    for (int k = 1; k <= dots; ++k) p.Glyph(glyph::kDot, x + dx + k * ((s + 1) / 2 + 1), y);
}

void DrawAccidental(NotationPainter& p, const ScoreView& view, const ScoreItem& note, int x,
                    int y) {
    int code = AccidentalGlyph(note.Accidental());
    if (code == 0) return;
    // Accidental column 0 stands one staff space left of the note's column, and each further
    // column half a space more: with a space of 8, column 1 is 12 units away. The distance is
    // taken from the column, not from a displaced head.
    p.Glyph(code, x - (note.AccidentalColumn() + 2) * view.Size.StaffSpace / 2, y);
}

// Draws an imported note as a bare head with its accidental and ledger lines. The same glyph
// serves for all values, and no stem, flags, dots or tuplet number are drawn.
void DrawWaitingNote(NotationPainter& p, const ScoreView& view, const ScoreMeasure& m, int staff,
                     const ScoreItem& note) {
    int s = view.Size.StaffSpace;
    int x = ColumnX(view, m, note.XPos);
    int y = StepY(view, staff, note.YPos);
    int hx = x + (note.HeadRight() ? s : note.HeadLeft() ? -s : 0);
    DrawAccidental(p, view, note, x, y);
    p.Glyph(glyph::kHeadWidthGlyph, hx, y);
    DrawLedgers(p, view, staff, note.YPos, hx, !note.StemDown(), false);
}

void DrawNote(NotationPainter& p, const ScoreView& view, const ScoreMeasure& m, int staff,
              const ScoreItem& note) {
    int s = view.Size.StaffSpace;
    int v = glyph::GlyphValue(note.Value());
    int x = ColumnX(view, m, note.XPos);
    // The shift comes before anything is drawn, so the accidental, head, ledger lines and dots of
    // a value 1 note all move together.
    if (v == 1) x -= view.Size.Scaled(2);
    int y = StepY(view, staff, note.YPos);
    // A note tied from an earlier one shows no accidental of its own.
    if (!note.Has(kLTie)) DrawAccidental(p, view, note, x, y);

    // A displaced head sits one staff space beside its column. It gets neither the combined glyph
    // nor a stem here.
    bool displaced = note.HeadRight() || note.HeadLeft();
    int hx = x + (note.HeadRight() ? s : note.HeadLeft() ? -s : 0);
    bool down = note.StemDown();
    bool beamed = note.Has(kBeamed);
    bool stemless = note.Has(kStemless);
    // A length of 0 means the plain length of 7 steps, which is why 0 and 7 are treated alike
    // below.
    int length = note.StemLength();
    // A note alone in its column with its stem of plain length is one glyph with stem and flags.
    bool single = !beamed && !stemless && !displaced && (length == 0 || length == 7) &&
                  AloneInColumn(m, note);
    if (single) {
        p.Glyph(down ? glyph::kNoteDown[v] : glyph::kNoteUp[v], hx, y);
    } else {
        p.Glyph(down ? glyph::kHeadDown[v] : glyph::kHeadUp[v], hx, y);
        // A beamed note shows only its head (the beam draws its stem) unless its group holds long
        // values.
        bool ownStem = !stemless && !displaced && v >= 2 && (!beamed || note.Has(kGroupLong));
        if (ownStem) {
            int steps = length == 0 ? 7 : length;
            // An upward stem stands at the head's right edge, a downward one at its left.
            int sx = down ? hx : hx + HeadWidth(p);
            int ey = StepY(view, staff, down ? note.YPos - steps : note.YPos + steps);
            p.Line(sx, y, sx, ey, LineKind::Stem);
            // Flags begin at value 4: value 4 asks for one flag, value 5 for two. Beamed notes get
            // none, since the beam shows their value.
            if (v >= 4 && !beamed) p.Flags(v - 3, down, sx, ey);
        }
    }
    DrawDots(p, view, staff, note, x, v <= 1);
    DrawLedgers(p, view, staff, note.YPos, hx, !down, v <= 1);
    // A tuplet note outside a beam carries its own number; for beamed notes DrawBeam writes one
    // number for the group. With the stem down it goes two steps above the head, otherwise one
    // step past the stem's end, which for the plain length of 7 is step YPos + 8.
    if (note.TupletRatio != 0 && !beamed && !stemless && v >= 2) {
        int step = down ? note.YPos + 2 : note.YPos + (length == 0 ? 8 : length + 1);
        DrawNumber(p, note.TupletDenominator(), glyph::kTupletDigit, 0, x, StepY(view, staff, step),
                   0);
    }
}

void DrawRest(NotationPainter& p, const ScoreView& view, const ScoreMeasure& m, int staff,
              const ScoreItem& rest) {
    int v = glyph::GlyphValue(rest.Value());
    int x = ColumnX(view, m, rest.XPos);
    // The layout centres the whole rest of an empty measure on the measure's middle column: the
    // rest (and a ledger line under it) is centred there, not begun there.
    if (v == 1 && rest.XPos == kMeasureRestColumn) x -= p.GlyphWidth(glyph::kRest[v]) / 2;
    int y = StepY(view, staff, rest.YPos);
    if (v == 2 && !view.Printing) y -= 1;
    p.Glyph(glyph::kRest[v], x, y);
    // A whole or half rest outside the staff needs a line to hang from or sit on. For values 0 and
    // 1 that line is two steps above the rest's own step, so a whole rest at step 10 gets its line
    // at 12; a half rest has it on its own step.
    if (v <= 2 && (rest.YPos > 9 || rest.YPos < 2)) {
        int step = rest.YPos + (v <= 1 ? 2 : 0);
        p.Glyph(glyph::kLedger, x - LedgerOffset(p), StepY(view, staff, step));
    }
    DrawDots(p, view, staff, rest, x, v <= 1);
}

void DrawTie(NotationPainter& p, const ScoreView& view, const ScoreList& score, int i, int staff,
             const ScoreItem& tie) {
    const ScoreMeasure& m = *score.ScoreMeasureAt(i);
    int s = view.Size.StaffSpace;
    int x1 = ColumnX(view, m, tie.XPos) + HeadWidth(p);
    int x2;
    // A tie into the next measure ends at its note there if that measure is laid out on the same
    // line. Otherwise the arc runs out near the right end of the staff, and when printing
    // DrawTiesFromLineBefore draws the rest of it on the following line.
    if ((tie.RedFlags & kTieIntoNext) != 0) {
        const ScoreMeasure* next = score.ScoreMeasureAt(i + 1);
        bool sameLine =
            next != nullptr && next->Display.Width > 0 && next->Display.Line == m.Display.Line;
        x2 = sameLine ? ColumnX(view, *next, tie.EndX) : view.Right - view.Size.Scaled(3);
    } else {
        x2 = ColumnX(view, m, tie.EndX);
    }
    // Side and bulge must agree in sign, with positive meaning down. A Curve of -2 with a staff
    // space of 8 puts the ends 6 units below the heads' steps and bends the arc 4 units further
    // down.
    int side = tie.Curve < 0 ? 1 : -1;  // below the notes: down
    int end = side * (3 * s / 4);
    int y1 = StepY(view, staff, tie.YPos) + end;
    int y2 = StepY(view, staff, tie.EndY) + end;
    int bulge = -tie.Curve * s / 4;
    p.Tie(x1, y1, x2, y2, bulge);
}

// The ties that come into the first measure of a printed line from the line before: a short
// arc from the line's start to each tied-over head, bent as its tie is.
void DrawTiesFromLineBefore(NotationPainter& p, const ScoreView& view, const ScoreList& score,
                            int i) {
    const ScoreMeasure& m = *score.ScoreMeasureAt(i);
    const int s = view.Size.StaffSpace;
    for (const ScoreItem& note : m.Items) {
        if (!note.Live() || !note.IsWrittenNote() || !note.Has(kLTie)) continue;
        const int staff = note.StaffIndex();
        const int x2 = ColumnX(view, m, note.XPos) - 1;
        // The arc keeps a width of at least one staff space: when the head stands too near the
        // line's start, the arc begins further left than the measure's prefix would have it.
        const int x1 = std::min(x2 - s, m.Display.Left + m.Display.Prefix);
        const int side = TieDirection(m, note) ? 1 : -1;  // below the notes: down
        const int y = StepY(view, staff, note.YPos) + side * (3 * s / 4);
        p.Tie(x1, y, x2, y, side * s / 2);
    }
}

// The straight line on which the main beam lies. Secondary beams and stem ends are computed from
// it too, so they all share one slope.
struct BeamLine {
    int X0, Y0, X1, Y1;
    int At(int x) const {
        // Without this a beam of no width would divide by zero.
        if (X1 == X0) return Y0;
        double t = static_cast<double>(x - X0) / (X1 - X0);
        double y = Y0 + (Y1 - Y0) * t;
        // Rounds to the nearest unit, halves away from zero: on a line from (0, 10) to (4, 20), x
        // = 1 gives 12.5 and returns 13.
        return static_cast<int>(y >= 0 ? y + 0.5 : y - 0.5);
    }
};

// Draws a beam's segments, the stems of its notes and its tuplet number. Segment 0 is the main
// beam and fixes the line; the others take just their x range and level from the item and lie
// parallel to it.
void DrawBeam(NotationPainter& p, const ScoreView& view, const ScoreMeasure& m, int staff,
              const ScoreItem& beam) {
    if (beam.SegmentCount == 0) return;
    int s = view.Size.StaffSpace;
    int hw = HeadWidth(p);
    const BeamSegment& main = beam.Segments[0];
    // The ends lie where the outer stems stand: at the head's right edge for a stem up, at its
    // left for a stem down.
    BeamLine line{
        ColumnX(view, m, main.XPos) + ((main.SegmentFlags & kSegmentFirstDown) != 0 ? 0 : hw),
        StepY(view, staff, main.YPos),
        ColumnX(view, m, main.EndX) + ((main.SegmentFlags & kSegmentLastDown) != 0 ? 0 : hw),
        StepY(view, staff, main.EndY)};
    bool above = (beam.BeamFlags & kBeamStemsDown) == 0;  // the beam lies above the notes
    // The direction in y from the beam to its notes. Thickness and level offsets are multiplied by
    // it, so beams grow inward from the line on either side.
    int toward = above ? 1 : -1;
    int thickness = (s + 1) / 2;
    // The step from one beam level to the next, a beam's thickness plus a quarter space: with a
    // staff space of 8 that is 4 + 2 = 6, so level 3 lies 12 units in from the main beam.
    int distance = s / 4 + thickness;

    // Keeps the index inside the fixed segment array if the stored count is larger.
    int count = beam.SegmentCount > kMaxBeamSegments ? kMaxBeamSegments : beam.SegmentCount;
    for (int k = 0; k < count; ++k) {
        const BeamSegment& seg = beam.Segments[static_cast<std::size_t>(k)];
        int level = seg.BeamLevel() < 1 ? 1 : seg.BeamLevel();
        int offset = (level - 1) * distance * toward;
        bool firstUp = (seg.SegmentFlags & kSegmentFirstDown) == 0;
        bool lastUp = (seg.SegmentFlags & kSegmentLastDown) == 0;
        int x0 = ColumnX(view, m, seg.XPos) + (firstUp ? hw : 0);
        int x1;
        if (k == 0) {
            x0 = line.X0;
            x1 = line.X1;
        } else if (seg.Hook()) {
            x1 = seg.HookLeft() ? x0 - hw : x0 + hw;
            lastUp = firstUp;  // a hook hangs from one stem: both of its ends follow it
        } else {
            x1 = ColumnX(view, m, seg.EndX) + (lastUp ? hw : 0);
        }
        p.Beam(x0, line.At(x0) + offset, x1, line.At(x1) + offset, thickness * toward, firstUp,
               lastUp);
    }

    // The stems of the beamed notes reach the main beam.
    for (const ScoreItem& note : m.Items) {
        if (!note.Live() || !note.IsNote() || !note.InVoice(staff, beam.VoiceIndex())) continue;
        if (!note.Has(kBeamed) || note.Has(kStemless)) continue;
        // The voice may hold several beam groups in this measure; the column range picks out the
        // notes under this one.
        if (note.XPos < main.XPos || note.XPos > main.EndX) continue;
        int hx = ColumnX(view, m, note.XPos);
        int hy = StepY(view, staff, note.YPos);
        // Each note decides for itself which side the beam is on, so one beam can have stems from
        // both sides. The stem's x follows from the answer.
        bool beamAbove = line.At(hx + hw) < hy;
        int sx = beamAbove ? hx + hw : hx;
        // The stem ends half way into the main beam, so that no rounding of the beam line shows
        // a stem end beside it.
        int by = line.At(sx) + (beamAbove ? 1 : -1) * (thickness / 2);
        // Secondary beams lie on the far side of the main beam for a note whose stem runs against
        // the group, so its stem goes on through them. With a distance of 6, value 6 lengthens it
        // by 12.
        if (note.OppositeStem() && note.Value() > 4)
            by += (beamAbove ? -1 : 1) * (note.Value() - 4) * distance;
        p.Line(sx, hy, sx, by, LineKind::Stem);
    }

    // The low four bits of the flags hold the tuplet number; 0 means there is none.
    int denominator = beam.BeamFlags & 0x0F;
    if (denominator != 0) {
        int mx = (line.X0 + line.X1) / 2;
        int my = line.At(mx);
        int width = NumberWidth(p, denominator, glyph::kTupletDigit, 0, 0);
        // Half a staff space clear of the beam's outer edge: the digits stand on their baseline
        // and are a staff space and a half high. A beam below the notes has its outer edge on
        // its line (it is drawn upward, toward the notes).
        int y = above ? my - view.Size.Scaled(3) : my + view.Size.Scaled(3) + s * 3 / 2;
        DrawNumber(p, denominator, glyph::kTupletDigit, 0, mx - width / 2, y, 0);
    }
}

// Major key names indexed by key number: 0 has no signs, 1 to 7 have that many flats, and 8 to 14
// have one to seven sharps. The letters leave out the flat or sharp, which DrawKeyChange adds.
constexpr const char* kKeyLetters[15] = {"C", "F", "B", "E", "A", "D", "G", "C",
                                         "G", "D", "A", "E", "B", "F", "C"};

}  // namespace

int StaffTopLine(const ScoreView& view, int staff) {
    int upper = view.StaffTop;
    if (staff == kUpperStaff) return upper;
    // Any staff other than the upper one is placed as the lower: four spaces down past the upper
    // staff, then a gap of 35 scaled units.
    return upper + 4 * view.Size.StaffSpace + view.Size.Scaled(35);
}

int StaffBottomLine(const ScoreView& view, int staff) {
    return StaffTopLine(view, staff) + 4 * view.Size.StaffSpace;
}

int StaffReferenceY(const ScoreView& view, int staff) {
    return StaffBottomLine(view, staff) + view.Size.StaffSpace;
}

int StepY(const ScoreView& view, int staff, int step) {
    // Steps count upward while y grows downward, hence the subtraction. With a staff space of 7,
    // step 3 lies 11 units above the reference and step -3 lies 11 below.
    return StaffReferenceY(view, staff) - HalfAway(step * view.Size.StaffSpace);
}

int AccidentalGlyph(int sign) {
    switch (sign) {
        case kSharp:
            return glyph::kSharp;
        case kFlat:
            return glyph::kFlat;
        case kNatural:
            return glyph::kNatural;
        case kDoubleSharp:
            return glyph::kDoubleSharp;
        case kDoubleFlat:
            return glyph::kDoubleFlat;
        // DrawAccidental takes 0 as nothing to draw.
        default:
            return 0;
    }
}

int ColumnX(const ScoreView& view, const ScoreMeasure& measure, int column) {
    const MeasureDisplay& d = measure.Display;
    // An unspaced measure maps columns 0 to 256 evenly onto its inner width. Adding 128 rounds to
    // the nearest unit, and a measure narrower than its padding puts all its columns at one x.
    if (d.Places.empty() || d.NaturalWidth <= 0) {
        int pad = view.Size.Scaled(8);
        int inner = d.Width - 2 * pad;
        if (inner < 0) inner = 0;
        return d.Left + pad + (column * inner + 128) / 256;
    }
    // A measure holding nothing but a measure rest has its middle taken from the space after the
    // prefix. DrawRest then shifts a whole rest left by half its width to centre it there.
    if (d.Places.size() == 1 && d.Places.front().Column == kMeasureRestColumn &&
        column == kMeasureRestColumn)
        return d.Left + d.Prefix + (d.Width - d.Prefix) / 2;
    // The natural place of the column; a column without a place of its own lies between its
    // neighbours' (or the measure's edges) in proportion to its number.
    auto after = std::lower_bound(
        d.Places.begin(), d.Places.end(), column,
        [](const ColumnPlace& p, int c) { return static_cast<int>(p.Column) < c; });
    double natural;
    if (after != d.Places.end() && after->Column == column) {
        natural = after->X;
    } else {
        // Beyond the first or last place the measure's edges stand in: column 0 at x 0 and column
        // 256 at NaturalWidth. For example, between column 64 at 20 and column 128 at 50, column
        // 96 lands at 35.
        const int c0 = after == d.Places.begin() ? 0 : std::prev(after)->Column;
        const double x0 = after == d.Places.begin() ? 0.0 : std::prev(after)->X;
        const int c1 = after == d.Places.end() ? 256 : after->Column;
        const double x1 = after == d.Places.end() ? d.NaturalWidth : after->X;
        // Equal column numbers, as for column 257 after a place at 256, would divide by zero, so
        // the left neighbour's x is used.
        natural = c1 > c0 ? x0 + (x1 - x0) * (column - c0) / (c1 - c0) : x0;
    }
    // A wider measure spreads its columns and keeps the first one's distance from the bar line;
    // a narrower one is squeezed evenly.
    const double lead = d.Places.front().X;
    const int width = std::max(1, d.Width - d.Prefix);
    double x;
    // With a lead of 10 and a natural width of 100, a width of 190 moves natural place 55 to 10 +
    // 45 * 180 / 90 = 100, while the first column stays at 10. A width of 50 squeezes the same
    // place to 27.5. The second test keeps the divisor above zero.
    if (width >= d.NaturalWidth && d.NaturalWidth > lead) {
        x = lead + (natural - lead) * (width - lead) / (d.NaturalWidth - lead);
    } else {
        x = natural * width / d.NaturalWidth;
    }
    return d.Left + d.Prefix + static_cast<int>(std::lround(x));
}

int HeadWidth(const NotationPainter& painter) {
    return painter.HeadWidth();
}

int LedgerOffset(const NotationPainter& painter) {
    return painter.GlyphWidth(glyph::kLedger) / 4;
}

KeySignatureSigns KeySignatureLayout(int key) {
    // Places for the upper staff, where 0 is the top line and -1 the space above it.
    // DrawKeySignature shifts them for the lower staff.
    static constexpr int kSharpPlaces[7] = {0, 3, -1, 2, 5, 1, 4};
    static constexpr int kFlatPlaces[7] = {4, 1, 5, 2, 6, 3, 7};
    KeySignatureSigns signs;
    // Keys 1 to 7 are flats and 8 to 14 sharps, so key 9 gives two sharps at places 0 and 3. Key 0
    // and numbers out of range give an empty signature.
    if (key >= 1 && key <= 7) {
        signs.Count = key;
    } else if (key >= 8 && key <= 14) {
        signs.Count = key - 7;
        signs.Sharps = true;
    }
    for (int k = 0; k < signs.Count; ++k)
        signs.HalfSpaces[k] = signs.Sharps ? kSharpPlaces[k] : kFlatPlaces[k];
    return signs;
}

int CancelledSigns(int fromKey, int key) {
    const KeySignatureSigns from = KeySignatureLayout(fromKey);
    const KeySignatureSigns to = KeySignatureLayout(key);
    if (from.Count == 0 || fromKey == key) return 0;
    // From three sharps (key 10) to one (key 8) cancels 2 signs; from three sharps to two flats
    // (key 2) cancels all 3. Going to more signs of the same sort cancels none.
    if (to.Count == 0 || to.Sharps != from.Sharps) return from.Count;
    return std::max(0, from.Count - to.Count);
}

int ChangeRoom(int fromKey, int key, bool meterChanged, const NotationSize& size) {
    int room = 0;
    if (key != fromKey) {
        // Counts naturals and new signs at the same 6 unit pitch that DrawKeySignature uses;
        // change both together or the signs will not fit the room. Key 10 to key 8 takes 2 + 1 = 3
        // signs.
        const int signs = CancelledSigns(fromKey, key) + KeySignatureLayout(key).Count;
        room += size.Scaled(6) * signs + size.Scaled(4);
    }
    if (meterChanged) room += size.Scaled(14);
    return room;
}

int DrawKeySignature(NotationPainter& p, const ScoreView& view, int x, int key, int fromKey) {
    const NotationSize& size = view.Size;
    const int s = size.StaffSpace;
    const KeySignatureSigns from = KeySignatureLayout(fromKey);
    const KeySignatureSigns signs = KeySignatureLayout(key);
    const int cancelled = CancelledSigns(fromKey, key);
    // The cancelled signs are the last ones of the old key.
    const int firstCancelled = from.Count - cancelled;
    const int code = signs.Sharps ? glyph::kSharp : glyph::kFlat;
    for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
        // The lower staff's clef puts the same letters two steps lower, so the whole pattern moves
        // down by one staff space.
        const int top = StaffTopLine(view, staff) + (staff == kLowerStaff ? s : 0);
        int at = x;
        // The x position runs on into the next loop, so the new signs follow the naturals without
        // a gap.
        for (int k = firstCancelled; k < from.Count; ++k, at += size.Scaled(6))
            p.KeySignatureSign(glyph::kNatural, at, top + HalfAway(from.HalfSpaces[k] * s));
        for (int k = 0; k < signs.Count; ++k, at += size.Scaled(6))
            p.KeySignatureSign(code, at, top + HalfAway(signs.HalfSpaces[k] * s));
    }
    return x + (cancelled + signs.Count) * size.Scaled(6);
}

void DrawTimeSignature(NotationPainter& p, const ScoreView& view, int x, int top, int bottom) {
    const NotationSize& size = view.Size;
    int topWidth = NumberWidth(p, top, nullptr, glyph::kMeterDigit0, 0);
    int bottomWidth = NumberWidth(p, bottom, nullptr, glyph::kMeterDigit0, 0);
    // The narrower number is centred on the wider one, as the 8 under the 12 in 12/8.
    int wide = topWidth > bottomWidth ? topWidth : bottomWidth;
    for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
        int y = StepY(view, staff, kMiddleLine);
        DrawNumber(p, top, nullptr, glyph::kMeterDigit0, x + (wide - topWidth) / 2, y, 0);
        DrawNumber(p, bottom, nullptr, glyph::kMeterDigit0, x + (wide - bottomWidth) / 2,
                   y + size.Scaled(11), 0);
    }
}

void DrawInitialSignatures(NotationPainter& p, const ScoreView& view, int x,
                           const ScoreMeasure& measure, bool meter) {
    const NotationSize& size = view.Size;
    int clefX = x + size.Scaled(5);
    int clefHeight = (3 * size.FontHeight + 30) / 4;
    // Step 4 is the second line from the bottom and step 8 the second from the top, the lines that
    // a G clef and an F clef mark.
    p.Glyph(glyph::kUpperClef, clefX, StepY(view, kUpperStaff, 4), clefHeight);
    p.Glyph(glyph::kLowerClef, clefX, StepY(view, kLowerStaff, 8), clefHeight);
    int keyX = clefX + size.Scaled(19);
    // Passing the same key twice means nothing is cancelled, so just the signature itself is
    // drawn. The returned end places the time signature.
    int end = DrawKeySignature(p, view, keyX, measure.KeySignature, measure.KeySignature);
    if (meter)
        DrawTimeSignature(p, view, end + size.Scaled(2), measure.MeterTop, measure.MeterBottom);
}

void DrawSystemStart(NotationPainter& p, const ScoreView& view, int x, int measureNumber) {
    const NotationSize& size = view.Size;
    const int top = StaffTopLine(view, kUpperStaff);
    const int bottom = StaffBottomLine(view, kLowerStaff);
    p.Line(x, top, x, bottom, LineKind::Bar);
    const int height = bottom - top;
    // The brace is as tall as both staves together. Its width must be measured at that same
    // height, because it is set to the left of the bar line by its width and half a staff space.
    const int width = p.GlyphWidth(glyph::kBrace, height);
    p.Glyph(glyph::kBrace, x - width - size.StaffSpace / 2, bottom, height);
    if (measureNumber > 0) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setItalic(true);
        font.setPixelSize(size.Scaled(8));
        p.Text(QString::number(measureNumber), font, x, top - size.Scaled(10));
    }
}

void DrawRulerMeterChange(NotationPainter& p, const ScoreView& view, int x, int top, int bottom) {
    const NotationSize& size = view.Size;
    // Half the clef height used by DrawInitialSignatures, apart from rounding, so that both
    // numbers fit one above the other in the ruler.
    int height = (3 * size.FontHeight + 30) / 8;
    DrawNumber(p, top, nullptr, glyph::kMeterDigit0, x + size.Scaled(3), view.RulerY, height);
    DrawNumber(p, bottom, nullptr, glyph::kMeterDigit0, x + size.Scaled(3),
               view.RulerY + size.Scaled(7), height);
}

void DrawKeyChange(NotationPainter& p, const ScoreView& view, int x, int key) {
    // Keeps the index into the fifteen letters in range; an unknown key is shown as C.
    if (key < 0 || key > 14) key = 0;
    const NotationSize& size = view.Size;
    int lx = x - size.Scaled(2);
    int y = StaffTopLine(view, kUpperStaff) - size.Scaled(25);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(size.Scaled(10));
    QString letter = QString::fromLatin1(kKeyLetters[key]);
    p.Text(letter, font, lx, y);
    // Key 1 (F) and keys 8 to 12 (G to B) are named by a plain letter. Keys 2 to 7 need a flat and
    // keys 13 and 14 a sharp.
    int sign = key >= 2 && key <= 7 ? glyph::kFlat : key >= 13 ? glyph::kSharp : 0;
    if (sign != 0) {
        // Measured with the same font as the letter, so the sign stands just clear of it whatever
        // the letter's width.
        int letterWidth = QFontMetrics(font).horizontalAdvance(letter);
        p.KeySignatureSign(sign, lx + letterWidth + size.Scaled(2), y - size.Scaled(2),
                           size.Scaled(15));
    }
}

void DrawItem(NotationPainter& p, const ScoreView& view, const ScoreList& score, int i, int staff,
              const ScoreItem& item) {
    const ScoreMeasure* m = score.ScoreMeasureAt(i);
    // DrawScore offers each item once for each staff; the staff test lets it through on its own
    // staff alone, so it is not drawn twice.
    if (m == nullptr || item.Deleted() || item.StaffIndex() != staff) return;
    switch (item.Kind()) {
        case kItemTie:
            DrawTie(p, view, score, i, staff, item);
            break;
        case kItemBeam:
            DrawBeam(p, view, *m, staff, item);
            break;
        case kItemRest:
            DrawRest(p, view, *m, staff, item);
            break;
        case kItemNote:
            DrawNote(p, view, *m, staff, item);
            break;
        case kItemImportedNote:
            DrawWaitingNote(p, view, *m, staff, item);
            break;
        default:
            break;
    }
}

void DrawScore(NotationPainter& p, const ScoreView& view, const ScoreList& score) {
    int s = view.Size.StaffSpace;
    int start = view.ShowInitialSignatures ? view.SignatureLeft : view.StaffLeft;
    // Limits the range to measures that exist, since LastMeasure may be far past the end. For an
    // empty score last is -1: the staff lines are still drawn, but the loops over measures do not
    // run and no measure is dereferenced.
    const int first = std::max(0, view.FirstMeasure);
    const int last = std::min(score.Count() - 1, view.LastMeasure);
    for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
        int top = StaffTopLine(view, staff);
        for (int k = 0; k < 5; ++k)
            p.Line(start, top + k * s, view.Right, top + k * s, LineKind::Staff);
    }
    if (view.ShowInitialSignatures && first <= last) {
        DrawInitialSignatures(p, view, view.SignatureLeft, *score.ScoreMeasureAt(first),
                              view.MeterAtStart);
    }
    int upper = StaffTopLine(view, kUpperStaff);
    int lower = StaffBottomLine(view, kLowerStaff);
    for (int i = first; i <= last; ++i) {
        const ScoreMeasure& m = *score.ScoreMeasureAt(i);
        // A measure without a width has not been given a place, so neither its bar line nor,
        // further down, its items are drawn.
        if (m.Display.Width <= 0) continue;
        if (!view.Printing || i > first)
            p.Line(m.Display.Left, upper, m.Display.Left, lower, LineKind::Bar);
        // Measure 0 has nothing before it, so this pointer is used only where i is above 0: the
        // meter test checks i first, and the printing branch needs i > first.
        const ScoreMeasure* before = score.ScoreMeasureAt(i - 1);
        bool meterChanged =
            i > 0 && (m.MeterTop != before->MeterTop || m.MeterBottom != before->MeterBottom);
        if (!view.Printing && view.RulerY >= 0 && meterChanged) {
            DrawRulerMeterChange(p, view, m.Display.Left, m.MeterTop, m.MeterBottom);
        }
        if (view.Printing && i > first) {
            // A change within the line stands at its measure's start, in the room left for it.
            int x = m.Display.Left + view.Size.Scaled(3);
            if (m.KeySignature != before->KeySignature) {
                if (view.KeySignatureDisplay != 0)
                    DrawKeyChange(p, view, m.Display.Left, m.KeySignature);
                // The key signs come first and move x along, so a meter change in the same measure
                // stands after them, or at the start when the key stays.
                x = DrawKeySignature(p, view, x, m.KeySignature, before->KeySignature) +
                    view.Size.Scaled(2);
            }
            if (meterChanged) DrawTimeSignature(p, view, x, m.MeterTop, m.MeterBottom);
        }
    }
    if (view.Printing) {
        const int bar = view.LastBar >= 0 ? view.LastBar : view.Right;
        if (view.FinalBar) {
            // The closing double bar: a thin line, then a thick one ending on the staff's end.
            const int thin = bar - s;
            p.Line(thin, upper, thin, lower, LineKind::Bar);
            p.Line(bar, upper, bar, lower, LineKind::ThickBar);
        } else {
            p.Line(bar, upper, bar, lower, LineKind::Bar);
        }
    }
    // A second pass, after all bar lines, signatures and changes, so that notes, beams and ties
    // are painted over them.
    for (int i = first; i <= last; ++i) {
        const ScoreMeasure& m = *score.ScoreMeasureAt(i);
        if (m.Display.Width <= 0) continue;
        for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
            for (const ScoreItem& item : m.Items) DrawItem(p, view, score, i, staff, item);
        }
    }
    // Only the first measure shown can take in ties from the line before, and on screen there is
    // no such break to bridge.
    if (view.Printing && first <= last) DrawTiesFromLineBefore(p, view, score, first);
}

}  // namespace velmora
