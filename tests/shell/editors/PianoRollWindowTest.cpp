// The Piano Roll's window with a corpus song, driven by the mouse: the pencil enters a note
// where it clicks (time unsnapped), stretches a note from its right half and moves one from its
// left half; the pointer drags a note and opens the note dialog with a double click; the eraser
// takes a note out; dragging on the keyboard strip moves (with Shift copies) every note of a
// pitch. Each is undone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <memory>

#include "MeasureBarCheck.h"
#include "commands/CommandTable.h"
#include "editors/EditorZoom.h"
#include "files/SongFiles.h"
#include "resources/CommandIds.h"
#include "resources/WindowKinds.h"
#include "shell/Drawing.h"
#include "shell/PlayedInput.h"
#include "shell/ProgramPreferences.h"
#include "shell/editors/GraphView.h"
#include "shell/editors/PianoRollView.h"
#include "song/ClearSong.h"
#include "song/CopyOrCut.h"
#include "song/Markers.h"
#include "song/Measures.h"
#include "song/Selection.h"
#include "song/Undo.h"
#include "tracks/MarkerStrip.h"
#include "tracks/TrackEditorSettings.h"

namespace velmora {
namespace {

using Notes = std::vector<std::array<int, 3>>;  // time, pitch, duration

struct PianoRollWindowTest : ::testing::Test {
    std::unique_ptr<PianoRollView> view;
    std::vector<int> messages;
    void SetUp() override {
        ClearSong(true);
        ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid").Ok);
        view = std::make_unique<PianoRollView>(kPianoRoll);
        view->resize(700, 400);
        view->ShowTrack(0);
        view->ShowText() = [this](int text) { messages.push_back(text); };
    }
    void TearDown() override {
        view.reset();
        ClearSong(true);
    }
    void Key(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, held, modifiers);
        QApplication::sendEvent(view.get(), &event);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        Send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, modifiers);
        Send(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
        Send(QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
    }
    void Click(QPoint at) { Drag(at, at); }
    QPoint At(int measure, int clock, int pitch) const {
        return {*view->Axis().XOf({measure, clock}), view->RowY(pitch) + 1};
    }
    static Notes NotesOf(int n) {
        Notes out;
        const MeasureBlock* b = MeasureAt(0, n);
        if (b == nullptr) return out;
        const std::uint8_t* d = b->Data();
        for (std::uint32_t o = 0; o < EventBytes(b); o += EventSize(d + o)) {
            const auto* e = reinterpret_cast<const NoteEvent*>(d + o);
            if (IsNoteStatus(d[o + 2]) && IsLive(d + o))
                out.push_back({e->Time, e->Pitch, e->Duration});
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static Notes With(Notes notes, std::array<int, 3> added, int removedPitch = -1) {
        if (removedPitch >= 0)
            std::erase_if(notes, [&](const auto& n) { return n[1] == removedPitch; });
        notes.push_back(added);
        std::sort(notes.begin(), notes.end());
        return notes;
    }
};

TEST_F(PianoRollWindowTest, ThePencilEntersANoteWhereItClicksUnsnapped) {
    const Notes before = NotesOf(1);
    Key(Qt::Key_P);
    Key(Qt::Key_4);  // an eighth
    Click(At(1, 500, 50));
    EXPECT_EQ(NotesOf(1), With(before, {500, 50, 120}));
    EXPECT_EQ(UndoItemText(), "&Undo Piano Roll Edit \tCtrl+Z/Alt+Bksp");
    UndoRedo();
    EXPECT_EQ(NotesOf(1), before);
}

TEST_F(PianoRollWindowTest, ThePencilStretchesFromTheRightHalfAndMovesFromTheLeftHalf) {
    const Notes before = NotesOf(0);
    Key(Qt::Key_P);
    // The E at 480 ends at 720: its right half stretched to 900 (zoom 4: whole pixels).
    Drag(At(0, 700, 64), At(0, 900, 64));
    EXPECT_EQ(NotesOf(0), With(before, {480, 64, 420}, 64));
    // The readout went back to the place under the mouse.
    EXPECT_FALSE(view->Readout().contains('='));
    // Stretched back before its start it stays as it is.
    const Notes stretched = NotesOf(0);
    Drag(At(0, 880, 64), At(0, 300, 64));
    EXPECT_EQ(NotesOf(0), stretched);

    // The left half of the C at 0 moves it 100 clocks on and up to D sharp.
    UndoRedo();
    Drag(At(0, 20, 60), At(0, 120, 63));
    EXPECT_EQ(NotesOf(0), With(before, {100, 63, 240}, 60));
}

TEST_F(PianoRollWindowTest, ThePointerDragsANoteAndAShiftDragKeepsToItsFirstDirection) {
    const Notes before = NotesOf(1);
    // The G at 0 of measure 2, taken 100 clocks in, dragged into the next measure's second
    // beat, a fifth lower.
    Drag(At(1, 100, 67), At(2, 340, 60));
    const Notes left = NotesOf(1);
    EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const auto& n) { return n[1] == 67; }));
    EXPECT_EQ(NotesOf(2), (Notes{{240, 60, 240}}));
    UndoRedo();
    EXPECT_EQ(NotesOf(1), before);
    // With Shift the first movement (sideways) fixes it: the pitch stays.
    Send(QEvent::MouseButtonPress, At(1, 100, 67), Qt::LeftButton, Qt::ShiftModifier);
    Send(QEvent::MouseMove, At(1, 140, 67), Qt::LeftButton, Qt::ShiftModifier);
    Send(QEvent::MouseMove, At(1, 200, 40), Qt::LeftButton, Qt::ShiftModifier);
    Send(QEvent::MouseButtonRelease, At(1, 200, 40), Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(NotesOf(1), With(before, {100, 67, 240}, 67));
}

TEST_F(PianoRollWindowTest, ADoubleClickOpensTheNoteDialogAndItsValuesChangeTheNote) {
    NoteValues shown;
    view->AskNote() = [&](const NoteValues& note, std::function<void(const NoteValues&)> apply) {
        shown = note;
        NoteValues changed = note;
        changed.Pitch = 70;
        changed.OnVelocity = 33;
        changed.Length = 100;
        apply(changed);
    };
    const QPoint at = At(0, 250, 62);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    EXPECT_EQ(shown.Start, (SongPosition{0, 240}));
    EXPECT_EQ(shown.Pitch, 62);
    EXPECT_EQ(shown.OnVelocity, 127);
    EXPECT_EQ(shown.Length, 240);
    EXPECT_EQ(shown.Channel, 1);
    const Notes now = NotesOf(0);
    EXPECT_NE(std::find(now.begin(), now.end(), std::array<int, 3>{240, 70, 100}), now.end());
    EXPECT_EQ(reinterpret_cast<const NoteEvent*>(MeasureAt(0, 0)->Data() + 10)->OnVelocity, 33);
}

TEST_F(PianoRollWindowTest, TheEraserTakesANoteOut) {
    const Notes before = NotesOf(0);
    Key(Qt::Key_E);
    Click(At(0, 730, 65));
    Notes expected = before;
    std::erase_if(expected, [](const auto& n) { return n[1] == 65; });
    EXPECT_EQ(NotesOf(0), expected);
    Click(At(0, 100, 90));  // nothing there
    EXPECT_EQ(NotesOf(0), expected);
    UndoRedo();
    EXPECT_EQ(NotesOf(0), before);
}

TEST_F(PianoRollWindowTest, TheKeyboardStripDragsEveryNoteOfAPitch) {
    const Notes before = NotesOf(0);
    const int key = kPianoKeyboardWidth / 4;
    Drag({key, view->RowY(60) + 1}, {key, view->RowY(48) + 1});
    EXPECT_EQ(NotesOf(0), With(before, {0, 48, 240}, 60));
    EXPECT_EQ(UndoItemText(), "&Undo Drag Pitch \tCtrl+Z/Alt+Bksp");
    UndoRedo();
    EXPECT_EQ(NotesOf(0), before);
    // With Shift a copy goes in and the note stays.
    Drag({key, view->RowY(64) + 1}, {key, view->RowY(76) + 1}, Qt::ShiftModifier);
    CommitPendingChange();
    EXPECT_EQ(NotesOf(0), With(before, {480, 76, 240}));
    // Released on the key it began on, nothing changes.
    const Notes copied = NotesOf(0);
    Drag({key, view->RowY(64) + 1}, {key, view->RowY(64) + 2});
    EXPECT_EQ(NotesOf(0), copied);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PianoRollWindowTest, TheKeyboardToolSetsTheStepPositionWherePlayedChordsGoIn) {
    const Notes before = NotesOf(1);
    Key(Qt::Key_K);
    Key(Qt::Key_3);  // quarters
    Click(At(1, 100, 30));
    EXPECT_EQ(view->StepPosition(), (AxisPoint{1, 100}));
    StepChord& chord = PlayedChord();
    chord = StepChord{};
    chord.Count = 2;
    chord.Pitches[0] = 50;
    chord.Pitches[1] = 53;
    chord.OnVelocities[0] = chord.OnVelocities[1] = 90;
    chord.OffVelocities[0] = chord.OffVelocities[1] = 64;
    view->Notify(Notification{kMsgMidiInput, 0, -1, {}});
    EXPECT_EQ(NotesOf(1), With(With(before, {100, 50, 240}), {100, 53, 240}));
    EXPECT_EQ(view->StepPosition(), (AxisPoint{1, 340}));
    // Step back takes the chord out again.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(NotesOf(1), before);
    EXPECT_EQ(view->StepPosition(), (AxisPoint{1, 100}));
}

TEST_F(PianoRollWindowTest, TheRemoteKeysOfTheKeyboardSetupPressTheValuesRestAndStepBack) {
    SetPreferenceValue(ProgramPreferences(), "keyboard.StepEntryOn", 1);
    const Notes before = NotesOf(2);
    Key(Qt::Key_K);
    Key(Qt::Key_3);  // quarters
    Click(At(1, 0, 30));
    const auto play = [this](int pitch) {
        StepChord& chord = PlayedChord();
        chord = StepChord{};
        chord.Count = 1;
        chord.Pitches[0] = static_cast<std::uint8_t>(pitch);
        chord.OnVelocities[0] = 90;
        chord.OffVelocities[0] = 64;
        view->Notify(Notification{kMsgMidiInput, 0, -1, {}});
    };
    play(36);  // the first step key: whole notes, no note entered
    EXPECT_EQ(StepLength(view->Tools().Steps), 960);
    EXPECT_EQ(view->StepPosition(), (AxisPoint{1, 0}));
    play(45);  // rest
    EXPECT_EQ(view->StepPosition(), (AxisPoint{2, 0}));
    play(60);
    EXPECT_EQ(NotesOf(2), With(before, {0, 60, 960}));
    play(46);  // step back takes it out
    EXPECT_EQ(NotesOf(2), before);
    EXPECT_EQ(view->StepPosition(), (AxisPoint{2, 0}));
    // Without "Use in Step Input" the same key is a note.
    SetPreferenceValue(ProgramPreferences(), "keyboard.StepEntryOn", 0);
    play(36);
    EXPECT_EQ(NotesOf(2), With(before, {0, 36, 960}));
    ProgramPreferences() = DefaultPreferences();
}

TEST_F(PianoRollWindowTest, TheRightButtonSoundsThePitchUnderTheMouseWhileHeld) {
    std::vector<std::array<int, 3>> sent;  // status, pitch, velocity
    view->SetAuditionSender([&](int, std::span<const std::uint8_t> bytes) {
        sent.push_back({bytes[0], bytes[1], bytes[2]});
    });
    const Notes before = NotesOf(0);
    const auto send = [&](QEvent::Type type, int pitch, Qt::MouseButtons held) {
        const QPoint at = At(0, 100, pitch);
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::RightButton, held, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    };
    send(QEvent::MouseButtonPress, 60, Qt::RightButton);
    send(QEvent::MouseMove, 60, Qt::RightButton);
    send(QEvent::MouseMove, 62, Qt::RightButton);
    send(QEvent::MouseButtonRelease, 62, Qt::NoButton);
    EXPECT_EQ(sent, (std::vector<std::array<int, 3>>{
                        {0x90, 60, 80}, {0x80, 60, 64}, {0x90, 62, 80}, {0x80, 62, 64}}));
    EXPECT_EQ(NotesOf(0), before) << "the audition changes nothing";
}

TEST_F(PianoRollWindowTest, TheMarkerStripShowsWhileMarkersAreShownAndTabJumpsToTheMarkers) {
    bool& shown = CurrentTrackEditorSettings().Layout.MarkersShown;
    const bool was = shown;
    shown = false;
    const int bare = view->GridTop();
    shown = true;
    EXPECT_EQ(view->GridTop(), bare + 14) << "the strip lies between the toolbar and the ruler";
    while (MarkerCount() > 0) ASSERT_TRUE(RemoveMarkerAt(0));  // the song's own
    ASSERT_GE(AddMarkerAt(1, "Verse"), 0);
    ASSERT_GE(AddMarkerAt(2, "Chorus"), 0);
    Key(Qt::Key_Tab);
    EXPECT_EQ(SharedEditorPlace().Start.Measure, 1);
    Key(Qt::Key_Tab);
    EXPECT_EQ(SharedEditorPlace().Start.Measure, 2);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::sendEvent(view.get(), &back);
    EXPECT_EQ(SharedEditorPlace().Start.Measure, 1);
    while (MarkerCount() > 0) RemoveMarkerAt(0);
    shown = was;
}

TEST_F(PianoRollWindowTest, TheMeasureBarUnderTheRowsScrollsEveryEditorByPageAndThumb) {
    ASSERT_TRUE(EnsureMeasure(kConductorList, 11));
    const int zoom = EditorZoom().Zoom;
    ASSERT_TRUE(SetEditorZoom(8));
    GraphView graph(kGraphWindow);
    graph.resize(700, 300);
    CheckMeasureBar(MeasureBarOf(*view), MeasureBarOf(graph));
    EXPECT_EQ(view->GridBottom(), view->MeasureScrollBar()->geometry().top());
    (void)SetEditorZoom(zoom);
}

TEST_F(PianoRollWindowTest, AtTheOpeningWidthTheReadoutHasRoomBesideTheRuler) {
    view->resize(585, 400);
    view->show();
    const QPoint at = At(0, 20, 60);
    Send(QEvent::MouseMove, at, Qt::NoButton);
    EXPECT_EQ(view->Readout().toStdString(), "   1:01:020  C3");
    const QRect area = view->ReadoutArea();
    EXPECT_GE(area.top(), view->RulerTop());
    EXPECT_LT(area.bottom(), view->GridTop());
    EXPECT_LE(area.right(), view->width() - 1);
    EXPECT_GE(area.width(), QFontMetrics(SmallFont()).horizontalAdvance(view->Readout()));
    // A wide window keeps it in the toolbar.
    view->resize(1100, 400);
    QApplication::processEvents();
    EXPECT_LT(view->ReadoutArea().bottom(), view->RulerTop());
}

TEST_F(PianoRollWindowTest, BackspaceClearsTheSelectedNotesWhileStopped) {
    // The Edit menu's Clear, as the program installs it over its open song.
    SetCommandRoutine(kCmdClear, {[](int) { CopyOrCut(CutKind::Clear); }, {}});
    const Notes before = NotesOf(0);
    // A rubber band over the first two notes (C and D of the first measure).
    Drag(At(0, 0, 63) + QPoint(0, -4), At(0, 400, 59) + QPoint(0, 4));
    ASSERT_TRUE(CurrentSelection().HasSelection);
    Key(Qt::Key_Backspace);
    const Notes left = NotesOf(0);
    EXPECT_EQ(left.size(), before.size() - 2);
    UndoRedo();
    EXPECT_EQ(NotesOf(0), before);
}

}  // namespace
}  // namespace velmora
