// The graph window with a corpus song, driven by the mouse and keys: the pencil's drag writes one
// event per pixel column (the bend graph's top row 16383), a program change goes in at a click
// with the number asked, the tempo map takes a tempo per click only while the song is stopped,
// and the keys choose the tools, the controller and the display style. Each edit is undone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <memory>

#include "MeasureBarCheck.h"
#include "commands/CommandTable.h"
#include "editors/EditorZoom.h"
#include "files/SongFiles.h"
#include "resources/CommandIds.h"
#include "resources/WindowKinds.h"
#include "shell/Drawing.h"
#include "shell/GraphChoice.h"
#include "shell/PlayedInput.h"
#include "shell/Windows.h"
#include "shell/editors/GraphView.h"
#include "shell/editors/PianoRollView.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/CopyOrCut.h"
#include "song/EditHooks.h"
#include "song/LockedMarkers.h"
#include "song/Markers.h"
#include "song/Measures.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/Undo.h"
#include "tracks/TrackEditorSettings.h"

namespace velmora {
namespace {

// One event that is not a note, as its time and three bytes. The defaulted comparison covers all
// four fields, so whole lists can be compared.
struct Short {
    int Time, Status, Data1, Data2;
    bool operator==(const Short&) const = default;
};

// The chosen graph kind and the transport mode are global like the song. TearDown puts both back
// even when a test stops halfway, as the tempo test may while the mode is playing.
struct GraphWindowTest : ::testing::Test {
    std::unique_ptr<GraphView> view;
    void SetUp() override {
        ClearSong(true);
        ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid").Ok);
        ChooseEditorTrack(0);
        MoveEditorStart(AxisStart{}, kGraphWindow);
        // Chosen before the window is built. Kind 1 draws channel pressure, status 0xD0.
        ChooseGraphKind(1);
        view = std::make_unique<GraphView>(kGraphWindow);
        view->resize(700, 400);
        view->TakeShownKind();
    }
    void TearDown() override {
        view.reset();
        ChooseGraphKind(0);
        GetTransportState().Mode.store(kModeStopped);
        ClearSong(true);
    }
    // Choosing the kind changes the shared choice; the open window takes it up in TakeShownKind,
    // so both calls are needed in this order.
    void Show(int kind) {
        ChooseGraphKind(kind);
        view->TakeShownKind();
    }
    void Key(int key, const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(view.get(), &event);
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }
    // A single move goes straight from one end to the other, so the view has to fill in the
    // columns between them itself.
    void Drag(QPoint from, QPoint to) {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // XOf's result is dereferenced unchecked, so the place has to lie on the shown axis. The axis
    // is asked for anew each time and follows a scroll.
    int X(int measure, int clock) const { return *view->Axis().XOf({measure, clock}); }
    static std::vector<Short> ShortsOf(int n) {
        std::vector<Short> out;
        const MeasureBlock* b = MeasureAt(0, n);
        if (b == nullptr) return out;
        const std::uint8_t* d = b->Data();
        // The events lie packed one after another, so each one's size leads to the next. The
        // status is at byte 2 and its data at 3 and 4; notes and events no longer live are stepped
        // over.
        for (std::uint32_t o = 0; o < EventBytes(b); o += EventSize(d + o)) {
            if (!IsNoteStatus(d[o + 2]) && IsLive(d + o))
                out.push_back({EventTime(d + o), d[o + 2], d[o + 3], d[o + 4]});
        }
        return out;
    }
};

TEST_F(GraphWindowTest, ThePencilsDragWritesAnEventPerPixelColumn) {
    Key(Qt::Key_P);
    EXPECT_EQ(view->Tool(), EditorTool::Pencil);
    const int y = view->RowY(100);
    // 9 pixels further on makes ten columns, as both ends are drawn.
    Drag({X(1, 0), y}, {X(1, 0) + 9, y});
    std::vector<Short> expected;
    // A column is 4 clocks wide here, so the events stand at 0, 4, 8 and so on up to 36.
    for (int i = 0; i < 10; ++i) expected.push_back({4 * i, 0xD0, 100, 0});
    EXPECT_EQ(ShortsOf(1), expected);
    EXPECT_EQ(UndoItemText(), "&Undo Insert Data \tCtrl+Z/Alt+Bksp");
    // The eraser takes the middle four out again.
    Key(Qt::Key_E);
    Drag({X(1, 12), y}, {X(1, 24), y});
    // Clocks 12, 16, 20 and 24 are the events with indexes 3 to 6; erase leaves out its end, hence
    // 7.
    expected.erase(expected.begin() + 3, expected.begin() + 7);
    EXPECT_EQ(ShortsOf(1), expected);
    UndoRedo();
    // The four erased events come back in one step, and the pencil's ten are still there.
    EXPECT_EQ(ShortsOf(1).size(), 10u);
}

TEST_F(GraphWindowTest, TheMeasureBarUnderTheGraphScrollsEveryEditorByPageAndThumb) {
    // Measures count from 0, so making sure of measure 11 gives the twelve that CheckMeasureBar
    // needs.
    ASSERT_TRUE(EnsureMeasure(kConductorList, 11));
    // The zoom is shared by the editors, so the old one is kept and put back at the end.
    const int zoom = EditorZoom().Zoom;
    ASSERT_TRUE(SetEditorZoom(8));
    PianoRollView roll(kPianoRoll);
    roll.resize(700, 300);
    CheckMeasureBar(MeasureBarOf(*view), MeasureBarOf(roll));
    EXPECT_LT(view->GraphBottom(), view->MeasureScrollBar()->geometry().top());
    (void)SetEditorZoom(zoom);
}

TEST_F(GraphWindowTest, TheTopRowOfTheBendGraphWritesItsHighestValue) {
    Show(0);
    Key(Qt::Key_P);
    // Scrolled to the top of the value axis.
    view->Scroll(true, 6);
    // 256 is the top of this graph's own scale, not the value written. The event holds 127 and
    // 127, which is 127 * 128 + 127 = 16383, the highest a bend can carry.
    const int top = view->RowY(256);
    ASSERT_GE(top, view->GraphTop());
    // Both ends are the same point, so one column and one event.
    Drag({X(0, 0), top}, {X(0, 0), top});
    EXPECT_EQ(ShortsOf(0), (std::vector<Short>{{0, 0xE0, 127, 127}}));
}

TEST_F(GraphWindowTest, AProgramChangeGoesInWithTheNumberAsked) {
    Show(5);
    int proposed = 0;
    // The question counts programs from 1 and the song from 0. Row 20 is proposed as 21, and the
    // answer 41 is stored as 40.
    view->Questions().AskValue = [&](int caption, int low, int high, int current) {
        EXPECT_EQ(caption, 630);
        EXPECT_EQ(low, 1);
        EXPECT_EQ(high, 128);
        proposed = current;
        return std::optional<int>(41);
    };
    Key(Qt::Key_P);
    Send(QEvent::MouseButtonPress, {X(1, 480), view->RowY(20)}, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, {X(1, 480), view->RowY(20)}, Qt::NoButton);
    // Would still be 0 if the question had not been asked, so this also proves that the handler
    // ran.
    EXPECT_EQ(proposed, 21);
    EXPECT_EQ(ShortsOf(1), (std::vector<Short>{{480, 0xC0, 40, 0}}));
}

TEST_F(GraphWindowTest, TheTempoMapTakesATempoPerClickWhileStopped) {
    Show(6);
    Key(Qt::Key_P);
    const QPoint at{X(1, 480), view->RowY(80)};  // tempo 90
    // While playing, the same click must leave the conductor's measure without a tempo change.
    GetTransportState().Mode.store(kModePlaying);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(TempoChangeCount(ConductorMeasureAt(1)), 0);
    GetTransportState().Mode.store(kModeStopped);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    // Asserted because the first change is read on the next lines. It holds the clock clicked and
    // the tempo of the row.
    ASSERT_EQ(TempoChangeCount(ConductorMeasureAt(1)), 1);
    EXPECT_EQ(TempoChangesOf(ConductorMeasureAt(1))[0].Clock, 480);
    EXPECT_EQ(TempoChangesOf(ConductorMeasureAt(1))[0].Tempo, 90);
    UndoRedo();
    EXPECT_EQ(TempoChangeCount(ConductorMeasureAt(1)), 0);
}

TEST_F(GraphWindowTest, KeysChooseTheControllerAndTheStyle) {
    Show(4);
    view->AskNumber() = [](int current) {
        EXPECT_EQ(current, 7);
        return std::optional<int>(10);
    };
    Key(Qt::Key_C);
    EXPECT_EQ(view->Controller(), 10);
    // The controller chosen is also the one the graph edits, not merely the one it names.
    EXPECT_EQ(view->Target().Number, 10);
    EXPECT_FALSE(view->Crosses());
    Key(Qt::Key_Period, ".");
    EXPECT_TRUE(view->Crosses());
    Key(Qt::Key_5, "5");
    EXPECT_FALSE(view->Crosses());
    // The modulation graph always shows controller 1.
    Show(3);
    EXPECT_EQ(view->Target().Number, 1);
}

TEST_F(GraphWindowTest, BackspaceClearsTheEventsTheRubberBandSelected) {
    SetCommandRoutine(kCmdClear, {[](int) { CopyOrCut(CutKind::Clear); }, {}});
    Key(Qt::Key_P);
    const int y = view->RowY(100);
    Drag({X(1, 0), y}, {X(1, 0) + 9, y});
    ASSERT_EQ(ShortsOf(1).size(), 10u);
    // Closes the pencil's change, so that the undo below takes back the clear alone and the ten
    // events return.
    CommitPendingChange();
    // The pointer's band over the first five columns and every value.
    Key(Qt::Key_A);
    // The columns lie at clocks 0, 4, 8, 12 and 16. The band includes its right edge, so five
    // events are selected and five remain.
    Drag({X(1, 0), view->GraphTop()}, {X(1, 16), view->GraphBottom()});
    ASSERT_TRUE(CurrentSelection().HasSelection);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(ShortsOf(1).size(), 5u);
    UndoRedo();
    EXPECT_EQ(ShortsOf(1).size(), 10u);
}

TEST_F(GraphWindowTest, TabGoesThroughTheSongsMarkersAndTheirStripMovesTheGraphDown) {
    // The song's text events are its markers: in measures 0, 1 and 2.
    Key(Qt::Key_Tab);
    // The marker in measure 0 is where the window already stands, so the first Tab goes on to
    // measure 1.
    EXPECT_EQ(SharedEditorPlace().Start.Measure, 1);
    Key(Qt::Key_Tab);
    EXPECT_EQ(SharedEditorPlace().Start.Measure, 2);
    // A reference, so that setting it changes the live setting. GraphTop() follows at once,
    // without a redraw, and is 14 pixels higher without the strip.
    bool& shown = CurrentTrackEditorSettings().Layout.MarkersShown;
    const bool was = shown;
    shown = true;
    const int withStrip = view->GraphTop();
    shown = false;
    EXPECT_EQ(view->GraphTop(), withStrip - 14);
    shown = was;
}

TEST_F(GraphWindowTest, TheKeyPressureKeyComesFromThePitchDialogOrAPlayedNote) {
    Show(2);
    EXPECT_EQ(view->KeyNumber(), 60);
    int asked = -1;
    // The pitch question answers through a callback instead of a return value; here it is called
    // at once with 64.
    view->AskKey() = [&](int current, std::function<void(int)> chosen) {
        asked = current;
        chosen(64);
    };
    // The key field sits in the control row, right of Track and Channel (their dialogs give
    // nothing here).
    view->Questions().AskTrack = [](int) { return std::optional<int>(); };
    view->Questions().AskValue = [](int, int, int, int) { return std::optional<int>(); };
    // The key field's place is not known to the test, so it clicks along the control row every 4
    // pixels until the question is asked.
    for (int x = 2; x < view->width() && asked < 0; x += 4) {
        Send(QEvent::MouseButtonPress, {x, 8}, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, {x, 8}, Qt::NoButton);
        // A click on the way may have hit a tool button; A brings the pointer back before the next
        // try.
        if (view->Tool() != EditorTool::Pointer) Key(Qt::Key_A);
    }
    EXPECT_EQ(asked, 60);
    EXPECT_EQ(view->KeyNumber(), 64);
    EXPECT_EQ(view->Target().Number, 64);
    StepChord& chord = PlayedChord();
    chord = StepChord{};
    chord.Count = 1;
    chord.Pitches[0] = 67;
    // The message has no pitch in it: the view reads 67 from the shared chord, so the chord is
    // filled first.
    view->Notify(Notification{kMsgMidiInput, 0, -1, {}});
    EXPECT_EQ(view->KeyNumber(), 67);
    // The pencil then writes that key's pressure.
    Key(Qt::Key_P);
    const int y = view->RowY(50);
    Drag({X(1, 0), y}, {X(1, 0), y});
    // Key pressure stores the key before the value: key 67 and pressure 50.
    EXPECT_EQ(ShortsOf(1), (std::vector<Short>{{0, 0xA0, 67, 50}}));
}

TEST_F(GraphWindowTest, OtherKeysPressureIsGreyOrOnAMonochromeDisplayAPatternedBar) {
    Show(2);
    // Sets the window's key the way a played note does, so that the drawn event can belong to key
    // 62 and the window then turn to key 60.
    const auto play = [&](int pitch) {
        PlayedChord() = StepChord{};
        PlayedChord().Count = 1;
        PlayedChord().Pitches[0] = static_cast<std::uint8_t>(pitch);
        view->Notify(Notification{kMsgMidiInput, 0, -1, {}});
    };
    play(62);
    Key(Qt::Key_P);
    const int x = X(1, 0);
    const int y = view->RowY(100);
    Drag({x, y}, {x, y});
    play(60);  // the drawn key is now another one
    const QColor grey(127, 127, 127);
    // Draws the window anew and takes every seventh pixel of one column, from the top of the bar
    // down to the row of value 0.
    const auto column = [&](int at) {
        const QImage picture = view->grab().toImage();
        std::vector<QColor> colours;
        for (int row = y; row < view->RowY(0); row += 7)
            colours.push_back(picture.pixelColor(at, row));
        return colours;
    };
    const std::vector<QColor> plain = column(x);
    EXPECT_TRUE(
        std::all_of(plain.begin(), plain.end(), [&](const QColor& c) { return c == grey; }));
    // A global switch, so it is put back as soon as both columns have been read.
    MonochromeDisplay() = true;
    Key(Qt::Key_P);  // drawn again
    const std::vector<QColor> left = column(x);
    const std::vector<QColor> right = column(x + 1);
    MonochromeDisplay() = false;
    // No sampled pixel may be the plain grey and at least one has to be black; the others may have
    // any colour, as a pattern leaves gaps.
    const auto patterned = [&](const std::vector<QColor>& colours) {
        return std::none_of(colours.begin(), colours.end(),
                            [&](const QColor& c) { return c == grey; }) &&
               std::any_of(colours.begin(), colours.end(),
                           [](const QColor& c) { return c == QColor(Qt::black); });
    };
    EXPECT_TRUE(patterned(left));
    EXPECT_TRUE(patterned(right)) << "two pixels wide";
}

TEST_F(GraphWindowTest, ATempoClickAsksFirstWhenLockedMarkersLieAheadAndCancelChangesNothing) {
    // Drops any answer given earlier, which could otherwise stand in for the question counted
    // here.
    ResetLockedMarkerAnswers();
    // Without a marker the index below would be -1.
    ASSERT_GT(MarkerCount(), 0);
    MarkerAt(MarkerCount() - 1)->Locked = 1;  // the song's last marker, in measure 2
    int asked = 0;
    LockWarnAnswer answer = LockWarnAnswer::Cancel;
    // Holds the two locals by reference: changing answer later changes the reply of the handler
    // already in place. For the same reason the hooks are reset before the test ends.
    CurrentEditHooks().AskLockWarning = [&] {
        ++asked;
        return answer;
    };
    Show(6);
    Key(Qt::Key_P);
    const QPoint at{X(1, 480), view->RowY(80)};
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(TempoChangeCount(ConductorMeasureAt(1)), 0) << "cancelled";
    answer = LockWarnAnswer::MoveWithMusic;
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    // The cancel was not remembered, so the second click asks again, and this time the tempo goes
    // in.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(TempoChangeCount(ConductorMeasureAt(1)), 1);
    CurrentEditHooks() = EditHooks{};
    MarkerAt(MarkerCount() - 1)->Locked = 0;
}

}  // namespace
}  // namespace velmora
