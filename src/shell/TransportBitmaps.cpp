/*
 * Paints the pictures for the transport buttons into transparent images and registers them by
 * name, so that a view can fetch them with FindBitmap.
 */
#include "shell/TransportBitmaps.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include "shell/Bitmaps.h"

namespace velmora {

namespace {

// A new QImage has undefined pixels, so the fill is needed before anything is drawn on it.
QImage Blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The tip lies at half the height. Play's call gives the corners (4,1), (16,8) and (4,15).
void Triangle(QPainter& p, int left, int top, int w, int h, bool pointsRight, const QColor& c) {
    QPolygon shape;
    if (pointsRight)
        shape << QPoint(left, top) << QPoint(left + w, top + h / 2) << QPoint(left, top + h);
    else
        shape << QPoint(left + w, top) << QPoint(left, top + h / 2) << QPoint(left + w, top + h);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(shape);
}

QImage Play(const QColor& c) {
    QImage image = Blank(20, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Triangle(p, 4, 1, 12, 14, true, c);
    return image;
}

// The two triangles span x 1 to 11 and 12 to 22, which leaves a pixel between them.
QImage Wind(bool forward) {
    QImage image = Blank(24, 14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Triangle(p, 1, 1, 10, 12, forward, Qt::black);
    Triangle(p, 12, 1, 10, 12, forward, Qt::black);
    return image;
}

QImage Dot(const QColor& fill) {
    QImage image = Blank(18, 18);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    // With a pen one pixel wide, the half-pixel offsets put the outline's outer edge on whole
    // pixels, 2 to 16, centred in the 18-pixel image.
    p.drawEllipse(QRectF(2.5, 2.5, 13, 13));
    return image;
}

QImage Word(const char* text, int w, int h) {
    QImage image = Blank(w, h);
    QPainter p(&image);
    QFont font("DejaVu Sans");
    // A size in pixels keeps the word fitting its fixed image whatever the screen's DPI.
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

}  // namespace

// bmStop stands for the whole set: once it is found, nothing is added again, so each new view may
// call this.
void AddTransportBitmaps() {
    if (FindBitmap("bmStop")) return;
    QImage stop = Blank(16, 16);
    {
        QPainter p(&stop);
        p.fillRect(2, 2, 12, 12, Qt::black);
    }
    AddBitmap("bmStop", stop);
    AddBitmap("bmPlay", Play(Qt::black));
    AddBitmap("bmPlaying", Play(QColor(0, 150, 0)));
    AddBitmap("bmPlayRec", Play(QColor(200, 0, 0)));
    AddBitmap("bmRecord", Dot(QColor(120, 0, 0)));
    AddBitmap("bmRecordOn", Dot(QColor(255, 0, 0)));
    QImage pause = Blank(16, 16);
    {
        QPainter p(&pause);
        p.fillRect(3, 2, 4, 12, Qt::black);
        p.fillRect(9, 2, 4, 12, Qt::black);
    }
    AddBitmap("bmPause", pause);
    AddBitmap("bmRewind", Wind(false));
    AddBitmap("bmFF", Wind(true));
    AddBitmap("bmPunch", Word("Punch", 28, 16));
    AddBitmap("bmKey", Word("Key", 28, 16));
    AddBitmap("bmAuto", Word("Auto", 28, 16));
    AddBitmap("bmCount", Word("Count", 28, 10));
    AddBitmap("bmClick", Word("Click", 28, 10));
}

}  // namespace velmora
