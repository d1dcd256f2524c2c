#include "shell/TransportWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "shell/Windows.h"

namespace velmora {
namespace {

TEST(TransportWindow, ControlsAtTheirRectangles) {
    for (int c = 0; c < kTransportControls; ++c) {
        if (c == kTransportTimeCounter) continue;
        const Rect& r = TransportControlRect(c);
        EXPECT_EQ(TransportControlAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), c) << c;
        EXPECT_EQ(TransportControlAt(r.Left, r.Top), c) << c;
        EXPECT_EQ(TransportControlAt(r.Right - 1, r.Bottom - 1), c) << c;
    }
    // Right and bottom edges lie outside: Count-in ends where Click begins.
    EXPECT_EQ(TransportControlAt(290, 46), kTransportCountIn);
    EXPECT_EQ(TransportControlAt(290, 47), kTransportClick);
    EXPECT_EQ(TransportControlAt(218, 40), -1);
    EXPECT_EQ(TransportControlAt(120, 10), -1);
    EXPECT_EQ(TransportControlAt(50, 50), -1);  // the time counter takes no clicks
    EXPECT_EQ(TransportControlAt(-5, 500), -1);
}

TEST(TransportWindow, TimeCounter) {
    struct Case {
        std::uint32_t smpte;
        bool running;
        int fps;
        bool mtc;
        const char* text;
    };
    const Case cases[] = {
        {0x01020304, false, 30, false, "01:02:03:04"},
        {0x00000A05, false, 25, true, "00:00:10:04"},   // time code sync: lowest bit cleared
        {0x00000A05, true, 30, false, "00:00:10:15"},   // running: 5 tenths of 30 frames
        {0x00000A09, true, 25, false, "00:00:10:22"},
        {0x00000A09, true, 30, true, "00:00:10:26"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeCounterText(c.smpte, c.running, c.fps, c.mtc), c.text) << c.text;
}

TEST(TransportWindow, LookFollowsTheTransport) {
    TransportState t;
    SetupBlock setup;
    TransportFlags flags;
    t.Measure = 11;
    t.Beat = 2;
    t.BeatClock = 17;
    TransportLook look = LookOfTransport(t, setup, flags);
    EXPECT_EQ(look.Measure, "0012");
    EXPECT_EQ(look.Beat, "03");
    EXPECT_EQ(look.Clock, "017");
    EXPECT_EQ(look.Thru, "Thru\nA-");
    EXPECT_EQ(look.Sync, "INT\nSync");
    EXPECT_EQ(look.PlayBitmap, "bmPlay");
    EXPECT_FALSE(look.Pressed[kTransportPlay]);

    t.ThruMask = 0xF0;
    t.ThruChannel = 15;
    t.ThruPort = 1;
    t.ThruOn = 1;
    t.ClickOn = 1;
    t.Mode = kModeRecording;
    setup.SyncSource = 2;
    flags.EngineRunning = true;
    flags.Paused = true;
    look = LookOfTransport(t, setup, flags);
    EXPECT_EQ(look.Thru, "Thru\nB16");
    EXPECT_EQ(look.Sync, "MTC\nSync");
    EXPECT_EQ(look.PlayBitmap, "bmPlayRec");
    EXPECT_TRUE(look.Pressed[kTransportPlay]);
    EXPECT_TRUE(look.Pressed[kTransportRecord]);
    EXPECT_TRUE(look.Pressed[kTransportPause]);
    EXPECT_TRUE(look.Pressed[kTransportThru]);
    EXPECT_TRUE(look.Pressed[kTransportClick]);
    EXPECT_FALSE(look.Pressed[kTransportStop]);

    // Running in key start shows clock 0 and holds Play and Record up until the chord.
    flags.KeyStart = true;
    flags.RecordArmed = true;
    look = LookOfTransport(t, setup, flags);
    EXPECT_EQ(look.Clock, "000");
    EXPECT_EQ(look.RecordBitmap, "bmRecordOn");
    EXPECT_FALSE(look.Pressed[kTransportRecord]);
    setup.SyncSource = 1;
    EXPECT_EQ(LookOfTransport(t, setup, flags).Sync, "EXT\nSync");
}

TEST(TransportWindow, RepeatSpeedsUpToItsLimits) {
    RepeatPace pace;
    int elapsed = 0, steps = 0;
    std::vector<int> waits;
    while (elapsed < 20000) {
        waits.push_back(pace.Wait);
        elapsed += pace.Wait;
        pace = NextRepeat(pace);
        ++steps;
    }
    EXPECT_EQ(waits.front(), 20);
    // Never faster than one step per millisecond, never slower than it started.
    for (std::size_t i = 1; i < waits.size(); ++i) {
        EXPECT_LE(waits[i], waits[i - 1]);
        EXPECT_GE(waits[i], 1);
    }
    EXPECT_EQ(pace.Wait, 1);
    EXPECT_EQ(pace.Interval, 5);
    // The first acceleration comes after 100 ms: five steps at 20 ms.
    EXPECT_EQ(waits[4], 20);
    EXPECT_EQ(waits[5], 19);
}

struct TransportViewFixture : ::testing::Test {
    TransportState transport;
    SetupBlock setup;
    std::vector<std::pair<int, bool>> commands;
    void SetUp() override {
        ProgramWindows().Reset();
        StartState() = WindowStart{};
        SetKindViewFactory(kTransportWindow,
                           [this](int kind) { return new TransportView(kind, transport, setup); });
        SetTransportCommandCall([this](int c, bool fast) { commands.emplace_back(c, fast); });
        CreateAllKinds();
        QApplication::processEvents();
        view = static_cast<TransportView*>(KindViewOf(kTransportWindow));
        view->repaint();
    }
    void TearDown() override {
        DestroyAllKinds();
        SetKindViewFactory(kTransportWindow, nullptr);
        SetTransportCommandCall(nullptr);
    }
    void Click(int control, QEvent::Type type = QEvent::MouseButtonPress) {
        const Rect& r = TransportControlRect(control);
        const QPointF at((r.Left + r.Right) / 2.0, (r.Top + r.Bottom) / 2.0);
        QMouseEvent press(type, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &release);
    }
    TransportView* view = nullptr;
};

TEST_F(TransportViewFixture, ClicksAndMidiKeysBecomeCommands) {
    ASSERT_NE(view, nullptr);
    Click(kTransportPlay);
    Click(kTransportSync);
    Click(kTransportThru, QEvent::MouseButtonDblClick);
    using C = std::pair<int, bool>;
    EXPECT_EQ(commands, (std::vector<C>{{1, false}, {16, false}, {8, true}}));
    commands.clear();
    // MIDI keys: 0 Play, 1 Stop, 2 Record, 3 Rewind, 4 Fast forward, 5 Pause.
    for (int key = 0; key < 7; ++key) ProgramWindows().Send(kTransportWindow, kMsgMidiInput, key);
    EXPECT_EQ(commands, (std::vector<C>{{1, false}, {0, false}, {2, false}, {4, false},
                                        {5, false}, {3, false}}));
}

TEST_F(TransportViewFixture, RefreshRedrawsWhatChanged) {
    EXPECT_EQ(view->Drawn().Measure, "0001");
    const QImage before = view->Picture().copy();
    transport.Measure = 41;
    transport.ClickOn = 1;
    view->Refresh();
    EXPECT_EQ(view->Drawn().Measure, "0042");
    EXPECT_TRUE(view->Drawn().Pressed[kTransportClick]);
    const QImage after = view->Picture();
    // The measure field and the Click button changed, the Play button did not.
    auto differs = [&](const Rect& r) {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (before.pixel(x, y) != after.pixel(x, y)) return true;
        return false;
    };
    EXPECT_TRUE(differs(TransportControlRect(kTransportMeasureField)));
    EXPECT_TRUE(differs(TransportControlRect(kTransportClick)));
    EXPECT_FALSE(differs(TransportControlRect(kTransportPlay)));
    EXPECT_FALSE(differs(TransportControlRect(kTransportBeatField)));
}

}  // namespace
}  // namespace velmora
