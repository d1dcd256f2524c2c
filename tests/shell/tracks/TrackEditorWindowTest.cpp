// The Track Editor window driven as a musician drives it, with mouse and keys on the real view
// (offscreen), a corpus song loaded and a fake engine; the song is checked afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "files/SongFiles.h"
#include "shell/tracks/TrackEditorView.h"
#include "song/Markers.h"
#include "song/Selection.h"
#include "song/Undo.h"
#include "tracks/TrackFixture.h"

namespace velmora::testing {
namespace {

// The tests send mouse and key events straight to a shown view and then read the song, the
// settings or the engine's messages. The point helpers turn tracks, columns and measures into
// pixels through the view's own geometry, so the tests hold no layout numbers beyond small
// offsets. Settings, markers and edit state are shared by the whole program. SetUp therefore
// starts from default settings, and TearDown puts the saved ones back and removes the markers.
class TrackEditorWindowTest : public TrackTest {
protected:
    std::unique_ptr<TrackEditorView> view;
    TrackEditorSettings saved;

    void SetUp() override {
        TrackTest::SetUp();
        ResetEditStateForTests();
        // Saved before the defaults go in, because column forms left by another test would change
        // what the clicks and keys below do.
        saved = CurrentTrackEditorSettings();
        CurrentTrackEditorSettings() = TrackEditorSettings{};
        ASSERT_TRUE(LoadSongFile(VELMORA_CORPUS_DIR "/test-multichannel-chords-1.mid").Ok);
        view = std::make_unique<TrackEditorView>(kTrackEditor, engine);
        view->resize(900, 500);
        view->show();
        // Lets the pending show and resize events run before a test reads the geometry.
        QApplication::processEvents();
    }
    void TearDown() override {
        view.reset();
        RemoveAllMarkers();
        CurrentTrackEditorSettings() = saved;
        ResetEditStateForTests();
        TrackTest::TearDown();
    }
    // Asks for the geometry on each call, because scrolling and the column forms can move a cell
    // between two clicks.
    QPoint CellPoint(int track, int column) const {
        const TrackEditorGeometry g = view->Geometry();
        return {g.ColumnLeft(column) + g.ColumnWidth(column) / 2, g.RowTop(track) + 5};
    }
    QPoint GridPoint(int track, int measure) const {
        const TrackEditorGeometry g = view->Geometry();
        return {g.MeasureLeft(measure) + 4, g.RowTop(track) + 5};
    }
    // The marker strip begins right under the header row, hence the header's height plus a few
    // pixels.
    QPoint StripPoint(int measure) const {
        const TrackEditorGeometry g = view->Geometry();
        return {g.MeasureLeft(measure) + 4, kHeaderRowHeight + 4};
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Qt reports the buttons still down after the event, so a release of the only button
        // carries none.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, held, modifiers);
        QApplication::sendEvent(view.get(), &event);
    }
    void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, at, modifiers);
        Mouse(QEvent::MouseButtonRelease, at, modifiers);
    }
    // A single move goes straight to the goal, so the view has to work from the press and the last
    // place, not from steps between.
    void Drag(QPoint from, QPoint to) {
        Mouse(QEvent::MouseButtonPress, from);
        Mouse(QEvent::MouseMove, to);
        Mouse(QEvent::MouseButtonRelease, to);
    }
    // A QKeyEvent built by hand has no text of its own. Character keys pass theirs along; Tab and
    // Backtab leave it empty.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(view.get(), &press);
    }
};

TEST_F(TrackEditorWindowTest, SwitchClicksChangeTheSongAndReachTheEngine) {
    ASSERT_TRUE(Track(1).Flags & kTrackPlay);
    // Cleared so that the SongModified check below can only be met by the clicks.
    CurrentSongState().Modified = false;
    Click(CellPoint(1, kColumnPlay));
    EXPECT_FALSE(Track(1).Flags & kTrackPlay);
    Click(CellPoint(0, kColumnSolo));
    EXPECT_EQ(Track(0).Solo, 1);
    // The solo is kept twice, as a switch in the track and as a count in the transport state, and
    // both must follow the click.
    EXPECT_EQ(GetTransportState().SoloCount.load(), 1);
    Click(CellPoint(2, kColumnRecord), Qt::ShiftModifier);
    EXPECT_TRUE(Track(2).Flags & kTrackRecordVolume);
    Click(CellPoint(2, kColumnLoop));
    EXPECT_EQ(Track(2).Loop, 1);
    EXPECT_TRUE(SongModified());
    Click(CellPoint(10, kColumnPlay));
    EXPECT_FALSE(Track(10).Flags & kTrackPlay) << "a track without measures cannot play";
}

TEST_F(TrackEditorWindowTest, NameChannelProgramAndValueAskAndStore) {
    // The questions are replaced by fixed answers, so no dialog opens and waits for input.
    view->Questions().AskName = [](int, const std::string&) { return std::string("Piano"); };
    view->Questions().AskChannel = [](int, ChannelPort) { return ChannelPort{5, 1}; };
    std::vector<int> captions;
    view->Questions().AskValue = [&](int caption, int, int, int, bool) -> std::optional<int> {
        captions.push_back(caption);
        // Program and value share one question; the caption tells which is being asked.
        return caption == kTextProgramNumber ? 20 : 99;
    };
    Click(CellPoint(0, kColumnName));
    EXPECT_STREQ(Track(0).Name, "Piano");
    Click(CellPoint(0, kColumnChannel));
    EXPECT_EQ(Track(0).Channel, 5);
    EXPECT_EQ(Track(0).Port, 1);
    Click(CellPoint(0, kColumnProgram));
    EXPECT_EQ(Track(0).Program, 20);
    Click(CellPoint(0, kColumnValue));
    // The volume is stored one above the value shown: the answer 99 is kept as 100 but sent as 99.
    EXPECT_EQ(Track(0).Volume, 100);
    EXPECT_EQ(captions, (std::vector<int>{kTextProgramNumber, kTextTrackVolume}));
    // The whole list is compared, so the name and channel clicks must have sent nothing. Channel 5
    // on port 1 gives 0xC4 and 0xB4, and program 20 goes out as 19.
    EXPECT_EQ(engine.sent, (std::vector<std::vector<int>>{{1, 0xC4, 19}, {1, 0xB4, 7, 99}}));
}

TEST_F(TrackEditorWindowTest, HeaderButtonsAndKeysSwitchTheColumnForms) {
    const TrackEditorGeometry before = view->Geometry();
    Click({before.ColumnLeft(kColumnProgram) + 3, 5});
    EXPECT_TRUE(CurrentTrackEditorSettings().Forms.ProgramNames);
    Key(Qt::Key_V, Qt::NoModifier, "v");
    EXPECT_TRUE(CurrentTrackEditorSettings().Forms.ValueSlider);
    // With the slider a press sets the value by its place.
    const TrackEditorGeometry g = view->Geometry();
    // Uses the geometry read after the switches, since the slider form decides where a value lies.
    Click({SliderX(g, 127), g.RowTop(0) + 5});
    EXPECT_EQ(TrackValue(Track(0)), 127);
    Key(Qt::Key_T, Qt::NoModifier, "t");
    EXPECT_FALSE(CurrentTrackEditorSettings().Forms.WideTrackArea);
    Key(Qt::Key_N, Qt::NoModifier, "n");
    EXPECT_FALSE(CurrentTrackEditorSettings().Forms.WideNames) << "N only acts in the wide form";
    // The digit 0 stands for 10 in the ruler, and the equals sign sets its second field.
    Key(Qt::Key_0, Qt::NoModifier, "0");
    Key(Qt::Key_Equal, Qt::NoModifier, "=");
    EXPECT_EQ(CurrentTrackEditorSettings().Ruler, (MeasureRuler{10, true}));
}

TEST_F(TrackEditorWindowTest, DraggingOverTheGridSelectsWholeMeasuresAndSelectAllTheSong) {
    Drag(GridPoint(0, 0), GridPoint(2, 1));
    // A reference to the shared state, so the check after Select All sees the new selection
    // without asking again.
    const SelectionState& s = CurrentSelection();
    ASSERT_TRUE(s.HasSelection);
    EXPECT_EQ(s.SelectionOwner, kOwnerTrackEditor);
    // Both points lie only a few pixels into their measures, yet the selection runs from clock 0
    // to 959, the last clock of a 960-clock measure.
    EXPECT_EQ(s.EditSelection, MakeSelection(0, 0, 0, 2, 1, 959));
    view->Notify(Notification{kMsgSelectAll});
    EXPECT_EQ(s.EditSelection, MakeSelection(0, 0, 0, 63, SongMeasureCount() - 1, 959));
}

TEST_F(TrackEditorWindowTest, DraggingATrackNumberMovesTheTrack) {
    // The name marks the track, so the test can tell that the record moved along with its
    // measures.
    SetTrackName(2, "Third");
    Drag(CellPoint(2, kColumnTrack), CellPoint(6, kColumnTrack));
    EXPECT_STREQ(Track(6).Name, "Third");
    EXPECT_GT(Track(6).MeasureCount, 0);
    EXPECT_EQ(Track(2).MeasureCount, 0);
}

TEST_F(TrackEditorWindowTest, TheMarkerStripAddsRenamesMovesAndDeletes) {
    RemoveAllMarkers();
    // The lambda reads this variable by reference, so assigning to it later changes the next
    // answer.
    std::string answer = "Intro";
    view->MarkerQuestion() = [&](const MarkerTextRequest&) -> std::optional<std::string> {
        return answer;
    };
    Click({4, kHeaderRowHeight + 4});  // the insert button arms
    EXPECT_TRUE(view->MarkerInsertArmed());
    // Placing a marker takes two clicks: the button arms the insertion, and this click on the
    // strip gives the measure.
    Click(StripPoint(1));
    ASSERT_EQ(MarkerCount(), 1);
    EXPECT_EQ(MarkerAt(0)->Measure, 1);
    EXPECT_STREQ(MarkerAt(0)->Text, "Intro");
    answer = "Verse";
    Mouse(QEvent::MouseButtonDblClick, StripPoint(1));
    Mouse(QEvent::MouseButtonRelease, StripPoint(1));
    EXPECT_STREQ(MarkerAt(0)->Text, "Verse");
    // The same drag moves or deletes, depending on where it ends: over a measure the marker goes
    // there, left of the grid it is taken out.
    Drag(StripPoint(1), StripPoint(0));
    EXPECT_EQ(MarkerAt(0)->Measure, 0);
    Drag(StripPoint(0), {3, kHeaderRowHeight + 4});  // released left of the grid
    EXPECT_EQ(MarkerCount(), 0);
}

TEST_F(TrackEditorWindowTest, TabJumpsToTheNextMarker) {
    const int last = SongMeasureCount() - 1;
    // With a single measure the marker would stand at 0, where the view already is, and the jump
    // would prove nothing.
    ASSERT_GE(last, 1);
    RemoveAllMarkers();
    ASSERT_GE(InsertMarker(last, 0, "End", kTextMarker), 0);
    Key(Qt::Key_Tab);
    EXPECT_EQ(view->Geometry().FirstMeasure, last);
    // Qt reports Shift+Tab as Backtab. No marker stands before this one, so the way back ends at
    // the first measure.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(view->Geometry().FirstMeasure, 0);
}

TEST_F(TrackEditorWindowTest, PlaybackValuesFollowInTheValColumn) {
    // Stored one above the value shown, so 50 reads as 49 and the 60 below as 59.
    Track(0).Volume = 50;
    Track(1).Volume = 60;
    Playing(true);
    // Stands in for a value sent during playback. Only track 0 gets one, so track 1 shows the case
    // without.
    GetLiveValues().Track[0].store(80);
    view->RefreshLiveValues();
    EXPECT_EQ(view->ShownValue(0), 80);
    EXPECT_EQ(view->ShownValue(1), 59) << "no value sent: the cell keeps its own";
    EXPECT_EQ(TrackValue(Track(0)), 49) << "the track keeps its own value";
    Playing(false);
    // No refresh is called here: once playback stops the cell falls back to the track's own value
    // by itself.
    EXPECT_EQ(view->ShownValue(0), 49);
}

}  // namespace
}  // namespace velmora::testing
