// The program's icon comes from the drawing the desktop shows in its menus.
#include <gtest/gtest.h>

#include <QImage>

#include "shell/ProgramIcon.h"

namespace velmora {
namespace {

TEST(ProgramIcon, DrawnFromTheInstalledPictureAtEverySize) {
    const QIcon& icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 64}) {
        const QImage picture = icon.pixmap(size, size).toImage();
        ASSERT_EQ(picture.size(), QSize(size, size)) << size;
        // The dark blue square, and the note's head in yellow towards the bottom left.
        EXPECT_EQ(picture.pixelColor(size / 8, size / 2), QColor(0x1e, 0x32, 0x78)) << size;
        const QColor head = picture.pixelColor(size * 6 / 16, size * 12 / 16);
        EXPECT_GT(head.red(), 200) << size;
        EXPECT_LT(head.blue(), 100) << size;
    }
}

}  // namespace
}  // namespace velmora
