/*
 * Measures how far the signs of a measure's columns stick out, turns that and the written onsets
 * into x places, and converts between x and clocks along those places. ColumnReaches merges both
 * staves into one left-to-right list, and SpaceMeasure walks it and stores the result in the
 * measure's Display. ClockAtX and XAtClock read the stored places through ColumnX, so spacing has
 * to run again after a layout changes the columns.
 */
#include "notation/draw/ColumnSpacing.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "notation/Transcription.h"
#include "notation/draw/NotationGlyphs.h"

namespace velmora {
namespace {

constexpr int kSixteenthClocks = 60;
// At this floor DurationSpace comes to exactly 1.6 - 2 x 0.8 = 0 spaces, so shorter, zero or
// negative times ask for no room and the logarithm never sees zero.
constexpr int kShortestSpaced = 15;
constexpr double kSixteenthSpaces = 1.6;
constexpr double kSpacesPerDoubling = 0.8;

// Reach of one glyph box around the column's x.
void Reach(ColumnReach& r, int x, const QRect& box) {
    if (box.isEmpty()) return;
    r.Left = std::max(r.Left, x - box.left());
    // QRect::right() is the last unit inside the box, hence the + 1 for the edge just past it.
    r.Right = std::max(r.Right, box.right() + 1 - x);
}

void DotsReach(ColumnReach& r, const NotationPainter& p, const ScoreItem& item, int x, int at,
               bool whole) {
    const int s = p.Size().StaffSpace;
    // Dots start from the column's x, not from a moved head; DotsRight adds the staff space
    // instead.
    const int dx = (whole ? s * 3 / 2 : s) + (item.DotsRight() ? s : 0);
    for (int k = 1; k <= item.Dots(); ++k)
        Reach(r, x, p.GlyphBox(glyph::kDot, at + dx + k * ((s + 1) / 2 + 1), 0));
}

// The reach of a note as DrawNote draws it, its column at x = 0.
void NoteReach(ColumnReach& r, const NotationPainter& p, const ScoreItem& note) {
    const NotationSize& size = p.Size();
    const int s = size.StaffSpace;
    const int v = glyph::GlyphValue(note.Value());
    const bool written = note.IsWrittenNote();
    int x = 0;
    if (written && v == 1) x -= size.Scaled(2);
    const int code = AccidentalGlyph(note.Accidental());
    // A written note tied from the left repeats no accidental, so none takes room. Heights are
    // passed as 0 here and below because only horizontal extents count.
    if (code != 0 && !(written && note.Has(kLTie)))
        Reach(r, 0, p.GlyphBox(code, x - (note.AccidentalColumn() + 2) * s / 2, 0));
    const int hx = x + (note.HeadRight() ? s : note.HeadLeft() ? -s : 0);
    const bool down = note.StemDown();
    const int head = !written ? glyph::kHeadWidthGlyph
                     : down   ? glyph::kHeadDown[v]
                              : glyph::kHeadUp[v];
    Reach(r, 0, p.GlyphBox(head, hx, 0));
    r.Right = std::max(r.Right, hx + p.HeadWidth() + 1);
    if (note.YPos > 11 || note.YPos <= 0) {
        const int lo = p.GlyphWidth(glyph::kLedger) / 4;
        Reach(r, 0, p.GlyphBox(glyph::kLedger, hx - lo - (down ? 0 : lo / 4), 0));
    }
    // A waiting note has only its head, accidental and ledger; flags and dots come with a written
    // value.
    if (!written) return;
    // Beamed notes carry no flags. A down stem stands at the head's left edge, an up stem at its
    // right.
    if (v >= 4 && !note.Has(kBeamed) && !note.Has(kStemless))
        Reach(r, 0, p.FlagsBox(v - 3, down, down ? hx : hx + p.HeadWidth(), 0));
    DotsReach(r, p, note, 0, x, v <= 1);
}

void RestReach(ColumnReach& r, const NotationPainter& p, const ScoreItem& rest) {
    const int v = glyph::GlyphValue(rest.Value());
    int x = 0;
    // The centred rest reaches about equally far to both sides of its column.
    if (v == 1 && rest.XPos == kMeasureRestColumn) x -= p.GlyphWidth(glyph::kRest[v]) / 2;
    Reach(r, 0, p.GlyphBox(glyph::kRest[v], x, 0));
    DotsReach(r, p, rest, 0, x, v <= 1);
}

}  // namespace

int DurationSpace(int clocks, const NotationSize& size) {
    const double d = std::max(clocks, kShortestSpaced);
    // With a staff space of 8, a quarter (240 clocks) gives 1.6 + 0.8 x 2 = 3.2 spaces, 25.6
    // units, rounded to 26.
    const double spaces = kSixteenthSpaces + kSpacesPerDoubling * std::log2(d / kSixteenthClocks);
    return std::max(0, static_cast<int>(std::lround(spaces * size.StaffSpace)));
}

std::vector<ColumnReach> ColumnReaches(const ScoreMeasure& m, const NotationPainter& p) {
    // The map keeps the columns sorted by position, which the onset pass below and SpaceMeasure
    // rely on.
    std::map<int, ColumnReach> columns;
    const int length = std::max<int>(1, m.ClocksPerMeasure);
    for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
        std::vector<StaffColumn> staffColumns = StaffColumns(m, staff);
        // The whole rest of an empty staff stands in the middle: its onset counts for nothing.
        if (staffColumns.size() == 1 && staffColumns.front().XPos == kMeasureRestColumn) continue;
        for (const StaffColumn& c : staffColumns) {
            auto [at, fresh] = columns.try_emplace(c.XPos, ColumnReach{c.XPos, c.Onset, 0, 0});
            // When the staves disagree about a shared column, the earlier onset counts.
            if (!fresh) at->second.Onset = std::min(at->second.Onset, c.Onset);
        }
    }
    for (const ScoreItem& it : m.Items) {
        if (!it.Live() || !(it.IsNote() || it.IsRest())) continue;
        // Columns that got no onset above take one from their position: column 64 of a 960-clock
        // measure gives 240. For columns already entered, this changes nothing.
        auto [at, fresh] =
            columns.try_emplace(it.XPos, ColumnReach{it.XPos, it.XPos * length / 256, 0, 0});
        if (it.IsNote()) {
            NoteReach(at->second, p, it);
        } else {
            RestReach(at->second, p, it);
        }
    }
    std::vector<ColumnReach> out;
    out.reserve(columns.size());
    for (const auto& [column, reach] : columns) out.push_back(reach);
    // Written onsets never run backwards across columns (a waiting note's onset is a guess).
    for (std::size_t k = 1; k < out.size(); ++k)
        out[k].Onset = std::max(out[k].Onset, out[k - 1].Onset);
    return out;
}

void SpaceMeasure(ScoreMeasure& m, const NotationPainter& p) {
    const NotationSize& size = p.Size();
    const int s = size.StaffSpace;
    // A third of a staff space, rounded up: 3 units for a staff space of 8.
    const int gap = (s + 2) / 3;
    const int length = std::max<int>(1, m.ClocksPerMeasure);
    std::vector<ColumnReach> reach = ColumnReaches(m, p);
    m.Display.Places.clear();
    if (reach.empty()) {
        m.Display.NaturalWidth = static_cast<std::int16_t>(s + DurationSpace(length, size));
        return;
    }
    // Leaves a staff space between the left barline and the first column's leftmost sign.
    int x = std::max(s, reach.front().Left + s);
    for (std::size_t k = 0; k < reach.size(); ++k) {
        const ColumnReach& c = reach[k];
        m.Display.Places.push_back({static_cast<std::uint8_t>(c.Column),
                                    static_cast<std::uint16_t>(c.Onset),
                                    static_cast<std::int16_t>(x)});
        const int next = k + 1 < reach.size() ? reach[k + 1].Onset : length;
        const int clear = k + 1 < reach.size() ? c.Right + gap + reach[k + 1].Left : c.Right + s;
        // The larger demand wins. With a staff space of 8, a quarter asks for 26 units; a right
        // reach of 10, the gap of 3 and a next left reach of 20 need 33, so the next column moves
        // 33. After the last column, x is the measure's width.
        x += std::max(DurationSpace(next - c.Onset, size), clear);
    }
    m.Display.NaturalWidth = static_cast<std::int16_t>(std::min(x, 32000));
}

void SpaceScore(ScoreList& score, const NotationPainter& painter) {
    for (int i = 0; i < score.Count(); ++i) SpaceMeasure(*score.ScoreMeasureAt(i), painter);
}

int ClockAtX(const ScoreView& view, const ScoreMeasure& m, int x) {
    const MeasureDisplay& d = m.Display;
    const int length = std::max<int>(1, m.ClocksPerMeasure);
    int x0 = d.Left;
    int t0 = 0;
    // Runs time evenly from the last column passed (x0, t0) to the next: from x 100 at clock 0 to
    // x 140 at clock 240, x 110 reads 60. Columns at the same x would divide by zero, so they
    // return t0.
    auto between = [&](int x1, int t1) {
        if (x1 <= x0) return t0;
        return t0 + static_cast<int>(static_cast<long long>(t1 - t0) * (x - x0) / (x1 - x0));
    };
    if (x <= d.Left) return 0;
    for (const ColumnPlace& p : d.Places) {
        const int px = ColumnX(view, m, p.Column);
        if (x < px) return std::clamp(between(px, p.Onset), 0, length - 1);
        x0 = px;
        t0 = p.Onset;
    }
    // Stops at length - 1, so a point on or past the right edge still belongs to this measure.
    return std::clamp(between(d.Left + d.Width, length), 0, length - 1);
}

int XAtClock(const ScoreView& view, const ScoreMeasure& m, int clock) {
    const MeasureDisplay& d = m.Display;
    const int length = std::max<int>(1, m.ClocksPerMeasure);
    // Unlike ClockAtX, the full length is allowed here and stands for the measure's end.
    clock = std::clamp(clock, 0, length);
    int x0 = d.Left;
    int t0 = 0;
    auto between = [&](int x1, int t1) {
        if (t1 <= t0) return x0;
        return x0 + static_cast<int>(static_cast<long long>(x1 - x0) * (clock - t0) / (t1 - t0));
    };
    for (const ColumnPlace& p : d.Places) {
        const int px = ColumnX(view, m, p.Column);
        // The strict comparison puts a clock equal to an onset on that column, and on the last one
        // when several share the onset.
        if (clock < p.Onset) return between(px, p.Onset);
        x0 = px;
        t0 = p.Onset;
    }
    return between(d.Left + d.Width, length);
}

}  // namespace velmora
