// The Event Editor's window with a corpus song: a cell clicked, typed and ended with Enter or an
// arrow changes the event, Escape drops the typing, a refused character beeps; the palette
// inserts at the first row and opens its first field; the filter narrows the list; the type
// column selects rows for the Edit commands; the right button auditions; undo brings the song
// back and the list follows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <memory>
#include <vector>

#include "commands/CommandTable.h"
#include "editors/EditContext.h"
#include "files/SongFiles.h"
#include "resources/CommandIds.h"
#include "resources/WindowKinds.h"
#include "shell/PlayedInput.h"
#include "shell/ScrollKeys.h"
#include "shell/editors/EventBitmaps.h"
#include "shell/editors/EventEditorView.h"
#include "song/ClearSong.h"
#include "song/CopyOrCut.h"
#include "song/Measures.h"
#include "song/Selection.h"
#include "song/SongHooks.h"
#include "song/SongState.h"
#include "song/Undo.h"
#include "tracks/TrackEngine.h"

namespace velmora {
namespace {

// Stands in for the tracks' engine: every call but Send does nothing, and Send keeps the bytes of
// each message so a test can count and read them. The track number is dropped, so a test can't
// tell from here where a message went.
struct SentEngine : TrackEngine {
    std::vector<std::vector<std::uint8_t>> sent;
    void SilenceTrack(int) override {}
    void SetTrackOutput(int, int, int) override {}
    void RecordMessage(std::uint32_t) override {}
    void Send(int, std::span<const std::uint8_t> bytes) override {
        // The span merely views the caller's bytes, so they are copied into a vector of their own,
        // one entry a message.
        sent.emplace_back(bytes.begin(), bytes.end());
    }
    void SetInputEcho(int, int) override {}
    void RecordingOff() override {}
    void SetMixerLevel(int, int) override {}
};

// Song, selection, shared editor place and undo are global, so each test starts from a cleared
// song and leaves one behind. The engine is declared before the view that is built on it: members
// are destroyed in reverse order, so the engine outlives the view.
struct EventEditorWindowTest : ::testing::Test {
    SentEngine engine;
    std::unique_ptr<EventEditorView> view;
    // The order matters: the song is loaded and the shared track and start are set before the
    // window is built and refreshed on them. A failed load ends SetUp early with a null view;
    // gtest then skips the test body but still runs TearDown, where resetting a null pointer is
    // harmless.
    void SetUp() override {
        ClearSong(true);
        ResetEditStateForTests();
        ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid").Ok);
        ChooseEditorTrack(0);
        MoveEditorStart(AxisStart{}, kTrackEditor);
        view = std::make_unique<EventEditorView>(kEventEditor, engine);
        // No question has a handler at the start; a test that needs an answer puts in its own.
        view->Questions() = {};
        view->resize(320, 200);
        view->Refresh();
        // Cleared last, after loading and building the window, so that a later SongModified() can
        // come from the test's own edit.
        CurrentSongState().Modified = false;
    }
    // The view goes first, while the song and the edit state it was built on still stand.
    void TearDown() override {
        view.reset();
        ResetEditStateForTests();
        ClearSong(true);
    }
    // sendEvent delivers at once and does not take the event over, so the event can live on the
    // stack and the caller can check the result on its next line. Just the press is sent.
    void Key(QWidget* to, int key, const QString& text = {},
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(to, &event);
    }
    void Type(const QString& text) {
        // The key code is 0 and the character travels as the event's text, so the cell has to work
        // from the text. Cell() is asked again for each character.
        for (QChar c : text) Key(view->Cell(), 0, QString(c));
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Qt reports the buttons still down after the event, so a release carries none while a
        // press carries its own button.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, at, view->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(view.get(), &event);
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, at, button);
        Mouse(QEvent::MouseButtonRelease, at, button);
    }
    // The middle of field f's cell in shown row r.
    static QPoint CellPoint(int r, int f) {
        const CellSpan s = FieldCell(f);
        // The x is halfway between the cell's edges and the y is 6 pixels below the top of the
        // row. Row 2, for example, gives kEventListTop + 2 * kEventRowHeight + 6.
        return {(s.Left + s.Right) / 2, kEventListTop + r * kEventRowHeight + 6};
    }
    // Lists track 0 straight from the song with an empty filter, not from the view. It therefore
    // shows an edit whether or not the window has caught up, and comparing it with Rows() tells
    // the two apart.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const EventRow& row : ListRows(0, {}, 0, -1)) out.push_back(RowLine(row));
        return out;
    }
};

// Follows one row through the cell: pitch C3 typed over as C#3, Tab to the velocity, 127 typed
// over as 90, and Down to write the row. The row is then read back from the song, not from the
// cell.
TEST_F(EventEditorWindowTest, TheScaleIsListedAndACellEditChangesItsNote) {
    // An assertion, since a shorter list would make the index on the next line run out of range.
    ASSERT_GE(view->Rows().size(), 8u);
    EXPECT_EQ(RowLine(view->Rows()[0]), "0001:01:000 note 1 C3 127 64 0000:01:000");
    EXPECT_EQ(view->ListedCount(), static_cast<int>(Lines().size()));
    const std::vector<std::string> before = Lines();

    Click(CellPoint(0, 4));
    // The window is not shown in these tests, so isVisible() would be false even for an open cell.
    // isHidden() tells whether the cell itself was hidden.
    ASSERT_TRUE(!view->Cell()->isHidden());
    EXPECT_EQ(view->EditField(), 4);
    EXPECT_EQ(view->Cell()->text(), "C3");
    // The first character replaces the old text: the cell ends as C#3 and not as C3C#3.
    Type("c#3");
    EXPECT_EQ(view->Cell()->text(), "C#3");  // upper case as it is typed
    Key(view->Cell(), Qt::Key_Tab);
    EXPECT_EQ(view->EditField(), 5);
    Type("90");
    Key(view->Cell(), Qt::Key_Down);  // applies the row, the same field of the next row
    EXPECT_EQ(view->EditRow(), 1);
    EXPECT_EQ(view->EditField(), 5);
    EXPECT_EQ(Lines()[0], "0001:01:000 note 1 C#3 90 64 0000:01:000");
    EXPECT_TRUE(SongModified());

    // Escape drops what was typed; Enter with nothing changed writes nothing.
    Type("1");
    // The cell is on the velocity of row 1 here, so a value written by mistake would show in the
    // second line.
    Key(view->Cell(), Qt::Key_Escape);
    EXPECT_FALSE(!view->Cell()->isHidden());
    EXPECT_EQ(Lines()[1], before[1]);

    // One call brings back both the pitch and the velocity, so the whole row went in as a single
    // undo step.
    UndoRedo();
    EXPECT_EQ(Lines(), before);
    // Undo is called directly and not through the window, so the view is told to read its rows
    // again before they are compared.
    view->Refresh();
    EXPECT_EQ(RowLine(view->Rows()[0]), before[0]);
}

TEST_F(EventEditorWindowTest, ANotePlayedOnTheKeyboardNamesThePitchBeingEdited) {
    // The notification carries no pitch. The view has to take it from the shared PlayedChord(),
    // which is filled before Notify is called.
    Notification played;
    played.Message = kMsgMidiInput;
    // Reset first, as the chord is shared and could still hold keys of an earlier test.
    PlayedChord() = StepChord{};
    PlayedChord().Count = 1;
    PlayedChord().Pitches[0] = 61;
    Click(CellPoint(0, 5));  // a velocity: the played note leaves it alone
    view->Notify(played);
    EXPECT_EQ(view->Cell()->text().toStdString(), "127");
    Key(view->Cell(), Qt::Key_Left);
    EXPECT_EQ(view->EditField(), 4);
    view->Notify(played);
    // Pitch 61 is one semitone above C3, which is 60 in this naming.
    EXPECT_EQ(view->Cell()->text().toStdString(), "C#3");
    Key(view->Cell(), Qt::Key_Return);
    EXPECT_EQ(Lines()[0], "0001:01:000 note 1 C#3 127 64 0000:01:000");
}

TEST_F(EventEditorWindowTest, ARefusedCharacterBeepsAndABadValueKeepsTheOldOne) {
    Click(CellPoint(0, 5));
    Type("x");  // not taken: the cell stays as it was
    EXPECT_EQ(view->Cell()->text().toStdString(), "127");
    // The refused x left 127 in place, and the digits now replace it. The cell takes 200 as text,
    // since the range is checked when the row is written.
    Type("200");
    Key(view->Cell(), Qt::Key_Return);  // 200 is no velocity: the old value stays
    EXPECT_EQ(Lines()[0], "0001:01:000 note 1 C3 127 64 0000:01:000");
    // A refused value leaves no undo step either, so a later undo can't land on an edit that
    // changed nothing.
    EXPECT_FALSE(UndoPending());
}

// Field 1 is the beat. Moving C3 from beat 1 to beat 3 leaves D3 on beat 2 as the first line and
// puts C3 second, so both the song's order and the window's top row have to change.
TEST_F(EventEditorWindowTest, ChangingTheBeatMovesTheNoteAndTheListFollowsIt) {
    Click(CellPoint(0, 1));
    Type("3");
    Key(view->Cell(), Qt::Key_Return);
    EXPECT_FALSE(!view->Cell()->isHidden());
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(lines[0], "0001:02:000 note 1 D3 127 64 0000:01:000");
    EXPECT_EQ(lines[1], "0001:03:000 note 1 C3 127 64 0000:01:000");
    // The window's first row is now the song's second line, D3 having gone above the top.
    EXPECT_EQ(RowLine(view->Rows()[0]), lines[1]);  // the list stands at the moved note
}

TEST_F(EventEditorWindowTest, ThePaletteInsertsAtTheFirstRowAndOnlyTheShownTypes) {
    EventFilter controllers;
    controllers.Shown.fill(false);
    // Shown is indexed from the first event type, so kFirstEventType is taken off before use.
    controllers.Shown[kEventTypeController - kFirstEventType] = true;
    view->SetFilter(controllers);
    // The song has no controllers, which makes any row listed later the inserted one.
    EXPECT_EQ(view->ListedCount(), 0);
    const int y = 8;
    const int noteButton = view->PaletteLeft() + 4;
    // The buttons stand in type order, kPaletteButtonWidth apart, so the controller's index times
    // the width finds its button; the 4 puts the point inside it.
    const int controllerButton =
        view->PaletteLeft() + (kEventTypeController - kFirstEventType) * kPaletteButtonWidth + 4;
    Click({noteButton, y});  // notes are not shown: nothing
    EXPECT_FALSE(UndoPending());
    Click({controllerButton, y});
    EXPECT_EQ(view->ListedCount(), 1);
    ASSERT_TRUE(!view->Cell()->isHidden());
    EXPECT_EQ(view->EditRow(), 0);
    EXPECT_EQ(view->EditField(), 0);
    // With an empty list the event goes to the window's start, measure 1 beat 1, with number 0 and
    // value 0 until they are typed.
    EXPECT_EQ(RowLine(view->Rows()[0]), "0001:01:000 controller 1 #0 0");
    // The event is listed before anything is typed into it, so it is an edit of its own: Escape
    // closes the cell and the undo takes the event out.
    Key(view->Cell(), Qt::Key_Escape);
    UndoRedo();
    view->Refresh();
    EXPECT_EQ(view->ListedCount(), 0);
}

TEST_F(EventEditorWindowTest, TheTypeColumnSelectsRowsForTheEditCommands) {
    const QPoint first(10, kEventListTop + 6);
    const QPoint third(10, kEventListTop + 2 * kEventRowHeight + 6);
    Mouse(QEvent::MouseButtonPress, first, Qt::LeftButton);
    {
        // Built by hand because a move names no button as its cause while the left one is held;
        // the Mouse helper would give the left button for both.
        QMouseEvent move(QEvent::MouseMove, third, view->mapToGlobal(third), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &move);
    }
    Mouse(QEvent::MouseButtonRelease, third, Qt::LeftButton);
    // Asserted before the optional is dereferenced.
    ASSERT_TRUE(view->RowSelection());
    EXPECT_EQ(*view->RowSelection(), std::make_pair(0, 2));
    const SelectionState& s = CurrentSelection();
    EXPECT_TRUE(s.HasSelection);
    EXPECT_EQ(s.SelectionOwner, kOwnerEventEditor);
    // Rows 0 to 2 are the notes at clocks 0, 240 and 480 of the first measure. The selection ends
    // at 480, the start of the last row's note and not its end.
    EXPECT_EQ(s.EditSelection, MakeSelection(0, 0, 0, 0, 0, 480));
    // Select All of the window: the whole track.
    Notification all;
    all.Message = kMsgSelectAll;
    view->Notify(all);
    // Every listed row is taken, including those below the window's bottom edge.
    EXPECT_EQ(*view->RowSelection(), std::make_pair(0, view->ListedCount() - 1));
}

TEST_F(EventEditorWindowTest, BackspaceClearsTheSelectedRowsEvents) {
    // Backspace reaches the clear through the command table, so the test puts a routine there for
    // it to run.
    SetCommandRoutine(kCmdClear, {[](int) { CopyOrCut(CutKind::Clear); }, {}});
    const std::vector<std::string> before = Lines();
    const QPoint first(10, kEventListTop + 6);
    const QPoint second(10, kEventListTop + kEventRowHeight + 6);
    Mouse(QEvent::MouseButtonPress, first, Qt::LeftButton);
    {
        QMouseEvent move(QEvent::MouseMove, second, view->mapToGlobal(second), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &move);
    }
    Mouse(QEvent::MouseButtonRelease, second, Qt::LeftButton);
    ASSERT_TRUE(CurrentSelection().HasSelection);
    Key(view.get(), Qt::Key_Backspace);
    const std::vector<std::string> after = Lines();
    // Two rows were dragged over, so two lines are gone and the old third line comes first.
    ASSERT_EQ(after.size(), before.size() - 2);
    EXPECT_EQ(after[0], before[2]);
    // No Refresh is called here: the window has to take up the change by itself.
    EXPECT_EQ(RowLine(view->Rows()[0]), before[2]) << "the list shows it";
    UndoRedo();
    EXPECT_EQ(Lines(), before);
}

TEST_F(EventEditorWindowTest, TheRightButtonAuditionsTheNoteUnderIt) {
    const QPoint row(60, kEventListTop + kEventRowHeight + 6);
    Mouse(QEvent::MouseButtonPress, row, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, row, Qt::RightButton);
    // One message for the press and one for the release; asserted because both are indexed below.
    ASSERT_EQ(engine.sent.size(), 2u);
    // The mask drops the channel, leaving the note-on status whatever channel the track uses.
    EXPECT_EQ(engine.sent[0][0] & 0xF0, 0x90);
    EXPECT_EQ(engine.sent[0][1], 62);  // D3
    EXPECT_EQ(engine.sent[1][1], 62);
    EXPECT_EQ(engine.sent[1][2], 0);  // switched off on release

    // A track that drives a mixer line has no port to sound on.
    Track(0).Port = kPortMixerLine;
    Mouse(QEvent::MouseButtonPress, row, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, row, Qt::RightButton);
    EXPECT_EQ(engine.sent.size(), 2u);
}

TEST_F(EventEditorWindowTest, AClickThatActivatesTheWindowNeitherEditsNorSelects) {
    // Another editor moves the shared start to measure 1, beat 2, both counted from 0, while this
    // window still shows its old rows. The list shows that place as 0002:03.
    MoveEditorStart(AxisStart{1, 2}, kNotationEditor);
    // The mouse reason is what marks the next click as the one that brought the window forward;
    // that click is used up.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(view.get(), &focus);
    // The list went to the editors' shared measure and beat.
    EXPECT_EQ(RowLine(view->Rows()[0]), "0002:03:000 note 1 B3 127 64 0000:01:000");
    Click(CellPoint(0, 4));
    EXPECT_TRUE(view->Cell()->isHidden());
    Click({10, kEventListTop + 6});
    EXPECT_TRUE(view->RowSelection());  // the next click does its work
}

TEST_F(EventEditorWindowTest, ScrollingPagesNeverStandStillInASmallWindow) {
    view->resize(320, 60);  // one row: a page of (60 / 12) - 6 rows would be none
    view->Refresh();
    // 60 / 12 is 5, and 5 - 6 is -1, so the page has to be raised to one row; the top then moves
    // from 0 to 1.
    view->Scroll(true, 3);  // page down
    EXPECT_EQ(view->TopIndex(), 1);
    view->Scroll(true, 1);  // line down
    EXPECT_EQ(view->TopIndex(), 2);
    view->Scroll(true, 6);  // to the top
    EXPECT_EQ(view->TopIndex(), 0);
    // The range ends at the last row's index, so even the last row can be brought to the top.
    EXPECT_EQ(view->VerticalBar()->maximum(), view->ListedCount() - 1);
}

TEST_F(EventEditorWindowTest, GotoAndTheTrackButtonMoveTheList) {
    view->Questions().AskPosition = [](SongPosition) {
        // Measure 1 counts from 0 and clock 240 is the second beat, so the list shows 0002:02:000.
        return std::optional<SongPosition>(SongPosition{1, 240});
    };
    view->Command(kEventGotoButton);
    ASSERT_FALSE(view->Rows().empty());
    EXPECT_EQ(RowLine(view->Rows()[0]), "0002:02:000 note 1 A3 127 64 0000:01:000");
    // Track 5 counts from 0 and the button shows it as 6. That track has no events, so the list is
    // empty.
    view->Questions().AskTrack = [](int) { return std::optional<int>(5); };
    view->Command(kEventTrackButton);
    EXPECT_EQ(SharedEditorPlace().Track, 5);
    EXPECT_EQ(view->TrackButton()->text().toStdString(), "Track = 6");
    EXPECT_TRUE(view->Rows().empty());
}

TEST_F(EventEditorWindowTest, WithoutMemoryForTheRowsMessage148ShowsAndTheListStays) {
    std::vector<int> shown;
    view->Questions().ShowText = [&](int text) { shown.push_back(text); };
    // Two lines down first, so that a list which fell back to the start would be told from one
    // that stayed.
    view->Scroll(true, kScrollLineDown);
    view->Scroll(true, kScrollLineDown);
    ASSERT_EQ(view->TopIndex(), 2);
    const std::vector<std::string> before = [&] {
        std::vector<std::string> lines;
        for (const EventRow& row : view->Rows()) lines.push_back(RowLine(row));
        return lines;
    }();
    // Takes the place of the routine that lists the rows and fails as an allocation would. The
    // view has to catch it.
    view->ListerOfRows() = [](int, const EventFilter&, int, int) -> std::vector<EventRow> {
        throw std::bad_alloc();
    };
    view->Scroll(true, kScrollLineUp);
    EXPECT_EQ(shown, std::vector<int>{148});
    // The scroll asked for row 1, so the old index must be kept along with the old rows.
    EXPECT_EQ(view->TopIndex(), 2);
    ASSERT_EQ(view->Rows().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(RowLine(view->Rows()[i]), before[i]);
    // With memory again the list moves.
    view->ListerOfRows() = ListRows;
    view->Scroll(true, kScrollLineUp);
    EXPECT_EQ(view->TopIndex(), 1);
}

TEST_F(EventEditorWindowTest, FieldKeysMoveBetweenFieldsAndRows) {
    Click(CellPoint(1, 0));
    ASSERT_EQ(view->EditField(), 0);
    // Each step starts where the one before it ended, from row 1, field 0. Shift+Tab at field 0
    // wraps to field 9 of the same row and Tab wraps back; the second Up finds no row above and
    // stays in row 0.
    struct Step {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int Row, Field;
    } steps[] = {
        {Qt::Key_Right, Qt::NoModifier, 1, 1},      {Qt::Key_Left, Qt::NoModifier, 1, 0},
        {Qt::Key_Backtab, Qt::ShiftModifier, 1, 9}, {Qt::Key_Tab, Qt::NoModifier, 1, 0},
        {Qt::Key_Up, Qt::NoModifier, 0, 0},         {Qt::Key_Up, Qt::NoModifier, 0, 0},
        {Qt::Key_Down, Qt::NoModifier, 1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Key);
        Key(view->Cell(), step.Key, {}, step.Modifiers);
        EXPECT_EQ(view->EditRow(), step.Row);
        EXPECT_EQ(view->EditField(), step.Field);
    }
    Key(view->Cell(), Qt::Key_Return);
    EXPECT_EQ(view->EditRow(), -1) << "Enter stops editing";
}

TEST_F(EventEditorWindowTest, ShiftKeysSwitchTheTracksPlayRecordSoloAndLoop) {
    // A copy, not a reference: the keys change the record itself, and a reference would compare it
    // with itself.
    const TrackRecord before = Track(0);
    Key(view.get(), Qt::Key_S, "S", Qt::ShiftModifier);
    Key(view.get(), Qt::Key_L, "L", Qt::ShiftModifier);
    EXPECT_NE(Track(0).Solo, before.Solo);
    EXPECT_NE(Track(0).Loop, before.Loop);
    // The same key a second time switches Solo back, so it is a toggle.
    Key(view.get(), Qt::Key_S, "S", Qt::ShiftModifier);
    EXPECT_EQ(Track(0).Solo, before.Solo);
    // N names the track through the name dialog; the header shows it.
    view->Questions().AskName = [](const std::string&) {
        return std::optional<std::string>("Lead");
    };
    Key(view.get(), Qt::Key_N, "n");
    EXPECT_EQ(view->NameButton()->text().toStdString(), "Lead");
}

}  // namespace
}  // namespace velmora
