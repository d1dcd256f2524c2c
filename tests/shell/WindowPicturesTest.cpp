// Pictures of every window kind, kept under the build tree (artifacts/windows/) for a person to
// look at: the main window with its workspace, and each of the eleven kinds inside it, drawn by
// the views the program gives them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <array>
#include <set>

#include "QuietTransport.h"
#include "shell/KindView.h"
#include "shell/MainWindow.h"
#include "shell/MemoryWindow.h"
#include "shell/ShellCalls.h"
#include "shell/TransportWindow.h"
#include "shell/Windows.h"

namespace velmora {
namespace {

constexpr std::array<const char*, kKindCount> kPictureNames = {
    "main-window", "track-editor", "event-editor",   "piano-roll-editor",
    "transport",   "conductor",    "memory",         "markers",
    "graph",       "notepad",      "mci-status-log", "notation-editor"};

// The number of different colours in a picture, counted up to a few.
int ColourCount(const QImage& picture) {
    std::set<QRgb> colours;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height() && colours.size() < 8; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width() && colours.size() < 8; ++x) colours.insert(line[x]);
    }
    return static_cast<int>(colours.size());
}

struct WindowPicturesFixture : ::testing::Test {
    TransportParts parts;
    void SetUp() override {
        ProgramWindows().Reset();
        StartState() = WindowStart{};
        SetQuietTransportView(parts);
        SetKindViewFactory(kMemoryWindow, [](int kind) { return new MemoryView(kind); });
        CreateAllKinds();
        SetKindTitle(kTransportWindow, "test-c-major-scale.mid");
        // Every kind open, the first-start ones on top.
        for (int k = kKindCount - 1; k >= 1; --k) BringKindToFront(ProgramWindows().Record(k));
        for (int k : {kTrackEditor, kConductorWindow, kTransportWindow})
            BringKindToFront(ProgramWindows().Record(k));
        QApplication::processEvents();
    }
    void TearDown() override {
        DestroyAllKinds();
        SetKindViewFactory(kTransportWindow, nullptr);
        SetKindViewFactory(kMemoryWindow, nullptr);
        Calls() = ShellCalls{};
    }
};

TEST_F(WindowPicturesFixture, EveryOpenKindRendersToAPictureOfItsSize) {
    const QString folder = QString(VELMORA_BINARY_DIR) + "/artifacts/windows";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int k = 0; k < kKindCount; ++k) {
        SCOPED_TRACE(kPictureNames[k]);
        QWidget* window = KindWidget(k);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        const QImage picture = window->grab().toImage();
        EXPECT_EQ(picture.size(), window->size());
        EXPECT_GE(ColourCount(picture), 3) << "the picture is blank";
        if (k != kMainWindow) {
            // The frame holds the kind's view below its caption, all of it inside the workspace.
            EXPECT_TRUE(Workspace()->viewport()->rect().contains(window->geometry()));
            EXPECT_GE(ColourCount(KindViewOf(k)->grab().toImage()), 2) << "the view is blank";
        }
        const QString path =
            QString("%1/%2-%3.png").arg(folder).arg(k, 2, 10, QChar('0')).arg(kPictureNames[k]);
        ASSERT_TRUE(picture.save(path, "PNG")) << path.toStdString();
        EXPECT_EQ(QImage(path).size(), window->size());
    }
}

}  // namespace
}  // namespace velmora
