/*
 * Draws the small pictures for event types and velocities in code and registers them under fixed
 * names. AddEventBitmaps makes each type's picture twice, bare for the list and centred in a
 * larger image for the palette. EventListBitmap and EventPaletteBitmap build the names both for
 * registering and for looking up, so the two sides cannot drift apart.
 */
#include "shell/editors/EventBitmaps.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

#include "editors/EventList.h"
#include "shell/Bitmaps.h"

namespace velmora {
namespace {

// Indexed by type less kFirstEventType, so the order must follow the type numbers.
constexpr std::array<const char*, kEventTypeCount> kNames = {"Note", "PrgCh", "PBend",
                                                             "Ctrl", "After", "KPress"};

// The type's picture in a box of w x h with its left top at (x, y).
void DrawType(QPainter& p, int type, int x, int y) {
    const QColor ink(20, 20, 20);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::NoBrush);
    // Drawing text needs the running Qt application object, so the pictures cannot be made before
    // it exists.
    QFont font("DejaVu Sans");
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    const QRect box(x, y, kEventBitmapWidth, kEventBitmapHeight);
    switch (type) {
        case kEventTypeNote:
            // A filled note head with its stem.
            p.setBrush(ink);
            p.drawEllipse(QRectF(x + 6, y + 6, 5, 3.5));
            p.drawLine(QPointF(x + 10.5, y + 7), QPointF(x + 10.5, y + 0.5));
            p.drawLine(QPointF(x + 10.5, y + 0.5), QPointF(x + 13.5, y + 3));
            break;
        case kEventTypeProgram:
            // With antialiasing on, a one-pixel line at half coordinates fills whole pixels and
            // stays sharp.
            p.drawRect(QRectF(x + 3.5, y + 0.5, 13, 9));
            p.drawText(box, Qt::AlignCenter, "P");
            break;
        case kEventTypePitchBend: {
            QPainterPath wave;
            wave.moveTo(x + 2, y + 5);
            // The control points lie outside the box, but the curve does not reach them: with ends
            // at 5 and controls at -2 its top is (5 - 6 - 6 + 5) / 8 = -0.25. The second half
            // mirrors this to 10.25.
            wave.cubicTo(x + 6, y - 2, x + 9, y - 2, x + 10, y + 5);
            wave.cubicTo(x + 11, y + 12, x + 14, y + 12, x + 18, y + 5);
            p.drawPath(wave);
            break;
        }
        case kEventTypeController:
            // A slider: its track and its knob.
            p.drawLine(QPointF(x + 3, y + 5), QPointF(x + 17, y + 5));
            p.setBrush(QColor(120, 120, 120));
            p.drawRect(QRectF(x + 9.5, y + 1.5, 4, 7));
            break;
        case kEventTypeChannelPressure:
            // A press on the whole keyboard: an arrow onto a bar.
            p.drawLine(QPointF(x + 3, y + 9), QPointF(x + 17, y + 9));
            p.drawLine(QPointF(x + 10, y + 0.5), QPointF(x + 10, y + 7));
            p.drawLine(QPointF(x + 7, y + 4), QPointF(x + 10, y + 7));
            p.drawLine(QPointF(x + 13, y + 4), QPointF(x + 10, y + 7));
            break;
        case kEventTypeKeyPressure:
            // A press on one key: an arrow onto a key.
            p.drawRect(QRectF(x + 11.5, y + 2.5, 5, 7));
            p.drawLine(QPointF(x + 6, y + 0.5), QPointF(x + 6, y + 7));
            p.drawLine(QPointF(x + 3, y + 4), QPointF(x + 6, y + 7));
            p.drawLine(QPointF(x + 9, y + 4), QPointF(x + 6, y + 7));
            break;
        // An unknown type leaves the picture blank.
        default:
            break;
    }
}

QImage Blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    return image;
}

// The mark of a velocity: an arrow down (on) or up (off).
QImage Velocity(bool on) {
    QImage image = Blank(7, 10);
    QPainter p(&image);
    p.setPen(QColor(20, 20, 20));
    const int tip = on ? 8 : 1;
    const int tail = on ? 1 : 8;
    p.drawLine(3, tail, 3, tip);
    // The arrow head's two strokes start three pixels behind the tip: at row 5 for the tip at 8,
    // at row 4 for the tip at 1.
    const int back = on ? tip - 3 : tip + 3;
    p.drawLine(0, back, 3, tip);
    p.drawLine(6, back, 3, tip);
    return image;
}

}  // namespace

std::string EventListBitmap(int type) {
    // With types 3-8, type 3 has index 0 and gives "bmEvtNote", while type 9 has index 6 and gives
    // an empty name.
    const int i = type - kFirstEventType;
    return i >= 0 && i < kEventTypeCount ? std::string("bmEvt") + kNames[i] : std::string();
}

std::string EventPaletteBitmap(int type) {
    const int i = type - kFirstEventType;
    return i >= 0 && i < kEventTypeCount ? std::string("bmB_Evt") + kNames[i] : std::string();
}

void AddEventBitmaps() {
    // This picture is added after all the type pictures, so finding it means they are there too,
    // and a further call costs one lookup.
    if (FindBitmap("bmOnVel") != nullptr) return;
    for (int type = kFirstEventType; type < kFirstEventType + kEventTypeCount; ++type) {
        QImage list = Blank(kEventBitmapWidth, kEventBitmapHeight);
        {
            // The inner block ends the painter before the image is handed on.
            QPainter p(&list);
            DrawType(p, type, 0, 0);
        }
        AddBitmap(EventListBitmap(type), list);
        QImage palette = Blank(kPaletteButtonWidth, kPaletteButtonHeight);
        {
            QPainter p(&palette);
            // Centres the 20 x 10 picture in the 24 x 16 button, at (2, 3).
            DrawType(p, type, (kPaletteButtonWidth - kEventBitmapWidth) / 2,
                     (kPaletteButtonHeight - kEventBitmapHeight) / 2);
        }
        AddBitmap(EventPaletteBitmap(type), palette);
    }
    AddBitmap("bmOnVel", Velocity(true));
    AddBitmap("bmOffVel", Velocity(false));
}

}  // namespace velmora
