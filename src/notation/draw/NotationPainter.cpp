/*
 * Draws glyphs, lines, beams, ties and text through a QPainter and can record the calls in a log.
 * A drawing method writes its log entry first, in the caller's whole units, so the log does not
 * depend on a painter being there. Glyph codes are then mapped to a code point with offsets in
 * fractions of the font height. The box methods apply the same offsets, so they agree with what is
 * drawn. Up stems, their flags and beam ends share UpStemShift, which brings them together at the
 * head's right edge.
 */
#include "notation/draw/NotationPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "notation/draw/GlyphMap.h"
#include "notation/draw/NotationFont.h"
#include "notation/draw/NotationGlyphs.h"

namespace velmora {
namespace {

// Line thickness in staff spaces, from the music font's engraving defaults.
double Thickness(LineKind kind) {
    switch (kind) {
        case LineKind::Staff:
            return 0.13;
        case LineKind::Ledger:
            return 0.16;
        case LineKind::Stem:
            return 0.12;
        case LineKind::Bar:
            return 0.16;
        case LineKind::ThickBar:
            return 0.5;
    }
    return 0.13;
}

}  // namespace

NotationPainter::NotationPainter(QPainter* painter, const NotationSize& size, bool printing,
                                 std::vector<DrawCall>* log)
    : painter_(painter), size_(size), printing_(printing), log_(log) {}

void NotationPainter::DrawCodepoint(char16_t codepoint, double x, double y, int height) {
    if (painter_ == nullptr) return;
    QString text(QChar(static_cast<ushort>(codepoint)));
    // A copy, so the hinting set below reaches neither the cached font nor the widths measured
    // with it.
    QFont font = NotationFont(height);
    // On the screen the glyphs' thin parts (stems, ledger lines) are hinted to whole pixels:
    // unhinted they fall between pixels and all but vanish.
    if (!printing_) font.setHintingPreference(QFont::PreferFullHinting);
    // Outlines are filled with the pen's colour, which is also what drawText uses, so both ways
    // give the same colour.
    if (outlines_) {
        QPainterPath path;
        path.addText(QPointF(x, y), font, text);
        painter_->fillPath(path, painter_->pen().color());
    } else {
        painter_->setFont(font);
        painter_->drawText(QPointF(x, y), text);
    }
}

// The log keeps the position as given, before the map's offsets. A code without a mapping is still
// logged, but nothing is drawn for it.
void NotationPainter::Glyph(int code, int x, int y, int height) {
    if (height <= 0) height = size_.FontHeight;
    if (log_ != nullptr) log_->push_back({DrawCall::Kind::Glyph, code, x, y, 0, 0, height, {}});
    const GlyphMapping* m = MapGlyph(code);
    if (m == nullptr) return;
    DrawCodepoint(m->Codepoint, x + m->DxEm * height, y + m->DyEm * height, height);
}

// Only the sideways offset is left out; DyEm still applies, so the sign sits at the height Glyph
// would give it.
void NotationPainter::KeySignatureSign(int code, int x, int y, int height) {
    if (height <= 0) height = size_.FontHeight;
    if (log_ != nullptr) log_->push_back({DrawCall::Kind::Glyph, code, x, y, 0, 0, height, {}});
    const GlyphMapping* m = MapGlyph(code);
    if (m == nullptr) return;
    DrawCodepoint(m->Codepoint, x, y + m->DyEm * height, height);
}

void NotationPainter::LedgerLine(int x, int y, bool wide) {
    if (log_ != nullptr)
        log_->push_back({DrawCall::Kind::Glyph, glyph::kLedger, x, y, 0, 0, size_.FontHeight, {}});
    // Both ledger codes must have an entry in the glyph map, since the result is used directly.
    // The log above shows the plain code for either width.
    const GlyphMapping* m = MapGlyph(wide ? glyph::kLedgerWide : glyph::kLedger);
    int h = size_.FontHeight;
    DrawCodepoint(m->Codepoint, x + m->DxEm * h, y + m->DyEm * h, h);
}

// The log and the drawing differ here: the log lists separate stacked flags in the notation's own
// codes, while the painter gets a single glyph for the whole stack.
void NotationPainter::Flags(int flagCount, bool stemDown, int x, int y) {
    if (flagCount < 1) return;
    if (log_ != nullptr) {
        if (flagCount == 1) {
            log_->push_back({DrawCall::Kind::Glyph,
                             stemDown ? glyph::kFlag8thDown : glyph::kFlag8thUp,
                             x,
                             y,
                             0,
                             0,
                             size_.FontHeight,
                             {}});
        } else {
            // The entries step from the stem's end toward the head. Four flags on a down stem
            // ending at y 100 give, at size 2, entries at 100, 95 and 90.
            for (int i = 0; i < flagCount - 1; ++i) {
                int dy = stemDown ? -i * size_.FlagOffset : i * size_.FlagOffset;
                log_->push_back({DrawCall::Kind::Glyph,
                                 stemDown ? glyph::kFlagDown : glyph::kFlagUp,
                                 x,
                                 y + dy,
                                 0,
                                 0,
                                 size_.FontHeight,
                                 {}});
            }
        }
    }
    // The music font has one glyph for each stack of flags, which begins at the stem's left edge:
    // x itself for a stem down, inside the head's right edge for a stem up (see Line).
    const GlyphMapping* m = MapGlyph(stemDown ? glyph::kFlag8thDown : glyph::kFlag8thUp);
    int h = size_.FontHeight;
    // Line puts an up stem's right edge at x + UpStemShift, so its left edge lies one stem
    // thickness before that: 0.12 * 6 = 0.72 units at size 2.
    double stemLeft = stemDown ? 0 : UpStemShift() - Thickness(LineKind::Stem) * size_.StaffSpace;
    DrawCodepoint(FlagCodepoint(flagCount, stemDown), x + stemLeft + m->DxEm * h, y + m->DyEm * h,
                  h);
}

// Measured with the unhinted font whether printing or not, so the layout does not change between
// screen and page. The map's offsets are not part of the width.
int NotationPainter::GlyphWidth(int code, int height) const {
    if (height <= 0) height = size_.FontHeight;
    const GlyphMapping* m = MapGlyph(code);
    if (m == nullptr || !NotationFontAvailable()) return 0;
    QFontMetricsF metrics(NotationFont(height));
    return static_cast<int>(metrics.horizontalAdvance(QChar(static_cast<ushort>(m->Codepoint))));
}

// The box is relative to the glyph's origin on the baseline, and callers move it into place. An
// empty box is remembered too, so the font has to be set up before the first measurement.
QRectF NotationPainter::Ink(char16_t codepoint, int height) const {
    auto key = std::make_pair(codepoint, height);
    auto at = inks_.find(key);
    if (at != inks_.end()) return at->second;
    QRectF ink;
    if (NotationFontAvailable())
        ink =
            QFontMetricsF(NotationFont(height)).boundingRect(QChar(static_cast<ushort>(codepoint)));
    inks_.emplace(key, ink);
    return ink;
}

QRect NotationPainter::GlyphBox(int code, int x, int y, int height) const {
    if (height <= 0) height = size_.FontHeight;
    const GlyphMapping* m = MapGlyph(code);
    if (m == nullptr) return {};
    QRectF ink = Ink(m->Codepoint, height);
    if (ink.isEmpty()) return {};
    // Rounds outward, so the box covers all of the ink: a span from 3.2 to 7.6 becomes 3 to 8.
    return ink.translated(x + m->DxEm * height, y + m->DyEm * height).toAlignedRect();
}

// Repeats the placement in Flags; a change to one has to be made in the other, or the box no
// longer lies over the drawn flags.
QRect NotationPainter::FlagsBox(int flagCount, bool stemDown, int x, int y) const {
    if (flagCount < 1) return {};
    const GlyphMapping* m = MapGlyph(stemDown ? glyph::kFlag8thDown : glyph::kFlag8thUp);
    const int h = size_.FontHeight;
    double stemLeft = stemDown ? 0 : UpStemShift() - Thickness(LineKind::Stem) * size_.StaffSpace;
    QRectF ink = Ink(FlagCodepoint(flagCount, stemDown), h);
    if (ink.isEmpty()) return {};
    return ink.translated(x + stemLeft + m->DxEm * h, y + m->DyEm * h).toAlignedRect();
}

int NotationPainter::HeadWidth() const {
    // An advance of 7.8 is truncated to 7 and gives a head width of 6. Without a font the result
    // is -1, and the staff space stands in.
    int w = GlyphWidth(glyph::kHeadWidthGlyph) - 1;
    return w > 0 ? w : size_.StaffSpace;
}

double NotationPainter::UpStemShift() const {
    // Negative means not computed yet. Zero is stored first, so it remains the answer when the
    // font is missing or the head is no wider than HeadWidth. The value holds for the painter's
    // life because the size does not change.
    if (upStemShift_ < 0) {
        upStemShift_ = 0;
        const GlyphMapping* m = MapGlyph(glyph::kHeadWidthGlyph);
        if (m != nullptr && NotationFontAvailable()) {
            QFontMetricsF metrics(NotationFont(size_.FontHeight));
            // The untruncated advance: 7.8 against a HeadWidth of 6 gives a shift of 1.8.
            double ink = metrics.horizontalAdvance(QChar(static_cast<ushort>(m->Codepoint)));
            if (ink > HeadWidth()) upStemShift_ = ink - HeadWidth();
        }
    }
    return upStemShift_;
}

void NotationPainter::Line(int x1, int y1, int x2, int y2, LineKind kind) {
    if (log_ != nullptr) log_->push_back({DrawCall::Kind::Line, 0, x1, y1, x2, y2, 0, {}});
    if (painter_ == nullptr) return;
    // The new pen keeps the current colour, because it stays set on the painter and later glyphs,
    // beams and ties read their colour from it.
    QPen pen(painter_->pen().color());
    // At size 2 a stem comes to 0.72, which the screen rounds up to 1, and a thick bar to 3. A
    // printed page keeps the fraction.
    double thickness = Thickness(kind) * size_.StaffSpace;
    // A screen line is at least one pixel wide and lies on whole pixels, else it is drawn as a
    // faint grey between two columns or rows.
    if (!printing_) thickness = std::max(1.0, std::round(thickness));
    pen.setWidthF(thickness);
    // A flat cap ends the line exactly at its end points; Qt's default square cap would add half
    // the thickness at each end.
    pen.setCapStyle(Qt::FlatCap);
    painter_->setPen(pen);
    // The pen is centred on its path, so moving by half the thickness puts one edge on x. Staff,
    // ledger and plain bar lines stay centred.
    double dx = 0;
    if (kind == LineKind::Stem) {
        // Up: its right edge on the head's right edge; down: its left edge on the head's left.
        dx = y2 < y1 ? UpStemShift() - thickness / 2 : thickness / 2;
    } else if (kind == LineKind::ThickBar) {
        dx = -thickness / 2;
    }
    QPointF a(x1 + dx, y1);
    QPointF b(x2 + dx, y2);
    // A one-pixel line fills a single column or row only when its centre is at a half: 11.3
    // becomes 11.5. The second point copies the first, so the line stays straight, and slanted
    // lines are left alone.
    if (!printing_ && thickness == 1.0) {
        if (x1 == x2) {
            a.setX(std::floor(a.x()) + 0.5);
            b.setX(a.x());
        }
        if (y1 == y2) {
            a.setY(std::floor(a.y()) + 0.5);
            b.setY(a.y());
        }
    }
    painter_->drawLine(a, b);
}

void NotationPainter::Beam(int x1, int y1, int x2, int y2, int thickness, bool upStemAtStart,
                           bool upStemAtEnd) {
    if (log_ != nullptr) log_->push_back({DrawCall::Kind::Beam, 0, x1, y1, x2, y2, thickness, {}});
    if (painter_ == nullptr) return;
    double ax = x1 + (upStemAtStart ? UpStemShift() : 0);
    double bx = x2 + (upStemAtEnd ? UpStemShift() : 0);
    QPolygonF shape;
    // The ends are vertical whatever the slope, so they line up with the stems, and thickness is
    // measured along y. A negative thickness puts the second edge above the first.
    shape << QPointF(ax, y1) << QPointF(bx, y2) << QPointF(bx, y2 + thickness)
          << QPointF(ax, y1 + thickness);
    QPainterPath path;
    path.addPolygon(shape);
    path.closeSubpath();
    painter_->fillPath(path, painter_->pen().color());
}

void NotationPainter::Tie(int x1, int y1, int x2, int y2, int bulge) {
    if (log_ != nullptr) log_->push_back({DrawCall::Kind::Tie, 0, x1, y1, x2, y2, bulge, {}});
    if (painter_ == nullptr) return;
    // Two arcs meeting at the middle: a crescent thin at the ends and thickest in the middle.
    double mx = (x1 + x2) / 2.0;
    double my = (y1 + y2) / 2.0;
    // The inner arc rises three quarters as far as the outer one, so a bulge of 8 peaks at 8 and 6
    // and leaves the crescent 2 units thick in the middle.
    double inner = bulge * 0.75;
    double dx = (x2 - x1) / 4.0;
    QPainterPath path(QPointF(x1, y1));
    // The outer arc runs from left to right and the inner one back again, which closes the shape
    // for filling. The control points beside the middle share its height, so the two halves join
    // without a corner.
    path.cubicTo(QPointF(x1 + dx / 2, y1 + bulge * 0.75), QPointF(mx - dx, my + bulge),
                 QPointF(mx, my + bulge));
    path.cubicTo(QPointF(mx + dx, my + bulge), QPointF(x2 - dx / 2, y2 + bulge * 0.75),
                 QPointF(x2, y2));
    path.cubicTo(QPointF(x2 - dx / 2, y2 + inner * 0.75), QPointF(mx + dx, my + inner),
                 QPointF(mx, my + inner));
    path.cubicTo(QPointF(mx - dx, my + inner), QPointF(x1 + dx / 2, y1 + inner * 0.75),
                 QPointF(x1, y1));
    painter_->fillPath(path, painter_->pen().color());
}

// The outline setting has no effect here: text goes through drawText in the caller's font.
void NotationPainter::Text(const QString& text, const QFont& font, int x, int y) {
    if (log_ != nullptr)
        log_->push_back({DrawCall::Kind::Text, 0, x, y, 0, 0, 0, text.toStdString()});
    if (painter_ == nullptr) return;
    painter_->setFont(font);
    painter_->drawText(QPointF(x, y), text);
}

}  // namespace velmora
