/*
 * Paints the editors' toolbar pictures in code, registers each under a name and builds mouse
 * cursors from the same pictures. Each small helper returns one image on a transparent ground, and
 * AddEditorBitmaps hands them to AddBitmap on its first call only. EditorCursor makes that call
 * itself, so either function may be used first; it then looks up a picture and a hot spot by
 * cursor name. Hot spots are pixel positions within the drawings, so a shape and its cursor entry
 * have to change together.
 */
#include "shell/editors/EditorBitmaps.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <map>
#include <string>

#include "notation/draw/NotationFont.h"
#include "notation/draw/NotationGlyphs.h"
#include "notation/draw/NotationPainter.h"
#include "shell/Bitmaps.h"

namespace velmora {
namespace {

constexpr int kGlyphHeight = 13;  // a staff space of about 3: a note fits the button

// The fill is needed because a new QImage holds uninitialised pixels; what a helper leaves
// unpainted stays see-through.
QImage Blank(int w = kToolbarBitmapWidth, int h = kToolbarBitmapHeight) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A glyph of the music font with its baseline at (x, y), or the fallback text.
QImage Glyph(int code, int x, int y, const char* fallback, int w = kToolbarBitmapWidth,
             int h = kToolbarBitmapHeight) {
    QImage image = Blank(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    // The font is tested while the picture is drawn, so a picture already registered keeps the
    // form it got then. The fallback ignores x and y and centres its text.
    if (NotationFontAvailable()) {
        NotationPainter np(&p, kNotationSizes[0], false);
        np.Glyph(code, x, y, kGlyphHeight);
    } else {
        QFont font;
        font.setPixelSize(9);
        p.setFont(font);
        p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, fallback);
    }
    return image;
}

// bit runs from 0 to 6. It indexes kNames directly but the glyph table one place further on: bit 2
// takes kNoteUp[3], with "4" as its fallback.
QImage StepNote(int bit) {
    // Whole ... sixty-fourth are the value codes 1 ... 7 of the note glyphs.
    static const char* const kNames[] = {"1", "2", "4", "8", "16", "32", "64"};
    const int code = glyph::kNoteUp[bit + 1];
    // A whole note has no stem and sits at mid-height; the others sit low, at 11 of 14 rows, to
    // leave room for the stem above the head.
    const int y = bit == 0 ? 7 : 11;
    return Glyph(code, 6, y, kNames[bit]);
}

QImage DotNote() {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The dot's centre is (9, 7), the middle of the 18 by 14 picture.
    p.drawEllipse(QRectF(7, 5, 4, 4));
    return image;
}

// The on state has a bold 3; the off state has a regular 3 and a dotted line below it.
QImage Tuplet(bool on) {
    QImage image = Blank();
    QPainter p(&image);
    p.setPen(Qt::black);
    // A bracket over the figure 3; filled when the tuplet is on.
    p.drawLine(2, 5, 2, 2);
    p.drawLine(2, 2, 15, 2);
    p.drawLine(15, 2, 15, 5);
    QFont font;
    font.setPixelSize(10);
    font.setBold(on);
    p.setFont(font);
    p.drawText(QRect(0, 2, kToolbarBitmapWidth, 10), Qt::AlignCenter, "3");
    if (!on) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(3, 12, 14, 12);
    }
    return image;
}

// The left corner (3, 10) is also the hot spot of curEraser.
QImage Eraser() {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.moveTo(3, 10);
    body.lineTo(9, 3);
    body.lineTo(15, 7);
    body.lineTo(9, 13);
    body.closeSubpath();
    p.setPen(Qt::black);
    p.setBrush(QColor(255, 200, 200));
    p.drawPath(body);
    p.drawLine(6, 7, 12, 11);
    return image;
}

// The outline starts at the tip (2, 13), which is the hot spot of curPencil; the last line drawn
// sets the tip off from the shaft.
QImage Pencil() {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.moveTo(2, 13);
    body.lineTo(4, 9);
    body.lineTo(12, 1);
    body.lineTo(15, 4);
    body.lineTo(7, 12);
    body.closeSubpath();
    p.setPen(Qt::black);
    p.setBrush(QColor(250, 220, 120));
    p.drawPath(body);
    p.drawLine(4, 9, 7, 12);
    return image;
}

// No cursor entry uses this picture; EditorCursor answers with Qt's arrow for the pointer.
QImage Pointer() {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(5, 1);
    arrow.lineTo(5, 12);
    arrow.lineTo(8, 9);
    arrow.lineTo(10, 13);
    arrow.lineTo(12, 12);
    arrow.lineTo(10, 8);
    arrow.lineTo(14, 8);
    arrow.closeSubpath();
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    return image;
}

QImage Keyboard() {
    QImage image = Blank();
    QPainter p(&image);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(1, 3, 15, 9);
    // Lines at 4, 7, 10 and 13 make five white keys; the next one, at 16, would fall on the
    // frame's right edge.
    for (int x = 4; x < 16; x += 3) p.drawLine(x, 3, x, 12);
    p.setBrush(Qt::black);
    // Each black key straddles a line: with its outline, the one at 3 covers columns 3 to 5,
    // around the line at 4. The line at 10 has none, which leaves the gap between key groups.
    for (int x : {3, 6, 12}) p.drawRect(x, 3, 2, 5);
    return image;
}

// The picture is 30 pixels wide instead of the usual 18, to give a word room.
QImage Word(const char* text) {
    QImage image = Blank(30, kToolbarBitmapHeight);
    QPainter p(&image);
    QFont font;
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 30, kToolbarBitmapHeight), Qt::AlignCenter, text);
    return image;
}

struct CursorPicture {
    const char* Bitmap;
    int HotX, HotY;
};

}  // namespace

// Text is drawn here, so the first call has to come after the QGuiApplication exists.
void AddEditorBitmaps() {
    static bool added = false;
    if (added) return;
    added = true;
    static const char* const kStepNames[] = {"bmB_Step1Note", "bmB_Step2Note",  "bmB_Step4Note",
                                             "bmB_Step8Note", "bmB_Step16Note", "bmB_Step32Note",
                                             "bmB_Step64Note"};
    // The names stand in bit order, so entry 0 is the whole note and entry 6 the sixty-fourth.
    for (int bit = 0; bit < 7; ++bit) AddBitmap(kStepNames[bit], StepNote(bit));
    AddBitmap("bmB_StepDotNote", DotNote());
    AddBitmap("bmTupletOn", Tuplet(true));
    AddBitmap("bmTupletOff", Tuplet(false));
    AddBitmap("bmB_Flat", Glyph(glyph::kFlat, 7, 10, "b"));
    AddBitmap("bmB_Natural", Glyph(glyph::kNatural, 7, 8, "n"));
    AddBitmap("bmB_Sharp", Glyph(glyph::kSharp, 6, 8, "#"));
    AddBitmap("bmB_Eraser", Eraser());
    AddBitmap("bmB_Pencil", Pencil());
    AddBitmap("bmB_Pointer", Pointer());
    AddBitmap("bmB_Keyboard", Keyboard());
    AddBitmap("bmAllData", Word("All"));
    AddBitmap("bmJustNote", Word("Note"));
}

QCursor EditorCursor(std::string_view name) {
    // Registering first lets a cursor be asked for before any toolbar has been built.
    AddEditorBitmaps();
    // Notes and accidentals act at their head's middle, the pencil at its tip, the eraser at
    // its edge.
    static const std::map<std::string, CursorPicture, std::less<>> kCursors = {
        {"curNote1", {"bmB_Step1Note", 8, 6}},    {"curNote2", {"bmB_Step2Note", 8, 11}},
        {"curNote4", {"bmB_Step4Note", 8, 11}},   {"curNote8", {"bmB_Step8Note", 8, 11}},
        {"curNote16", {"bmB_Step16Note", 8, 11}}, {"curNote32", {"bmB_Step32Note", 8, 11}},
        {"curNote64", {"bmB_Step64Note", 8, 11}}, {"curSharp", {"bmB_Sharp", 8, 7}},
        {"curFlat", {"bmB_Flat", 8, 7}},          {"curNatural", {"bmB_Natural", 8, 7}},
        {"curPencil", {"bmB_Pencil", 2, 13}},     {"curEraser", {"bmB_Eraser", 3, 10}},
        {"curKeyboard", {"bmB_Keyboard", 8, 7}},
    };
    // The map's std::less<> allows a lookup by string_view without building a std::string.
    const auto found = kCursors.find(name);
    if (found == kCursors.end()) return QCursor(Qt::ArrowCursor);
    const QImage* image = FindBitmap(found->second.Bitmap);
    if (image == nullptr) return QCursor(Qt::ArrowCursor);
    // The hot spot is passed in picture pixels: curFlat yields bmB_Flat acting at (8, 7).
    return QCursor(QPixmap::fromImage(*image), found->second.HotX, found->second.HotY);
}

}  // namespace velmora
