// The Conductor window on the offscreen platform: the offset line, the scroll bar's actions
// reaching the song and the engine, and the tempo button's reset after 333 ms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollBar>

#include "QuietTransport.h"
#include "files/CurrentSong.h"
#include "files/SongFiles.h"
#include "files/TempoOffset.h"
#include "shell/ConductorWindow.h"
#include "song/ClearSong.h"
#include "song/SongState.h"

namespace velmora {
namespace {

// Builds the real window over a transport that the fixture owns, and keeps each offset sent to the
// engine in `sent`.
struct ConductorViewFixture : ::testing::Test {
    TransportParts parts;
    std::vector<int> sent;
    void SetUp() override {
        ProgramWindows().Reset();
        StartState() = WindowStart{};
        ClearSong(true);
        ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid").Ok);
        SetTempoOffsetSink([this](int q) { sent.push_back(q); });
        // Must be set before CreateAllKinds, which makes the views, or the Conductor window would
        // not get this fixture's transport.
        SetKindViewFactory(kConductorWindow,
                           [this](int kind) { return new ConductorView(kind, parts.transport); });
        CreateAllKinds();
        ShowKind(kConductorWindow);
        QApplication::processEvents();
        view = qobject_cast<ConductorView*>(KindViewOf(kConductorWindow));
    }
    // The windows go first, because the view uses the transport in `parts`. The factory and the
    // sink hold `this` and are taken out before the fixture ends.
    void TearDown() override {
        DestroyAllKinds();
        SetKindViewFactory(kConductorWindow, nullptr);
        SetTempoOffsetSink({});
        ClearSong(true);
    }
    // Sends just the press, at the middle of the rectangle. No release follows, so the reset has
    // to start from the press.
    void Press(const Rect& r) {
        const QPointF at((r.Left + r.Right) / 2.0, (r.Top + r.Bottom) / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
    }
    ConductorView* view = nullptr;
};

TEST_F(ConductorViewFixture, TheScrollBarMovesTheOffsetForTheEngine) {
    ASSERT_NE(view, nullptr);
    // Cleared so that SongModified below can become true only through the scroll bar.
    CurrentSongState().Modified = false;
    QScrollBar* bar = view->OffsetBar();
    EXPECT_EQ(bar->geometry(), QRect(6, 16, 153, 17));
    // Nine pages of 10 make 90. The single step and the tenth page would go past the end, so the
    // offset stops at 100.
    for (int i = 0; i < 9; ++i) bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(SongTempoOffset(), 90);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(SongTempoOffset(), 100);
    EXPECT_EQ(bar->value(), 100);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 120);  // 120 doubled
    EXPECT_TRUE(SongModified());
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(SongTempoOffset(), -100);
    // At -100 percent the engine gets -110 and not -120, which leaves 120 - 110 = 10 of the tempo
    // instead of a standstill.
    EXPECT_EQ(sent.back(), -110);
}

TEST_F(ConductorViewFixture, TheTempoButtonResetsTheOffsetAfterAPause) {
    ASSERT_NE(view, nullptr);
    SetSongTempoOffset(25);
    view->RefreshOffset();
    EXPECT_EQ(view->OffsetBar()->value(), 25);
    Press(kTempoButtonRect);
    // Not at once: the button shows pressed for 333 ms, and nothing waits meanwhile.
    EXPECT_TRUE(view->ResetPending());
    EXPECT_EQ(SongTempoOffset(), 25);
    QElapsedTimer clock;
    clock.start();
    // Each pass waits at most 50 ms for an event. The limit of five seconds turns a reset that
    // never comes into a failed expectation instead of a hanging test.
    while (view->ResetPending() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(SongTempoOffset(), 0);
    EXPECT_EQ(view->OffsetBar()->value(), 0);
    EXPECT_EQ(sent.back(), 0);
}

}  // namespace
}  // namespace velmora
