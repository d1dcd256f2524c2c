// The registry on real windows: every kind created once inside the workspace of the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <set>

#include "resources/StringTable.h"
#include "shell/KindView.h"
#include "shell/MainWindow.h"
#include "shell/ShellCalls.h"
#include "shell/ShutDown.h"
#include "shell/WindowRedraw.h"
#include "shell/Windows.h"
#include "song/RedrawSink.h"

namespace velmora {
namespace {

// A view that keeps the notifications it gets.
class RecordingView : public KindView {
public:
    using KindView::KindView;
    // Keeps a copy, so tests can look at it after the call; the answer 1 is what Send hands back
    // for this view.
    long Notify(const Notification& n) override {
        seen.push_back(n);
        return 1;
    }
    std::vector<Notification> seen;
};

// Creates all the kinds afresh for each test. The registry, the start state, the view factories
// and the shell calls are shared by the whole program, so what a test changes there has to be put
// back.
struct WindowsFixture : ::testing::Test {
    void SetUp() override {
        ProgramWindows().Reset();
        StartState() = WindowStart{};
        // Set before CreateAllKinds, so that the Markers window is built with the recording view.
        // Tests cast that view without a check and depend on this order.
        SetKindViewFactory(kMarkersWindow, [](int kind) { return new RecordingView(kind); });
        CreateAllKinds();
        // Events left over from creation are handled while InMainLoop is still false; the flag
        // goes on after them.
        QApplication::processEvents();
        StartState().InMainLoop = true;
    }
    void TearDown() override {
        DestroyAllKinds();
        // Takes the recording view's factory away again, so that windows created outside this
        // fixture do not get it.
        for (int k = 0; k < kKindCount; ++k) SetKindViewFactory(k, nullptr);
        // Tests install lambdas that refer to their own local variables. Those are gone by now, so
        // a hook left in place would dangle in the next test.
        Calls() = ShellCalls{};
    }
    // Gives null for the main window, which is no sub-window, so callers stay with kinds 1 to 11.
    static QMdiSubWindow* Frame(int kind) { return qobject_cast<QMdiSubWindow*>(KindWidget(kind)); }
    // Handles the events before returning, so callers can check activation and stacking straight
    // away.
    static void Activate(int kind) {
        BringKindToFront(ProgramWindows().Record(kind));
        QApplication::processEvents();
    }
    // Bottom first; without the Transport and Conductor, which stay on top of the others.
    static std::vector<int> StackingOrder(bool withControlStrip = false) {
        std::vector<int> kinds;
        for (QMdiSubWindow* s : Workspace()->subWindowList(QMdiArea::StackingOrder)) {
            const int kind = KindOfWindow(s);
            const bool strip = kind == kTransportWindow || kind == kConductorWindow;
            // The list also holds hidden sub-windows, which have a place in the stack but cannot
            // be seen.
            if (s->isVisible() && (withControlStrip || !strip)) kinds.push_back(kind);
        }
        return kinds;
    }
};

TEST_F(WindowsFixture, EveryKindHasItsWindowAndCaption) {
    ASSERT_NE(TheMainWindow(), nullptr);
    EXPECT_EQ(TheMainWindow()->centralWidget(), Workspace());
    // The main window takes the screen.
    EXPECT_EQ(TheMainWindow()->frameGeometry(), TheMainWindow()->screen()->availableGeometry());
    for (int k = 0; k < kKindCount; ++k) {
        QWidget* w = KindWidget(k);
        ASSERT_NE(w, nullptr) << k;
        EXPECT_EQ(KindOfWindow(w), k);
        EXPECT_EQ(w->windowTitle().toStdString(), std::string(LoadText(300 + k))) << k;
        EXPECT_TRUE(ProgramWindows().Record(k).Created);
    }
    // The loop has compared this caption with the string table; this check fixes the text itself.
    EXPECT_EQ(KindWidget(kTransportWindow)->windowTitle(), "UNTITLED");
    EXPECT_EQ(KindOfWindow(nullptr), kNoKind);
    EXPECT_EQ(KindOfWindow(Workspace()), kNoKind);
    // The view inside a frame leads to the same kind as the frame, while the workspace around the
    // frames belongs to none.
    EXPECT_EQ(KindOfWindow(KindViewOf(kPianoRoll)), kPianoRoll);
    // Open at first start: the Track Editor, the Transport and the Conductor.
    for (int k = 1; k < kKindCount; ++k) {
        const bool open = k == kTrackEditor || k == kTransportWindow || k == kConductorWindow;
        EXPECT_EQ(KindWidget(k)->isVisible(), open) << k;
    }
    // The main window is not in the workspace, which leaves eleven of the twelve kinds; hidden
    // ones count too.
    EXPECT_EQ(Workspace()->subWindowList().size(), 11);
}

TEST_F(WindowsFixture, WindowsSitAtTheirPlacementsInsideTheWorkspace) {
    const QRect workspace = Workspace()->viewport()->rect();
    // The Track Editor and the Graph window open 600 wide. A narrower workspace could not contain
    // them, and the checks below would fail for that reason alone.
    ASSERT_GT(workspace.width(), 600);
    const WorkspaceMetrics m = CurrentWorkspaceMetrics();
    EXPECT_EQ(m.W, workspace.width());
    EXPECT_EQ(m.H, workspace.height());
    for (int k = 1; k < kKindCount; ++k) {
        const WindowPlacement& p = ProgramWindows().Record(k).Placement;
        const QRect frame = Frame(k)->geometry();
        EXPECT_EQ(frame, QRect(p.X, p.Y, p.Width, p.Height)) << k;
        EXPECT_TRUE(workspace.contains(frame)) << k;
    }
    // Fixed windows keep their client areas and their distance from the right and bottom edges.
    EXPECT_EQ(KindViewOf(kTransportWindow)->size(), QSize(394, 66));
    EXPECT_EQ(KindViewOf(kConductorWindow)->size(), QSize(166, 66));
    // QRect::right() is left + width - 1, so 1 is added to get the true edge. The gap of 3 agrees
    // with the placement rule: x is the width - 399 and the window is 396 wide.
    EXPECT_EQ(Frame(kTransportWindow)->geometry().right() + 1, workspace.width() - 3);
    EXPECT_EQ(Frame(kTransportWindow)->geometry().bottom() + 1, workspace.height() - 2);
    // The editors follow the workspace's height.
    EXPECT_EQ(Frame(kTrackEditor)->height(),
              m.H - m.MenuHeight - 4 * m.CaptionHeight - 2 * m.FrameHeight - 70);
}

TEST_F(WindowsFixture, ATinyWorkspaceKeepsEveryWindowReachable) {
    // The main window fills the screen after the start, so it goes back to its normal state before
    // it is given a size.
    TheMainWindow()->showNormal();
    TheMainWindow()->resize(300, 200);
    QApplication::processEvents();
    ApplyInitialPlacements();
    // The plain placement rules break down at such sizes. A workspace 300 wide would put the
    // Transport at 300 - 399 = -99, and one 200 high, with a menu of 22, captions of 20 and frames
    // of 4, would leave the editors 200 - 22 - 80 - 8 - 70 = 20 high. Hence the lower bounds of 0
    // for the position and 60 for the height.
    for (int k = 1; k < kKindCount; ++k) {
        const QRect frame = Frame(k)->geometry();
        EXPECT_GE(frame.x(), 0) << k;
        EXPECT_GE(frame.y(), 0) << k;
        EXPECT_GE(frame.height(), 60) << k;
    }
}

TEST_F(WindowsFixture, TheSmallestMainWindowHoldsTheTransportWhole) {
    TheMainWindow()->showNormal();
    TheMainWindow()->resize(300, 200);
    QApplication::processEvents();
    ApplyInitialPlacements();
    QApplication::processEvents();
    const QRect workspace = Workspace()->viewport()->rect();
    for (int kind : {kTransportWindow, kConductorWindow}) {
        const QRect frame = Frame(kind)->geometry();
        EXPECT_TRUE(workspace.contains(frame)) << kind;
        EXPECT_EQ(frame.size(), Frame(kind)->minimumSize()) << kind;  // not squeezed
    }
    // 300 was asked for, but the Transport alone is wider than that, so the main window's smallest
    // size has to win over the request.
    EXPECT_GT(TheMainWindow()->width(), 300);
    EXPECT_GT(TheMainWindow()->height(), 100);
}

TEST_F(WindowsFixture, AMaximisedEditorLeavesTheTransportOnTopInItsPlace) {
    // Taken before anything is maximised, to show later that neither window of the strip was moved
    // or resized.
    const QRect transport = Frame(kTransportWindow)->geometry();
    const QRect conductor = Frame(kConductorWindow)->geometry();
    Activate(kTrackEditor);
    Frame(kTrackEditor)->showMaximized();
    QApplication::processEvents();
    // A second round lets work queued during the first one run before the stacking is read.
    QApplication::processEvents();
    auto onTop = [] {
        const std::vector<int> stack = StackingOrder(true);
        // Compared as sets, because either of the two may be uppermost. The size test comes first,
        // so that end() - 2 is valid.
        return stack.size() >= 2 && std::set<int>{stack.end() - 2, stack.end()} ==
                                        std::set<int>{kTransportWindow, kConductorWindow};
    };
    EXPECT_TRUE(onTop());
    // Goodies > Transport brings it forward without restoring the editor or maximising it.
    Activate(kTransportWindow);
    QApplication::processEvents();
    EXPECT_TRUE(Frame(kTrackEditor)->isMaximized());
    // By default QMdiArea maximises the next sub-window activated while the current one is
    // maximised. The Transport must be exempt from that and keep its own geometry.
    EXPECT_FALSE(Frame(kTransportWindow)->isMaximized());
    EXPECT_EQ(Frame(kTransportWindow)->geometry(), transport);
    EXPECT_EQ(Frame(kTransportWindow)->windowTitle().toStdString(),
              ProgramWindows().Record(kTransportWindow).Title);
    // Back to the editor: it is active, and the strip stays above it.
    Activate(kTrackEditor);
    QApplication::processEvents();
    EXPECT_EQ(ActiveKind(), kTrackEditor);
    EXPECT_TRUE(onTop());
    EXPECT_EQ(Frame(kConductorWindow)->geometry(), conductor);
}

TEST_F(WindowsFixture, ActivationOrderAndRestoreAfterMinimising) {
    Activate(kMarkersWindow);
    Activate(kTrackEditor);
    EXPECT_EQ(ActiveKind(), kTrackEditor);
    const auto& order = ProgramWindows().ActivationOrder();
    EXPECT_EQ(order[1], kTrackEditor);
    EXPECT_EQ(order[2], kMarkersWindow);
    // Bring something else up by hand; the restore puts the order back.
    Frame(kConductorWindow)->raise();
    TheMainWindow()->showMinimized();
    QApplication::processEvents();
    TheMainWindow()->showMaximized();
    QApplication::processEvents();
    QApplication::processEvents();
    // The strip is left out here, so the last two entries are the most recently activated of the
    // other windows. The walk raises the least recent first, which puts slot 1 on top and slot 2
    // below it.
    const std::vector<int> stack = StackingOrder();
    ASSERT_GE(stack.size(), 2u);
    EXPECT_EQ(stack.back(), kTrackEditor);
    EXPECT_EQ(stack[stack.size() - 2], kMarkersWindow);
    // The restore walk itself does not change the order.
    EXPECT_EQ(order[1], kTrackEditor);
    EXPECT_EQ(order[2], kMarkersWindow);
}

// Does without the fixture, whose SetUp would create the windows before Minimised could be set.
TEST(MinimisedStart, OnlyTheMainWindowUntilItIsRestored) {
    ProgramWindows().Reset();
    StartState() = WindowStart{};
    StartState().Minimised = true;
    CreateAllKinds();
    QApplication::processEvents();
    EXPECT_TRUE(TheMainWindow()->isMinimized());
    for (int k = 1; k < kKindCount; ++k) EXPECT_FALSE(KindWidget(k)->isVisible()) << k;
    StartState().InMainLoop = true;
    TheMainWindow()->showMaximized();
    QApplication::processEvents();
    QApplication::processEvents();
    // Restoring the main window must show the same three windows that an ordinary start opens, and
    // no others.
    for (int k = 1; k < kKindCount; ++k) {
        const bool open = k == kTrackEditor || k == kTransportWindow || k == kConductorWindow;
        EXPECT_EQ(KindWidget(k)->isVisible(), open) << k;
    }
    DestroyAllKinds();
    // Clears Minimised, which would otherwise remain set for whatever runs next.
    StartState() = WindowStart{};
}

TEST_F(WindowsFixture, ClosingHidesAndBringToFrontReopens) {
    // A closed kind keeps its widget and just loses its Open flag, so bringing it to the front can
    // show it again and set the flag back.
    Frame(kTrackEditor)->close();
    QApplication::processEvents();
    EXPECT_FALSE(Frame(kTrackEditor)->isVisible());
    EXPECT_FALSE(ProgramWindows().Record(kTrackEditor).Open);
    EXPECT_NE(KindWidget(kTrackEditor), nullptr);  // hidden, not destroyed
    Activate(kTrackEditor);
    EXPECT_TRUE(Frame(kTrackEditor)->isVisible());
    EXPECT_TRUE(ProgramWindows().Record(kTrackEditor).Open);
}

TEST_F(WindowsFixture, NotationEditorNeedsTheNotationFont) {
    StartState().NotationFontPresent = false;
    Activate(kNotationEditor);
    EXPECT_FALSE(Frame(kNotationEditor)->isVisible());
    // The flag is looked at on each attempt to open the window, so no restart or new window is
    // needed once the font is there.
    StartState().NotationFontPresent = true;
    Activate(kNotationEditor);
    EXPECT_TRUE(Frame(kNotationEditor)->isVisible());
}

TEST_F(WindowsFixture, MaximisedEventEditorIsAtMost325Wide) {
    Activate(kEventEditor);
    // A copy, so it keeps the old values if the record changes. While the window is maximised the
    // record must still hold the normal placement, since showNormal has to lead back to it.
    const WindowPlacement before = ProgramWindows().Record(kEventEditor).Placement;
    Frame(kEventEditor)->showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(ProgramWindows().Record(kEventEditor).Maximized);
    // At most, not exactly: a narrow workspace may leave less than 325.
    EXPECT_LE(Frame(kEventEditor)->width(), 325);
    EXPECT_EQ(Frame(kEventEditor)->y(), 0);  // right under the menu bar
    EXPECT_EQ(ProgramWindows().Record(kEventEditor).Placement, before);
    Frame(kEventEditor)->showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(ProgramWindows().Record(kEventEditor).Maximized);
    EXPECT_EQ(Frame(kEventEditor)->geometry(),
              QRect(before.X, before.Y, before.Width, before.Height));
}

TEST_F(WindowsFixture, NotificationsReachTheKindsRoutine) {
    // The cast is valid because SetUp registered RecordingView for this kind.
    auto* markers = static_cast<RecordingView*>(KindViewOf(kMarkersWindow));
    EXPECT_EQ(ProgramWindows().Send(kMarkersWindow, kMsgSelectAll), 1);
    ASSERT_EQ(markers->seen.size(), 1u);
    EXPECT_EQ(markers->seen[0].Message, kMsgSelectAll);

    // Queued: delivered by the loop, with a copy of the text.
    {
        std::string text = "ok";
        ProgramWindows().Post(kMarkersWindow, Notification{kMsgMciMarker, 0, 0, text});
        text = "changed";
    }
    // Post has queued the notification, but the view sees it only when the event loop runs.
    EXPECT_EQ(markers->seen.size(), 1u);
    QApplication::processEvents();
    ASSERT_EQ(markers->seen.size(), 2u);
    EXPECT_EQ(markers->seen[1].Text, "ok");
}

TEST_F(WindowsFixture, McIMarkerRunsOnlyWhilePlayMciIsOn) {
    std::vector<std::string> sent;
    bool playMci = false;
    // Holds the variable by reference, so the same hook answers differently once playMci is
    // switched on.
    Calls().PlayMciOn = [&playMci] { return playMci; };
    Calls().SendMciCommand = [&sent](const std::string& c) { sent.push_back(c); };
    std::string marker = "play cd from 1";
    ProgramWindows().Post(kMainWindow, Notification{kMsgMciMarker, 0, 0, marker});
    QApplication::processEvents();
    EXPECT_TRUE(sent.empty());
    playMci = true;
    ProgramWindows().Post(kMainWindow, Notification{kMsgMciMarker, 0, 0, marker});
    marker.clear();
    QApplication::processEvents();
    // One command, not two: the marker that arrived while the setting was off was dropped, not
    // kept for later.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "play cd from 1");
}

TEST_F(WindowsFixture, RedrawsTheCoreAsksForReachTheKindsWindow) {
    KindView* piano = KindViewOf(kPianoRoll);
    // Empties the invalid region first, so that what is found in it later comes from the redraws
    // below.
    piano->Validate();
    SetRedrawSink(nullptr);
    RedrawKind(kPianoRoll, InvalidateHow::Data);
    EXPECT_TRUE(piano->InvalidRegion().isEmpty()) << "no sink: the redraw is dropped";
    InstallWindowRedraw();
    RedrawKind(kPianoRoll, InvalidateHow::Data);
    EXPECT_EQ(piano->InvalidRegion().boundingRect(), piano->DataArea());
    // Without a second argument the whole client area is invalidated, not just the data area.
    RedrawKind(kPianoRoll);
    EXPECT_EQ(piano->InvalidRegion().boundingRect(), piano->rect());
}

TEST_F(WindowsFixture, InvalidateAndValidateByKind) {
    KindView* piano = KindViewOf(kPianoRoll);
    piano->Validate();
    InvalidateKind(kPianoRoll, InvalidateHow::DataHeadersOn);
    EXPECT_TRUE(ProgramWindows().HeaderRefresh);
    EXPECT_EQ(piano->InvalidRegion().boundingRect(), piano->DataArea());
    // Covers the same data area as the call before, but clears the header flag instead of setting
    // it.
    InvalidateKind(kPianoRoll, InvalidateHow::DataHeadersOff);
    EXPECT_FALSE(ProgramWindows().HeaderRefresh);
    InvalidateKind(kPianoRoll, InvalidateHow::Client);
    EXPECT_EQ(piano->InvalidRegion().boundingRect(), piano->rect());
    ValidateKind(kPianoRoll);
    EXPECT_TRUE(piano->InvalidRegion().isEmpty());
    // Validating this kind turns the header flag back on, although the last invalidation to touch
    // it had turned it off.
    EXPECT_TRUE(ProgramWindows().HeaderRefresh);
    // Cleared by hand, so that the Memory window setting it by mistake would show.
    ProgramWindows().HeaderRefresh = false;
    ValidateKind(kMemoryWindow);  // not a kind with a header to refresh
    EXPECT_FALSE(ProgramWindows().HeaderRefresh);
    InvalidateKind(kPianoRoll, static_cast<InvalidateHow>(9));  // does nothing
    EXPECT_TRUE(piano->InvalidRegion().isEmpty());
    // There is nothing to compare; the call just has to return without reaching for a window that
    // does not exist.
    InvalidateKind(99, InvalidateHow::Client);  // no such kind
}

TEST_F(WindowsFixture, TitleChangesReachTheWindow) {
    // The registry's record and the widget each hold the title, so both have to be updated.
    SetKindTitle(kTransportWindow, "Blue Train");
    EXPECT_EQ(KindWidget(kTransportWindow)->windowTitle(), "Blue Train");
    EXPECT_EQ(ProgramWindows().Record(kTransportWindow).Title, "Blue Train");
}

TEST_F(WindowsFixture, ShutDownAsksAboutTheSongsAndMayBeCancelled) {
    std::vector<std::string> steps;
    bool keepSongs = true;
    Calls().TransportRuns = [] { return true; };
    Calls().StopTransport = [&steps] { steps.push_back("stop"); };
    Calls().CloseAllSongs = [&] {
        steps.push_back("close songs");
        // False means that the user cancelled, which must stop the shutdown at this step.
        return !keepSongs;
    };
    Calls().CloseMciDevices = [&steps] { steps.push_back("close mci"); };
    EXPECT_FALSE(TheMainWindow()->close());
    EXPECT_TRUE(TheMainWindow()->isVisible());
    EXPECT_TRUE(KindWidget(kTrackEditor)->isVisible());
    EXPECT_TRUE(ProgramWindows().Alive);
    // The transport is stopped before the question about the songs. The cancel comes before the
    // MCI devices are closed, so they stay open and the program can go on.
    EXPECT_EQ(steps, (std::vector<std::string>{"stop", "close songs"}));

    steps.clear();
    keepSongs = false;
    EXPECT_TRUE(TheMainWindow()->close());
    EXPECT_EQ(steps, (std::vector<std::string>{"stop", "close songs", "close mci"}));
    // The windows are hidden but still exist, which is why the Markers view can be read below.
    EXPECT_FALSE(ProgramWindows().Alive);
    EXPECT_FALSE(KindWidget(kTrackEditor)->isVisible());
    // Nothing queued reaches a window once the program is going.
    ProgramWindows().Post(kMarkersWindow, Notification{kMsgMciMarker, 0, 0, "x"});
    QApplication::processEvents();
    EXPECT_TRUE(static_cast<RecordingView*>(KindViewOf(kMarkersWindow))->seen.empty());
}

}  // namespace
}  // namespace velmora
