/*
 * Draws lines, text, bitmaps and button faces with QPainter, through a painter the caller passes
 * or through that of one current drawing window. SelectDrawWindow chooses the window; if its view
 * has no painter at that moment, one is opened on the view's picture, lent to the view and kept in
 * a single static state. Drawing routines without a painter argument reach it through Dc and do
 * nothing when there is no view. Drawn then schedules the repaint that brings the picture to the
 * screen. An opened painter must be given back before the view paints or goes away.
 */
#include "shell/Drawing.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <cstdlib>
#include <memory>
#include <optional>

#include "shell/Bitmaps.h"
#include "shell/KindView.h"
#include "shell/Windows.h"

namespace velmora {

namespace {

// fetched and fetchedFor are set and cleared together; the painter is owned here, the view is not.
// window can be set while fetched is null, when the view has a painter of its own or does not
// exist yet.
struct DrawState {
    WindowRecord* window = nullptr;
    KindView* fetchedFor = nullptr;
    std::unique_ptr<QPainter> fetched;
    Rect clip;
    std::optional<QFont> smallFont;
};

DrawState& State() {
    static DrawState state;
    return state;
}

QString Qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QRect ToQRect(const Rect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Takes the painter from the view only if the view still holds this one, so another painter set in
// the meantime stays. The comparison needs the pointer, so the reset comes last.
void ReleaseFetched() {
    DrawState& s = State();
    if (!s.fetched) return;
    s.fetched->end();
    if (s.fetchedFor) {
        if (s.fetchedFor->PaintDC() == s.fetched.get()) s.fetchedFor->SetPaintDC(nullptr);
        s.fetchedFor->update();  // show what was drawn
    }
    s.fetched.reset();
    s.fetchedFor = nullptr;
}

// The state holds the record, and the view is looked up at each call, because a window may be
// selected before it has a view.
KindView* DrawView() {
    DrawState& s = State();
    return s.window ? KindViewOf(s.window->Kind) : nullptr;
}

QPainter* SelectDrawWindowImpl(WindowRecord* record);

// The painter of the drawing window; fetched again when the window lost it meanwhile.
QPainter* Dc() {
    KindView* v = DrawView();
    if (!v) return nullptr;
    return v->PaintDC() ? v->PaintDC() : SelectDrawWindowImpl(State().window);
}

// Drawing with a fetched painter reaches the screen at the next repaint of the picture.
void Drawn() {
    // When the view brought its own painter, fetchedFor is null and no further repaint is asked
    // for.
    if (State().fetchedFor) State().fetchedFor->update();
}

// Read from the palette at each call, so a changed palette shows at the next drawing.
QColor Role(QPalette::ColorRole role) {
    return QApplication::palette().color(role);
}

void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c) {
    p.setPen(QPen(c, 1));
    p.drawLine(x1, y1, x2, y2);
}

// The black frame with open corners, and the inside it leaves.
QRect Border(QPainter& p, const QRect& r) {
    // right() and bottom() are the last pixels inside, and the lines stop one short of the
    // corners. With columns 0 to 9 the top line runs from 1 to 8, and the returned inside also
    // spans 1 to 8.
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(r.left() + 1, r.top(), r.right() - 1, r.top());
    p.drawLine(r.left() + 1, r.bottom(), r.right() - 1, r.bottom());
    p.drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 1);
    p.drawLine(r.right(), r.top() + 1, r.right(), r.bottom() - 1);
    return r.adjusted(1, 1, -1, -1);
}

// Face with two-pixel edges: light on top and left and dark on bottom and right when raised,
// the other way round when pressed.
QRect Face(QPainter& p, const Rect& rect, bool border, bool pressed) {
    QRect r = ToQRect(rect);
    if (r.width() <= 0 || r.height() <= 0) return {};
    p.save();
    // The painter may still carry a mode from SetMix, which would invert or mix the colours of the
    // face.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (border) r = Border(p, r);
    p.fillRect(r, ButtonFaceColour());
    const QColor topLeft = pressed ? ButtonShadowColour() : ButtonHighlightColour();
    const QColor bottomRight = pressed ? ButtonHighlightColour() : ButtonShadowColour();
    // The second pass lies one pixel further in and ends one pixel earlier: with columns 0 to 9
    // the light rows cover 0 to 9, then 0 to 8.
    for (int i = 0; i < 2; ++i) {
        Line(p, r.left(), r.top() + i, r.right() - i, r.top() + i, topLeft);
        Line(p, r.left() + i, r.top(), r.left() + i, r.bottom() - i, topLeft);
    }
    // The dark edges start one pixel later per pass, row 9 at column 1 and row 8 at column 2, so
    // light and dark meet along a diagonal at the two shared corners.
    for (int i = 0; i < 2; ++i) {
        Line(p, r.left() + i + 1, r.bottom() - i, r.right(), r.bottom() - i, bottomRight);
        Line(p, r.right() - i, r.top() + i + 1, r.right() - i, r.bottom(), bottomRight);
    }
    p.restore();
    return r;
}

// Centred text uses face and ignores x and y. Otherwise the offsets count from the outer rect, so
// a border does not move the text, and face sets only where it is cut off.
void FaceText(QPainter& p, const QRect& face, const Rect& rect, int x, int y, std::string_view text,
              bool centred) {
    p.save();
    p.setFont(SmallFont());
    p.setPen(ButtonTextColour());
    if (centred) {
        p.drawText(face, Qt::AlignCenter, Qs(text));
    } else {
        QRect at(rect.Left + x, rect.Top + y, face.right() - rect.Left - x,
                 face.bottom() - rect.Top - y);
        p.drawText(at, Qt::AlignLeft | Qt::AlignTop, Qs(text));
    }
    p.restore();
}

// A null dc means the drawing window's painter. The mode is put back afterwards, so one bitmap's
// mode does not leak into later drawing.
void DrawBitmap(int x, int y, std::string_view name, QPainter* dc, QPainter::CompositionMode mode) {
    const QImage* image = FindBitmap(name);
    if (!dc) dc = Dc();
    if (!image || !dc) return;
    dc->save();
    dc->setCompositionMode(mode);
    dc->drawImage(x, y, *image);
    dc->restore();
    Drawn();
}

// align is 0 for left, 1 for centred, 2 for right; y is the top of the text, not its baseline.
// With x 100 and a width of 21 the text starts at 100, 90 or 79. The background is filled just as
// wide as the new text.
void DrawText(int x, int y, std::string_view text, int align) {
    QPainter* p = Dc();
    if (!p) return;
    const QString s = Qs(text);
    QFontMetrics fm(p->font());
    const int w = fm.horizontalAdvance(s);
    const int left = align == 0 ? x : align == 1 ? x - w / 2 : x - w;
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(QRect(left, y, w, fm.height()), WindowColour());
    p->setPen(WindowTextColour());
    p->drawText(left, y + fm.ascent(), s);
    p->restore();
    Drawn();
}

}  // namespace

// The environment is read once, at the first call. The result is a reference, so a value assigned
// later replaces what was read.
bool& MonochromeDisplay() {
    static bool monochrome = [] {
        const char* value = std::getenv("VELMORA_MONOCHROME");
        return value != nullptr && std::string_view(value) == "1";
    }();
    return monochrome;
}

// Built on first use and kept. ReleaseDrawing drops the font, so a reference must not be held
// across that call.
const QFont& SmallFont() {
    DrawState& s = State();
    if (!s.smallFont) {
        QFont f("DejaVu Sans");
        f.setPixelSize(11);
        s.smallFont = f;
    }
    return *s.smallFont;
}

QColor WindowColour() {
    return Role(QPalette::Base);
}
QColor WindowTextColour() {
    return Role(QPalette::Text);
}
QColor ButtonFaceColour() {
    return Role(QPalette::Button);
}
QColor ButtonHighlightColour() {
    return Role(QPalette::Light);
}
QColor ButtonShadowColour() {
    return Role(QPalette::Dark);
}
QColor ButtonTextColour() {
    return Role(QPalette::ButtonText);
}

WindowRecord* CurrentDrawWindow() {
    return State().window;
}

QPainter* SelectDrawWindow(WindowRecord* record) {
    return SelectDrawWindowImpl(record);
}

namespace {

// The old painter is released while fetchedFor still names its view; selecting the same record
// again keeps it. The record is stored even when it has no view, so that Dc can open a painter
// once there is one.
QPainter* SelectDrawWindowImpl(WindowRecord* record) {
    DrawState& s = State();
    if (record != s.window) ReleaseFetched();
    s.window = record;
    if (!record) return nullptr;
    KindView* v = KindViewOf(record->Kind);
    if (!v) return nullptr;
    if (!v->PaintDC()) {
        if (v->Picture().isNull()) {
            // A QImage of zero width or height is null and cannot be painted on, hence at least 1
            // by 1.
            v->Picture() = QImage(v->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
            v->Picture().fill(WindowColour());
            v->Invalidate(v->rect());
        }
        s.fetched = std::make_unique<QPainter>(&v->Picture());
        s.fetched->setFont(SmallFont());
        s.fetched->setPen(WindowTextColour());
        s.fetchedFor = v;
        // Lending the painter to the view lets later calls find it through PaintDC instead of
        // opening a second one on the same picture.
        v->SetPaintDC(s.fetched.get());
    }
    return v->PaintDC();
}

}  // namespace

// The window stays selected, so the next drawing call opens a new painter through Dc. A view other
// than the one fetched for is left alone.
void ReleaseDrawWindow(KindView* view) {
    DrawState& s = State();
    if (s.fetchedFor == view) ReleaseFetched();
}

void ReleaseDrawing() {
    ReleaseFetched();
    State().window = nullptr;
    State().smallFont.reset();
}

// The rectangle is kept for ClipRect even without a painter. The clip itself belongs to the
// painter in use, so set it again after selecting another window.
void ClipTo(const Rect& rect) {
    State().clip = rect;
    if (QPainter* p = Dc()) p->setClipRect(ToQRect(rect));
}

const Rect& ClipRect() {
    return State().clip;
}

// Qt updates mouseButtons as it handles events, so without processEvents a drag loop would not see
// the release. Handlers run inside this call and can repaint the window, so do not hold a painter
// pointer across it.
bool ButtonHeld() {
    QCoreApplication::processEvents();
    return QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton);
}

bool RightButtonHeld() {
    QCoreApplication::processEvents();
    return QGuiApplication::mouseButtons() & Qt::RightButton;
}

// Relative to the drawing window, so negative left of or above it; (0, 0) when there is no view.
QPoint PointerInWindow() {
    KindView* v = DrawView();
    return v ? v->mapFromGlobal(QCursor::pos()) : QPoint();
}

// The mode stays on the painter until it is changed, and DrawLine uses it as it is. In the three
// raster modes, drawing the same line twice with the same pen brings the old pixels back. Other
// values, kMixCopyPen among them, mean plain painting.
void SetMix(int mode) {
    QPainter* p = Dc();
    if (!p) return;
    switch (mode) {
        case kMixNot:
            p->setCompositionMode(QPainter::RasterOp_NotDestination);
            break;
        case kMixXorPen:
            p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
        case kMixNotXorPen:
            p->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
            break;
        default:
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
    }
}

void DrawLine(int x1, int y1, int x2, int y2) {
    QPainter* p = Dc();
    if (!p) return;
    p->drawLine(x1, y1, x2, y2);
    Drawn();
}

void TextAt(int x, int y, std::string_view text) {
    DrawText(x, y, text, 0);
}
void TextCentred(int x, int y, std::string_view text) {
    DrawText(x, y, text, 1);
}
void NumberAt(int x, int y, long value) {
    DrawText(x, y, std::to_string(value), 0);
}
void NumberCentred(int x, int y, long value) {
    DrawText(x, y, std::to_string(value), 1);
}
void NumberRight(int x, int y, long value) {
    DrawText(x, y, std::to_string(value), 2);
}

// The extra pixel takes in the right and bottom edges: a width of 10 inverts 11 columns. A second
// call with the same rectangle undoes the first; the black is ignored by this mode.
void InvertBox(const Rect& rect) {
    QPainter* p = Dc();
    if (!p) return;
    p->save();
    p->setCompositionMode(QPainter::RasterOp_NotDestination);
    p->fillRect(QRect(rect.Left, rect.Top, rect.Width() + 1, rect.Height() + 1), Qt::black);
    p->restore();
    Drawn();
}

// Sets plain painting for the fill, so a mode left by SetMix does not turn clearing into mixing.
void FillWindowColour(const Rect& rect) {
    QPainter* p = Dc();
    if (!p) return;
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(ToQRect(rect), WindowColour());
    p->restore();
    Drawn();
}

void Bitmap(int x, int y, std::string_view name, QPainter* dc) {
    DrawBitmap(x, y, name, dc, QPainter::CompositionMode_SourceOver);
}

// White pixels of the bitmap leave what is below unchanged, black ones turn it black.
void BitmapMasked(int x, int y, std::string_view name, QPainter* dc) {
    DrawBitmap(x, y, name, dc, QPainter::RasterOp_SourceAndDestination);
}

// The bitmap's offset counts from the outer rect, so a border does not shift the picture.
void RaisedButton(QPainter* dc, const Rect& rect, QPoint offset, std::string_view bitmap,
                  bool border) {
    if (!dc) return;
    Face(*dc, rect, border, false);
    Bitmap(rect.Left + offset.x(), rect.Top + offset.y(), bitmap, dc);
    Drawn();
}

// Has two looks: inverted draws the raised face and reverses it, otherwise the edges are sunken.
// Face returns the area inside the border, so inverting leaves the black frame black. The picture
// is not shifted here; x and y must already hold the pressed position.
void PressedButton(QPainter* dc, const Rect& rect, int x, int y, std::string_view bitmap,
                   bool inverted, bool border) {
    if (!dc) return;
    const QRect face = Face(*dc, rect, border, !inverted);
    if (inverted) {
        // The raised face with its picture, then the whole face inverted.
        Bitmap(rect.Left + x, rect.Top + y, bitmap, dc);
        dc->save();
        dc->setCompositionMode(QPainter::RasterOp_NotDestination);
        dc->fillRect(face, Qt::black);
        dc->restore();
    } else {
        Bitmap(rect.Left + x, rect.Top + y, bitmap, dc);
    }
    Drawn();
}

void RaisedFrame(QPainter* dc, const Rect& rect, bool border) {
    if (!dc) return;
    Face(*dc, rect, border, false);
    Drawn();
}

// Leaves its last pen on the painter, as there is no save and restore. The shadow lines come
// second and so win the two corners they share with the highlight.
void ChildButton(QPainter& p, const QRect& r, const QString& text) {
    p.fillRect(r, ButtonFaceColour());
    p.setPen(ButtonHighlightColour());
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(ButtonShadowColour());
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(ButtonTextColour());
    p.drawText(r, Qt::AlignCenter, text);
}

void TextButton(QPainter* dc, const Rect& rect, int x, int y, std::string_view text, bool border,
                bool centred) {
    if (!dc) return;
    const QRect face = Face(*dc, rect, border, false);
    FaceText(*dc, face, rect, x, y, text, centred);
    Drawn();
}

// The text moves one pixel right and down. Both face and offsets are shifted because FaceText uses
// one for centred text and the other for the rest.
void PressedTextButton(QPainter* dc, const Rect& rect, int x, int y, std::string_view text,
                       bool border, bool centred) {
    if (!dc) return;
    const QRect face = Face(*dc, rect, border, true);
    FaceText(*dc, face.translated(1, 1), rect, x + 1, y + 1, text, centred);
    Drawn();
}

void PanelButton(QPainter* dc, const Rect& rect, std::string_view text, int style) {
    if (!dc) return;
    const QRect r = ToQRect(rect);
    if (r.width() <= 0 || r.height() <= 0) return;
    dc->save();
    dc->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (style == 0 || style == 2) {
        dc->fillRect(r, ButtonFaceColour());
        Line(*dc, r.left(), r.top(), r.right(), r.top(), ButtonHighlightColour());
        Line(*dc, r.left(), r.top(), r.left(), r.bottom(), ButtonHighlightColour());
        Line(*dc, r.left(), r.bottom(), r.right(), r.bottom(), Qt::black);
        Line(*dc, r.right(), r.top(), r.right(), r.bottom(), Qt::black);
    } else {
        // Leaves a 3-pixel rim as it was, so style 1 can renew the text without touching the
        // edges: of 80 by 25 pixels it fills 74 by 19.
        dc->fillRect(r.adjusted(3, 3, -3, -3), ButtonFaceColour());
    }
    if (style == 1 || style == 2) {
        dc->setFont(SmallFont());
        dc->setPen(ButtonTextColour());
        dc->drawText(r.adjusted(0, 3, 0, -3), Qt::AlignCenter | Qt::TextSingleLine, Qs(text));
    }
    dc->restore();
    Drawn();
}

// The parent owns the button. The receiving view is looked for at the click, going up from the
// parent to the nearest KindView; without one the click does nothing.
QPushButton* HeaderButton(QWidget* parent, std::string_view text, int x, int y, int width,
                          int height, int command, bool smallFont) {
    auto* button = new QPushButton(Qs(text), parent);
    if (smallFont) button->setFont(SmallFont());
    button->setGeometry(x, y, width, height);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QPushButton::clicked, button, [button, command] {
        for (QWidget* w = button->parentWidget(); w; w = w->parentWidget()) {
            if (auto* view = qobject_cast<KindView*>(w)) {
                view->Command(command);
                return;
            }
        }
    });
    // Qt does not show a child added to an already visible parent by itself.
    button->show();
    return button;
}

}  // namespace velmora
