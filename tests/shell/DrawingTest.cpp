/*
 * Checks drawing by reading single pixels back, first on plain images and then on the pictures of
 * real windows. The button tests paint into a white image and look at chosen points of frame,
 * edges and face. The window tests select a window, draw into it outside a paint event and read
 * its picture, so they depend on the selection, which is global and has to be given up before the
 * windows are destroyed. Expected colours come from the program's own colour functions, not from
 * fixed values.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include "shell/Bitmaps.h"
#include "shell/Drawing.h"
#include "shell/KindView.h"
#include "shell/Windows.h"

namespace velmora {
namespace {

QImage White(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Drops the alpha byte, so that pixels compare equal to the plain colour constants and to masked
// theme colours.
QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kWhite = 0xFFFFFF;

TEST(Drawing, RaisedAndPressedButtonFaces) {
    QImage image = White(40, 30);
    const Rect r{0, 0, 40, 30};
    {
        // The painter lives in its own block so that it has finished before the pixels are read;
        // the other image tests do the same.
        QPainter p(&image);
        // No bitmap has this name, so nothing covers the face and the middle pixel shows its plain
        // colour.
        RaisedButton(&p, r, QPoint(4, 4), "bmNoSuchBitmap", true);
    }
    // The black frame leaves its corners open.
    EXPECT_EQ(At(image, 0, 0), kWhite);
    EXPECT_EQ(At(image, 39, 29), kWhite);
    EXPECT_EQ(At(image, 1, 0), kBlack);
    EXPECT_EQ(At(image, 0, 1), kBlack);
    EXPECT_EQ(At(image, 39, 15), kBlack);
    // Two pixels of highlight on top and left, of shadow on bottom and right, face inside.
    const QRgb light = ButtonHighlightColour().rgb() & 0xFFFFFF;
    const QRgb dark = ButtonShadowColour().rgb() & 0xFFFFFF;
    const QRgb face = ButtonFaceColour().rgb() & 0xFFFFFF;
    EXPECT_EQ(At(image, 5, 1), light);
    EXPECT_EQ(At(image, 5, 2), light);
    EXPECT_EQ(At(image, 1, 5), light);
    EXPECT_EQ(At(image, 5, 28), dark);
    EXPECT_EQ(At(image, 5, 27), dark);
    EXPECT_EQ(At(image, 38, 5), dark);
    EXPECT_EQ(At(image, 20, 15), face);

    {
        QPainter p(&image);
        PressedButton(&p, r, 4, 4, "bmNoSuchBitmap", false, true);
    }
    // Pressing swaps the edges: shadow on top, highlight at the bottom.
    EXPECT_EQ(At(image, 5, 1), dark);
    EXPECT_EQ(At(image, 5, 28), light);
}

TEST(Drawing, NamedBitmapsAndInvertedPressedFace) {
    // At position 10, 10 the four-pixel mark covers 10 to 13, so pixel 11, 11 lies on it and 20,
    // 20 on the bare face.
    QImage mark(4, 4, QImage::Format_RGB32);
    mark.fill(Qt::black);
    AddBitmap("bmTestMark", mark);
    ASSERT_NE(FindBitmap("bmTestMark"), nullptr);
    EXPECT_EQ(FindBitmap("bmNotThere"), nullptr);

    QImage image = White(30, 30);
    {
        QPainter p(&image);
        RaisedButton(&p, {0, 0, 30, 30}, QPoint(10, 10), "bmTestMark", false);
    }
    EXPECT_EQ(At(image, 11, 11), kBlack);
    {
        QPainter p(&image);
        PressedButton(&p, {0, 0, 30, 30}, 10, 10, "bmTestMark", true, false);
    }
    // Inverted: the picture turns white, the face its complement.
    EXPECT_EQ(At(image, 11, 11), kWhite);
    // The complement turns over each colour bit, so a face of C0C0C0 would show as 3F3F3F; the
    // mask removes the alpha byte again.
    EXPECT_EQ(At(image, 20, 20), ~ButtonFaceColour().rgb() & 0xFFFFFF);
}

TEST(Drawing, PanelButtonStyles) {
    for (int style : {0, 1, 2, 3}) {
        QImage image = White(40, 20);
        {
            QPainter p(&image);
            PanelButton(&p, {0, 0, 40, 20}, "", style);
        }
        // Styles 0 and 2 have a black frame and reach the rim with their face. Styles 1 and 3
        // leave the rim untouched, so pixel 1, 1 is still the white of the image, while the face
        // shows at 3, 3 in all four.
        const bool edged = style == 0 || style == 2;
        EXPECT_EQ(At(image, 39, 10) == kBlack, edged) << style;
        EXPECT_EQ(At(image, 1, 1), edged ? ButtonFaceColour().rgb() & 0xFFFFFF : kWhite) << style;
        EXPECT_EQ(At(image, 3, 3), ButtonFaceColour().rgb() & 0xFFFFFF) << style;
    }
}

struct DrawWindowFixture : ::testing::Test {
    void SetUp() override {
        ProgramWindows().Reset();
        StartState() = WindowStart{};
        CreateAllKinds();
        QApplication::processEvents();
        view = KindViewOf(kTrackEditor);
        // Paints once before the test, so that later drawing lands on a finished picture and a
        // first paint does not wipe it.
        view->repaint();
    }
    void TearDown() override {
        // Gives up the selected window while it still exists; DestroyAllKinds comes after it.
        ReleaseDrawing();
        DestroyAllKinds();
    }
    KindView* view = nullptr;
};

TEST_F(DrawWindowFixture, DrawingOutsidePaintingStaysInTheWindow) {
    ASSERT_NE(view, nullptr);
    WindowRecord* saved = CurrentDrawWindow();
    ASSERT_NE(SelectDrawWindow(&ProgramWindows().Record(kTrackEditor)), nullptr);
    const Rect box{20, 40, 30, 50};
    // The filled area is larger than the box on all sides, so the pixel just outside the box, 31,
    // 51, has a known colour.
    FillWindowColour({10, 30, 60, 70});
    InvertBox(box);  // right and bottom edges included
    // Puts the earlier selection back, so that this drawing leaves no window selected behind it.
    SelectDrawWindow(saved);
    const QImage& picture = view->Picture();
    const QRgb window = WindowColour().rgb() & 0xFFFFFF;
    EXPECT_EQ(At(picture, 20, 40), ~window & 0xFFFFFF);
    EXPECT_EQ(At(picture, 30, 50), ~window & 0xFFFFFF);
    EXPECT_EQ(At(picture, 31, 51), window);
    // A paint without invalidation only shows the picture: the drawing stays.
    view->repaint();
    EXPECT_EQ(At(view->Picture(), 25, 45), ~window & 0xFFFFFF);
    // Once invalidated, the kind draws its area again.
    InvalidateKind(kTrackEditor, InvalidateHow::Client);
    view->repaint();
    EXPECT_EQ(At(view->Picture(), 25, 45), window);
}

TEST_F(DrawWindowFixture, SelectingAnotherWindowGivesBackTheFetchedPainter) {
    WindowRecord& track = ProgramWindows().Record(kTrackEditor);
    WindowRecord& transport = ProgramWindows().Record(kTransportWindow);
    ASSERT_NE(SelectDrawWindow(&track), nullptr);
    // Selecting a window outside its paint event fetches a painter for it. The view holds it until
    // another window, or none, is selected.
    EXPECT_NE(view->PaintDC(), nullptr);
    ASSERT_NE(SelectDrawWindow(&transport), nullptr);
    EXPECT_EQ(view->PaintDC(), nullptr);
    EXPECT_EQ(CurrentDrawWindow(), &transport);
    SelectDrawWindow(nullptr);
    EXPECT_EQ(KindViewOf(kTransportWindow)->PaintDC(), nullptr);
    // Drawing with no window selected does nothing.
    DrawLine(0, 0, 10, 10);
    TextAt(0, 0, "x");
}

TEST_F(DrawWindowFixture, HeaderButtonsReachTheirWindowsCommand) {
    struct CommandView : KindView {
        using KindView::KindView;
        // Records the ids instead of acting on them, so the test sees exactly what the button
        // sent.
        void Command(int id) override { commands.push_back(id); }
        std::vector<int> commands;
    } host(kMarkersWindow);
    QPushButton* button = HeaderButton(&host, "Add", 4, 2, 40, 16, 4711, true);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry(), QRect(4, 2, 40, 16));
    EXPECT_EQ(button->font().pixelSize(), SmallFont().pixelSize());
    // click() runs the connected slots before it returns, so the command has arrived without any
    // event processing.
    button->click();
    EXPECT_EQ(host.commands, std::vector<int>{4711});
}

TEST_F(DrawWindowFixture, NumbersAndTexts) {
    SelectDrawWindow(&ProgramWindows().Record(kTrackEditor));
    FillWindowColour({0, 0, 200, 40});
    // The 100 is the right edge of the number, so the digits grow to the left and columns of
    // numbers line up.
    NumberRight(100, 10, 1234);
    SelectDrawWindow(nullptr);
    const QImage& picture = view->Picture();
    // Some ink left of x 100, none right of it.
    const QRgb window = WindowColour().rgb() & 0xFFFFFF;
    // The scan covers 40 columns on each side of x 100. Ink on the left proves that something was
    // drawn, which the empty right side alone would not.
    bool inkLeft = false, inkRight = false;
    for (int x = 60; x < 140; ++x)
        for (int y = 10; y < 24; ++y) {
            if (At(picture, x, y) == window) continue;
            (x < 100 ? inkLeft : inkRight) = true;
        }
    EXPECT_TRUE(inkLeft);
    EXPECT_FALSE(inkRight);
}

}  // namespace
}  // namespace velmora
