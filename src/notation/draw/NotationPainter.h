#pragma once
// The drawing surface of the notation: glyphs of the notation font by their character codes,
// lines, beams and ties, in the units of the notation geometry (pixels on the screen, points on
// a page). It draws through a QPainter (window, PDF, SVG or image alike) and can also keep a log
// of every call in the notation font's own codes, which the tests read.
#include <QFont>
#include <QRect>
#include <QRectF>
#include <QString>
#include <map>
#include <string>
#include <vector>

#include "notation/draw/NotationSize.h"

class QPainter;

namespace velmora {

struct DrawCall {
    enum class Kind { Glyph, Line, Beam, Tie, Text };
    Kind What = Kind::Glyph;
    int Code = 0;  // Glyph: character code of the notation font
    int X = 0, Y = 0;
    int X2 = 0, Y2 = 0;  // Line, Beam, Tie: the other end
    int Height = 0;    // Glyph: font height; Beam: thickness toward the notes (signed); Tie: bulge
    std::string Text;  // Text: the string
};

// What a line is; the print rules give each kind the thickness of the engraving defaults.
// A thick bar (the closing one) has its right edge on its x.
enum class LineKind { Staff, Ledger, Stem, Bar, ThickBar };

class NotationPainter {
public:
    // painter may be null (only the log is written); log may be null.
    NotationPainter(QPainter* painter, const NotationSize& size, bool printing,
                    std::vector<DrawCall>* log = nullptr);

    const NotationSize& Size() const { return size_; }
    bool Printing() const { return printing_; }
    // SVG output draws glyphs as outlines so that the file needs no font.
    void SetGlyphsAsOutlines(bool on) { outlines_ = on; }

    // One glyph with its left end of the baseline at (x, y); height 0 is the size's font height.
    void Glyph(int code, int x, int y, int height = 0);
    // A sharp or flat of a key signature (or of a key change's name) with the left end of its
    // baseline at (x, y): unlike a note's accidental it needs no room before a head, so it is drawn
    // without the offset that keeps accidentals clear of their heads. Logged as Glyph.
    void KeySignatureSign(int code, int x, int y, int height = 0);
    // A ledger line (kLedger) with its origin at (x, y); wide for the head of a whole note, which
    // the music font's plain ledger line does not cover.
    void LedgerLine(int x, int y, bool wide);
    // The flags of a stem of flagCount flags (1 an eighth ... 5 a 128th) ending at (x, y): one
    // eighth flag, or flagCount - 1 stacked flags flagOffset apart toward the head.
    void Flags(int flagCount, bool stemDown, int x, int y);
    // Advance width of a glyph, truncated to whole units (0 for a code without glyph).
    int GlyphWidth(int code, int height = 0) const;
    // The ink of a glyph drawn at (x, y) by Glyph, and of a stack of flags drawn by Flags; empty
    // for a code without glyph or without the music font.
    QRect GlyphBox(int code, int x, int y, int height = 0) const;
    QRect FlagsBox(int flagCount, bool stemDown, int x, int y) const;
    // Width of a note head as the drawing counts it: the stem-down head glyph's width less one
    // (a staff space when the font gives none). Stems up and beam ends at them lie this far
    // right of the head's x.
    int HeadWidth() const;

    // A line. A stem (LineKind::Stem) runs from its head at (x1, y1) to its end; the drawing
    // gives it the head's x when it goes down and the head's x + HeadWidth when it goes up, and
    // it is drawn so that its outer edge meets the edge of the head as the music font draws it.
    void Line(int x1, int y1, int x2, int y2, LineKind kind = LineKind::Staff);
    // A beam line from (x1, y1) to (x2, y2), thickness units deep toward the notes (negative: up).
    // An end marked as meeting an up stem reaches that stem's outer edge.
    void Beam(int x1, int y1, int x2, int y2, int thickness, bool upStemAtStart = false,
              bool upStemAtEnd = false);
    // A tie from (x1, y1) to (x2, y2) whose middle bulges by bulge units (negative: up).
    void Tie(int x1, int y1, int x2, int y2, int bulge);
    // Text in a text font, baseline-left.
    void Text(const QString& text, const QFont& font, int x, int y);

private:
    void DrawCodepoint(char16_t codepoint, double x, double y, int height);
    // How far the music font's head reaches right of HeadWidth (a fraction of a unit and more).
    double UpStemShift() const;

    QPainter* painter_;
    NotationSize size_;
    bool printing_;
    bool outlines_ = false;
    std::vector<DrawCall>* log_;
    mutable double upStemShift_ = -1;  // computed on first use
    // Ink of each code point at each font height, measured on first use.
    mutable std::map<std::pair<char16_t, int>, QRectF> inks_;
    QRectF Ink(char16_t codepoint, int height) const;
};

}  // namespace velmora
