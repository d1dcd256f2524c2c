#include "shell/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

namespace velmora {

namespace {

// An eighth note on a dark blue square.
QPixmap IconPicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 50, 120));
    p.drawRoundedRect(QRectF(0, 0, 16, 16), 3, 3);
    p.setBrush(QColor(250, 200, 60));
    p.drawEllipse(QRectF(3, 9.5, 6, 4.5));
    p.setPen(QPen(QColor(250, 200, 60), 1.4));
    p.drawLine(QPointF(8.4, 11.5), QPointF(8.4, 2.5));
    p.drawLine(QPointF(8.4, 2.5), QPointF(12, 5.5));
    return picture;
}

}  // namespace

const QIcon& ProgramIcon() {
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 32, 64}) i.addPixmap(IconPicture(size));
        return i;
    }();
    return icon;
}

}  // namespace velmora
