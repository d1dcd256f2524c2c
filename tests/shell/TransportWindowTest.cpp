/*
 * Tests the Transport window from its geometry up to its live view: hit testing, label layout, the
 * look computed from transport state, the punch light and the repeat pace, then clicks, keys and
 * redrawing. The first group calls plain functions on values. The second builds the real view over
 * TransportParts, whose commands change real state while the engine does nothing. Input travels
 * from view or key handler to the Transport, which changes the state; the view then draws a look
 * from it, and tests read that back through Drawn and Picture. State changed behind the view's
 * back appears only after Refresh.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "QuietTransport.h"
#include "shell/TransportWindow.h"
#include "shell/Windows.h"

namespace velmora {
namespace {

// Probes the centre and the two extreme inner corners of each control, so overlapping or shifted
// rectangles are caught. A result of -1 means that no control takes the click.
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

TEST(TransportWindow, CounterLabelsKeepTheirGap) {
    struct Case {
        std::vector<LabelSpan> labels;
        std::vector<int> lefts;
    };
    // A label is given as centre and width, and its left edge starts at centre minus half the
    // width. In the first case 32 - 18 = 14 ends at 50 and 65 - 10 = 55 ends at 75. The third
    // would start at 77, but 75 plus the gap of 4 makes it 79.
    const Case cases[] = {
        // Measure, Beat and Clock over counters 10-55, 55-75 and 75-103: Clock moves right.
        {{{32, 36}, {65, 20}, {89, 24}}, {14, 55, 79}},
        // Room enough: each stays centred.
        {{{20, 10}, {60, 10}}, {15, 55}},
        // Pushed past the right edge: all move back left.
        {{{100, 20}, {110, 20}}, {74, 98}},
        {{}, {}},
    };
    // The gap is 4 and the right limit 118. In the third case the labels first land at 90 and 114,
    // the second ending at 134. That is 16 too far, so both move back by 16, to 74 and 98.
    for (const Case& c : cases) EXPECT_EQ(LayOutCounterLabels(c.labels, 4, 118), c.lefts);
}

TEST(TransportWindow, LookFollowsTheTransport) {
    TransportParts t;
    std::array<bool, kTransportControls> pressed{};
    // Measure and beat count from 0 in the state and from 1 on screen, so 11 shows as 0012 and 2
    // as 03. The clock is shown as it is, 17 as 017.
    t.state.Measure = 11;
    t.state.Beat = 2;
    t.state.BeatClock = 17;
    TransportLook look = LookOfTransport(t.transport, t.state, pressed);
    EXPECT_EQ(look.Measure, "0012");
    EXPECT_EQ(look.Beat, "03");
    EXPECT_EQ(look.Clock, "017");
    EXPECT_EQ(look.Thru, "Thru\nA-");
    EXPECT_EQ(look.Sync, "INT\nSync");
    EXPECT_EQ(look.PlayBitmap, "bmPlay");
    EXPECT_EQ(look.RecordBitmap, "bmRecord");
    for (bool p : look.Pressed) EXPECT_FALSE(p);

    // A button's pressed look has several sources: Thru and Click follow the state, Stop follows
    // the pressed array, and Auto return and Count-in follow switches turned by commands.
    t.state.ThruOn = 1;
    t.state.ClickOn = 1;
    pressed[kTransportStop] = true;            // pressed by the commands, e.g. during the stop
    pressed[kTransportMeasureCounter] = true;  // counters are never shown pressed
    look = LookOfTransport(t.transport, t.state, pressed);
    EXPECT_TRUE(look.Pressed[kTransportThru]);
    EXPECT_TRUE(look.Pressed[kTransportClick]);
    EXPECT_TRUE(look.Pressed[kTransportStop]);
    EXPECT_FALSE(look.Pressed[kTransportMeasureCounter]);
    t.transport.TransportCommand(kTransportAutoReturn);
    t.transport.TransportCommand(kTransportCountIn);
    look = LookOfTransport(t.transport, t.state, pressed);
    EXPECT_TRUE(look.Pressed[kTransportAutoReturn]);
    EXPECT_TRUE(look.Pressed[kTransportCountIn]);
}

// The punch range includes its start and excludes its end: from 4:480 up to but not including 6:0.
// The light blinks before it, is lit inside it and dark from its end on.
TEST(TransportWindow, PunchRecordLight) {
    TransportState state;
    state.PunchInMeasure = 4;
    state.PunchInClock = 480;
    state.PunchOutMeasure = 6;
    state.PunchOutClock = 0;
    struct Case {
        SongPosition at;
        RecordLight light;
    };
    const Case cases[] = {
        {{0, 0}, RecordLight::Blinking}, {{4, 479}, RecordLight::Blinking},
        {{4, 480}, RecordLight::Lit},    {{5, 959}, RecordLight::Lit},
        {{6, 0}, RecordLight::Dark},     {{90, 10}, RecordLight::Dark},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PunchRecordLight(c.at, state), c.light) << c.at.Measure << ":" << c.at.Clock;
    // Lit and dark take turns in stretches of 100: 0 to 99 is lit, 100 begins a dark stretch and
    // 200 the next lit one.
    EXPECT_TRUE(BlinkPhaseLit(0));
    EXPECT_TRUE(BlinkPhaseLit(99));
    EXPECT_FALSE(BlinkPhaseLit(100));
    EXPECT_TRUE(BlinkPhaseLit(200));
}

TEST(TransportWindow, RepeatSpeedsUpToItsLimits) {
    RepeatPace pace;
    int elapsed = 0, steps = 0;
    std::vector<int> waits;
    // Time is only added up here, nothing sleeps. The 20000 simulated milliseconds are long enough
    // for the pace to reach its limits.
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

// The view and the installed factory both refer to parts, a member of the fixture, so TearDown
// destroys the windows and removes the factory before parts goes away.
struct TransportViewFixture : ::testing::Test {
    TransportParts parts;
    void SetUp() override {
        ProgramWindows().Reset();
        StartState() = WindowStart{};
        // Must come before CreateAllKinds, which builds the view through the installed factory.
        // That factory makes a TransportView, which is what the cast below relies on.
        SetQuietTransportView(parts);
        CreateAllKinds();
        QApplication::processEvents();
        view = static_cast<TransportView*>(KindViewOf(kTransportWindow));
        // Lets presses made by the commands reach the view, as well as those made by the mouse.
        parts.transport.Hooks().pressButton = [this](int c, bool on) { view->Press(c, on); };
        // Paints at once, so that Drawn and Picture hold a first look before a test compares with
        // it.
        view->repaint();
    }
    void TearDown() override {
        DestroyAllKinds();
        SetKindViewFactory(kTransportWindow, nullptr);
    }
    // Sends press and release straight to the view, without the event queue, so their effects can
    // be checked on return. The type parameter allows another event in place of the plain press.
    void Click(int control, QEvent::Type type = QEvent::MouseButtonPress) {
        const Rect& r = TransportControlRect(control);
        const QPointF at((r.Left + r.Right) / 2.0, (r.Top + r.Bottom) / 2.0);
        QMouseEvent press(type, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        // On release no button is held any more, hence NoButton for the held ones. It follows at
        // once, so a click on Fast forward moves a single measure.
        QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &release);
    }
    TransportView* view = nullptr;
};

TEST_F(TransportViewFixture, ClicksReachTheTransportCommands) {
    ASSERT_NE(view, nullptr);
    Click(kTransportClick);
    EXPECT_EQ(parts.state.ClickOn.load(), 1);
    EXPECT_TRUE(view->Drawn().Pressed[kTransportClick]);
    Click(kTransportThru);
    EXPECT_EQ(parts.state.ThruOn.load(), 1);
    EXPECT_TRUE(view->Drawn().Pressed[kTransportThru]);
    Click(kTransportSync);
    EXPECT_EQ(parts.setup.SyncSource, 1);
    EXPECT_EQ(view->Drawn().Sync, "EXT\nSync");
    // The sync source goes round in three clicks: the first made it 1, and these two bring it back
    // to 0.
    Click(kTransportSync);
    Click(kTransportSync);
    EXPECT_EQ(parts.setup.SyncSource, 0);
    // Fast forward steps one measure; rewinding past the start stays at measure 1.
    Click(kTransportFastForward);
    EXPECT_EQ(parts.state.Measure.load(), 1);
    EXPECT_EQ(view->Drawn().Measure, "0002");
    Click(kTransportRewind);
    Click(kTransportRewind);
    EXPECT_EQ(parts.state.Measure.load(), 0);
    EXPECT_EQ(view->Drawn().Measure, "0001");
    // Nothing to play in an empty song.
    Click(kTransportPlay);
    // The quiet engine counts its starts, so zero shows that Play never got as far as the engine.
    EXPECT_EQ(parts.engine.starts, 0);
}

TEST_F(TransportViewFixture, MidiKeysAndWindowKeys) {
    // MIDI keys: 0 Play, 1 Stop, 2 Record, 3 Rewind, 4 Fast forward, 5 Pause.
    ProgramWindows().Send(kTransportWindow, kMsgMidiInput, 4);
    ProgramWindows().Send(kTransportWindow, kMsgMidiInput, 4);
    EXPECT_EQ(parts.state.Measure.load(), 2);
    ProgramWindows().Send(kTransportWindow, kMsgMidiInput, 3);
    EXPECT_EQ(parts.state.Measure.load(), 1);
    EXPECT_EQ(view->Drawn().Measure, "0002");
    ProgramWindows().Send(kTransportWindow, kMsgMidiInput, 9);  // no such key: ignored
    // Keys: Home goes to 1:1:0, Right steps forward, the period starts typing a measure.
    EXPECT_TRUE(TransportWindowKey(parts.transport, Qt::Key_Right));
    EXPECT_EQ(parts.state.Measure.load(), 2);
    EXPECT_TRUE(TransportWindowKey(parts.transport, Qt::Key_Home));
    EXPECT_EQ(parts.state.Measure.load(), 0);
    EXPECT_TRUE(TransportWindowKey(parts.transport, Qt::Key_Period));
    EXPECT_EQ(parts.transport.EditField(), kTransportMeasureCounter);
    // False tells the caller that the key was not used here, even while a measure is being typed.
    EXPECT_FALSE(TransportWindowKey(parts.transport, Qt::Key_A));
    // Typing shows in the field; Enter takes the measure.
    EXPECT_TRUE(TransportWindowKey(parts.transport, Qt::Key_1));
    EXPECT_TRUE(TransportWindowKey(parts.transport, Qt::Key_2));
    view->Refresh();
    EXPECT_EQ(view->Drawn().EditField, kTransportMeasureCounter);
    EXPECT_EQ(view->Drawn().Measure, "0012");
    EXPECT_TRUE(TransportWindowKey(parts.transport, Qt::Key_Return));
    view->Refresh();
    EXPECT_EQ(parts.transport.EditField(), -1);
    // The typed 12 is a measure as shown on screen, so it is stored as 11.
    EXPECT_EQ(parts.state.Measure.load(), 11);
    EXPECT_EQ(view->Drawn().Measure, "0012");
    EXPECT_EQ(view->Drawn().EditField, -1);
}

TEST_F(TransportViewFixture, RefreshRedrawsWhatChanged) {
    EXPECT_EQ(view->Drawn().Measure, "0001");
    // A deep copy, so that later painting into the view's picture cannot change the image used for
    // comparison.
    const QImage before = view->Picture().copy();
    // The state is written directly, with no command to notify the view, so it is Refresh that has
    // to find the differences.
    parts.state.Measure = 41;
    parts.state.ClickOn = 1;
    view->Refresh();
    EXPECT_EQ(view->Drawn().Measure, "0042");
    EXPECT_TRUE(view->Drawn().Pressed[kTransportClick]);
    const QImage after = view->Picture();
    // The measure field and the Click button changed, the Play button did not.
    auto differs = [&](const Rect& r) {
        // Right and bottom are left out, as in hit testing, so a neighbour's pixels do not count
        // as a change.
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (before.pixel(x, y) != after.pixel(x, y)) return true;
        return false;
    };
    EXPECT_TRUE(differs(TransportControlRect(kTransportMeasureCounter)));
    EXPECT_TRUE(differs(TransportControlRect(kTransportClick)));
    EXPECT_FALSE(differs(TransportControlRect(kTransportPlay)));
    EXPECT_FALSE(differs(TransportControlRect(kTransportBeatCounter)));
    // A press reported by the commands shows at once.
    view->Press(kTransportStop, true);
    EXPECT_TRUE(view->Drawn().Pressed[kTransportStop]);
}

TEST_F(TransportViewFixture, ANewTitleGoesOnTheFrameAndLeavesTheControlsAlone) {
    const QImage before = view->Picture().copy();
    SetKindTitle(kTransportWindow, "chords.mid");
    // Lets any repaint caused by the new title happen before the pictures are compared.
    QApplication::processEvents();
    EXPECT_EQ(KindWidget(kTransportWindow)->windowTitle(), "chords.mid");
    EXPECT_EQ(view->Picture(), before);
}

}  // namespace
}  // namespace velmora
