/*
 * Checks that the memory window paints its bar gray over the free share of its width and follows a
 * change of the figures. The view fetches its figures through a callback given by its factory, so
 * the test changes a local variable, invalidates the window, repaints and samples pixels of the
 * view's picture.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "shell/Drawing.h"
#include "shell/MemoryWindow.h"
#include "shell/Windows.h"

namespace velmora {
namespace {

TEST(MemoryWindow, BarShowsTheFreeShare) {
    ProgramWindows().Reset();
    StartState() = WindowStart{};
    MemoryFigures figures;
    figures.freeMemory = 300 * 1024;
    figures.freeShare = 0.25;
    SetKindViewFactory(kMemoryWindow, [&](int kind) {
        return new MemoryView(kind, [&figures] { return figures; });
    });
    CreateAllKinds();
    BringKindToFront(ProgramWindows().Record(kMemoryWindow));
    QApplication::processEvents();
    auto* view = static_cast<MemoryView*>(KindViewOf(kMemoryWindow));
    ASSERT_NE(view, nullptr);
    view->repaint();
    const QRect bar = view->BarRect();
    ASSERT_LE(bar.bottom(), view->height()) << "the bar fits the first size of the window";
    const QImage& picture = view->Picture();
    const int y = bar.center().y();
    const QRgb gray = QColor(Qt::gray).rgb();
    // With a quarter free, one eighth of the width is gray and the middle is not.
    EXPECT_EQ(picture.pixel(bar.left() + 1 + bar.width() / 8, y), gray);
    EXPECT_NE(picture.pixel(bar.left() + bar.width() / 2, y), gray);

    figures.freeShare = 1.0;
    InvalidateKind(kMemoryWindow, InvalidateHow::Client);
    view->repaint();
    EXPECT_EQ(view->Picture().pixel(bar.left() + bar.width() * 3 / 4, y), gray);
    // The view's callback refers to the local figures, so the windows go first.
    DestroyAllKinds();
    SetKindViewFactory(kMemoryWindow, nullptr);
}

}  // namespace
}  // namespace velmora
