#include "shell/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace velmora {

namespace {

// The drawing installed for the desktop's menus (an eighth note on a dark blue square), at one
// size.
QPixmap IconPicture(QSvgRenderer& drawing, int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    drawing.render(&p);
    return picture;
}

}  // namespace

const QIcon& ProgramIcon() {
    static const QIcon icon = [] {
        QIcon i;
        QSvgRenderer drawing(QString(":/icons/velmora.svg"));
        if (!drawing.isValid()) return i;
        for (int size : {16, 32, 64, 128}) i.addPixmap(IconPicture(drawing, size));
        return i;
    }();
    return icon;
}

}  // namespace velmora
