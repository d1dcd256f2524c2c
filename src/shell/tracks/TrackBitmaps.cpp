/*
 * Paints the Track Editor's small pictures and the about box's picture with QPainter and registers
 * them by name. AddTrackBitmaps is the way in: it calls one painter function for each picture and
 * passes colours and letters, so variants of a shape share their code. The painters return
 * finished images and keep no state.
 */
#include "shell/tracks/TrackBitmaps.h"

#include <QFont>
#include <QPainter>
#include <QPolygon>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/Bitmaps.h"

namespace velmora {

namespace {

constexpr int kSize = 14;

// A new QImage holds undefined pixels, so the fill is needed before antialiased shapes are blended
// onto it.
QImage Blank(int w = kSize, int h = kSize) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// With hollow set, both the pen and the brush ignore fill, and just a grey outline is drawn.
QImage Play(const QColor& fill, bool hollow) {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygon shape;
    shape << QPoint(3, 2) << QPoint(12, 7) << QPoint(3, 12);
    p.setPen(QPen(hollow ? QColor(90, 90, 90) : fill.darker(140), 1));
    p.setBrush(hollow ? QBrush(Qt::NoBrush) : QBrush(fill));
    p.drawPolygon(shape);
    return image;
}

// A null letter gives the plain dot.
QImage Dot(const QColor& fill, const char* letter) {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(150), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    if (letter) {
        QFont font("DejaVu Sans");
        font.setPixelSize(8);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, letter);
    }
    return image;
}

QImage Letter(const QColor& fill, const char* text) {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1, 1, 12, 12), 2, 2);
    QFont font("DejaVu Sans");
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
    return image;
}

QImage Loop() {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 110, 170), 2));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc starts at 30 degrees and sweeps 300, which leaves a gap of 60 degrees on the right
    // beside the arrow head.
    p.drawArc(QRectF(2, 3, 10, 8), 30 * 16, 300 * 16);
    p.setBrush(QColor(0, 110, 170));
    p.setPen(Qt::NoPen);
    QPolygon head;
    head << QPoint(9, 1) << QPoint(13, 4) << QPoint(9, 6);
    p.drawPolygon(head);
    return image;
}

// Four pixels wider than the other small pictures, so code that places it can't assume a square of
// kSize.
QImage Marker(bool armed) {
    QImage image = Blank(18, 14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(4, 1, 4, 13);
    QPolygon flag;
    flag << QPoint(5, 1) << QPoint(15, 4) << QPoint(5, 7);
    p.setBrush(armed ? QColor(220, 30, 30) : QColor(250, 250, 250));
    p.drawPolygon(flag);
    // The two strokes cross at (12, 10) and form a plus sign below the flag.
    if (armed) {
        p.setPen(QPen(QColor(220, 30, 30), 2));
        p.drawLine(9, 10, 15, 10);
        p.drawLine(12, 7, 12, 13);
    }
    return image;
}

QImage About() {
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(QColor(250, 248, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Five thin bars, 8 pixels apart, from y = 40 to y = 72, growing lighter from (40, 70, 140) to
    // (160, 150, 140). The title is painted after them because its rectangle starts at y = 70.
    for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor(40 + 30 * i, 70 + 20 * i, 140));
        p.drawRect(20, 40 + i * 8, 280, 2);
    }
    QFont title("DejaVu Sans");
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(30, 40, 90));
    p.drawText(QRect(0, 70, 320, 50), Qt::AlignCenter,
               QString::fromStdString(std::string(LoadText(kTextProgramCaption))));
    QFont small("DejaVu Sans");
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(QColor(60, 60, 60));
    p.drawText(QRect(0, 125, 320, 20), Qt::AlignCenter,
               QString::fromStdString(std::string(LoadText(kTextVersion))));
    return image;
}

}  // namespace

void AddTrackBitmaps() {
    AddBitmap("bmPlayEnable", Play(QColor(20, 150, 40), false));
    AddBitmap("bmPlayInActive", Play(QColor(170, 200, 170), false));
    // The colour has no effect here, since the hollow form doesn't use it.
    AddBitmap("bmPlayHallow", Play(Qt::gray, true));
    AddBitmap("bmRecEnable", Dot(QColor(210, 20, 20), nullptr));
    AddBitmap("bmVol", Dot(QColor(210, 110, 20), "V"));
    AddBitmap("bmPunchIn", Dot(QColor(210, 20, 20), "P"));
    AddBitmap("bmPunchInVol", Dot(QColor(210, 110, 20), "P"));
    AddBitmap("bmSolo", Letter(QColor(220, 160, 0), "S"));
    AddBitmap("bmLoop", Loop());
    AddBitmap("bmMixer", Letter(QColor(90, 90, 160), "M"));
    AddBitmap("bmMarkerInsert", Marker(false));
    AddBitmap("bmMarkerInsertOn", Marker(true));
    AddBitmap("bmAbout", About());
}

}  // namespace velmora
