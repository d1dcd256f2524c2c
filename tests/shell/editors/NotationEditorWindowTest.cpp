// The Notation Editor's window with a corpus song: the pencil enters a note where the mouse
// clicks, the eraser takes it out again, and undo brings it back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <memory>
#include <optional>
#include <set>

#include "MeasureBarCheck.h"
#include "editors/EditorZoom.h"
#include "files/SongFiles.h"
#include "resources/WindowKinds.h"
#include "shell/ErrorBox.h"
#include "shell/ShellCalls.h"
#include "shell/editors/NotationEditorView.h"
#include "shell/editors/NotationSetupDialog.h"
#include "shell/editors/PianoRollView.h"
#include "song/ClearSong.h"
#include "song/Measures.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/Undo.h"

namespace velmora {
namespace {

// Holds one window on track 0 of the scale song. The song and the shared editor place are global,
// so the song is cleared on both sides of a test and the window is gone before that happens.
struct NotationEditorWindowTest : ::testing::Test {
    std::unique_ptr<NotationEditorView> view;
    void SetUp() override {
        ClearSong(true);
        ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid").Ok);
        view = std::make_unique<NotationEditorView>(kNotationEditor);
        view->resize(640, 320);
        view->ShowTrack(0);
    }
    void TearDown() override {
        view.reset();
        ClearSong(true);
    }
    void Key(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }
    // A move names no button as its cause but still reports the held one; a release names its
    // button and reports none held.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                      : type == QEvent::MouseMove        ? Qt::MouseButtons(button)
                                                                         : Qt::MouseButtons(button);
        QMouseEvent event(type, at, view->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
        QApplication::sendEvent(view.get(), &event);
    }
    // Two moves, the first to the halfway point, so that the view sees a drag under way before it
    // reaches the end. The modifiers stay down from press to release.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
        Mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, mods);
        Mouse(QEvent::MouseMove, to, Qt::LeftButton, mods);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, mods);
    }
    // Where the head of a note of the track is drawn: a point that finds it.
    std::optional<QPoint> HeadOf(int measure, int time, int pitch) {
        // Scans row by row below the toolbar and stops at the first point where NoteAt gives the
        // wanted note. That point is on the edge of the head, so 2 and 3 pixels are added to get
        // inside it.
        for (int y = kNotationToolbarHeight; y < view->height(); ++y)
            for (int x = 0; x < view->width(); ++x) {
                // The result may hold no note, so it is tested before Note() is called on it.
                const TrackNote n = view->NoteAt({x, y});
                if (n && n.Measure == measure && n.Note().Time == time && n.Note().Pitch == pitch)
                    return QPoint(x + 2, y + 3);
            }
        return std::nullopt;
    }
    // The y of a display pitch on the staves in C major.
    int YOf(int pitch) {
        // The first match from the top is the uppermost pixel that stands for the pitch. A pitch
        // not found gives -1, which callers use unchecked, so they ask for pitches on the staves.
        for (int y = kNotationToolbarHeight; y < view->height(); ++y)
            if (PitchAtY(view->Staves(), y, 0, 60) == pitch) return y;
        return -1;
    }
    void Click(QPoint at) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held =
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, held,
                              Qt::NoModifier);
            QApplication::sendEvent(view.get(), &event);
        }
    }
    // Notes of a measure of the track as (time, pitch, length).
    static std::vector<std::array<int, 3>> Notes(int n) {
        std::vector<std::array<int, 3>> out;
        const MeasureBlock* b = MeasureAt(0, n);
        if (b == nullptr) return out;
        const std::uint8_t* d = b->Data();
        // Steps from event to event by size. Events no longer live are left out, so an erased note
        // is missing from the result. The order is the one in storage, which is why callers sort
        // before comparing.
        for (std::uint32_t o = 0; o < EventBytes(b); o += EventSize(d + o)) {
            // The pointer is made for every event, but its fields are read just when the status
            // says it is a note.
            const auto* e = reinterpret_cast<const NoteEvent*>(d + o);
            if (IsNoteStatus(d[o + 2]) && IsLive(d + o))
                out.push_back({e->Time, e->Pitch, e->Duration});
        }
        return out;
    }
};

TEST_F(NotationEditorWindowTest, ThePencilEntersWhereTheMouseIsAndTheEraserTakesItOut) {
    const auto before = Notes(1);
    // An eighth at clock 500 of measure 2 snaps to 480; the upper staff's top line is F4 (77).
    Key(Qt::Key_P);
    Key(Qt::Key_4);  // the eighth
    // An eighth is 120 clocks; 500 lies nearest to 4 * 120 = 480.
    const int x = *view->ScoreXOf({1, 500});
    const int y = view->Staves().TopLineY[0];
    Click({x, y});
    auto expected = before;
    expected.push_back({480, 77, 120});
    // Arrays compare by time, then pitch, then length, so sorting both sides makes the comparison
    // independent of where the note was stored.
    std::sort(expected.begin(), expected.end());
    auto after = Notes(1);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, expected);

    Key(Qt::Key_E);
    // Aims at the snapped clock 480, where the head is drawn, and not at the 500 first clicked.
    Click({*view->ScoreXOf({1, 480}), y});
    auto erased = Notes(1);
    std::sort(erased.begin(), erased.end());
    auto sortedBefore = before;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    EXPECT_EQ(erased, sortedBefore);

    // Takes back the erasing alone: the entered note is there again.
    UndoRedo();
    after = Notes(1);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, expected);
}

TEST_F(NotationEditorWindowTest, TheScrollBarScrollsByPageMeasureOrBeatAndItsThumbSetsTheMeasure) {
    ASSERT_TRUE(EnsureMeasure(kConductorList, 11));
    ASSERT_TRUE(SetEditorZoom(8));
    // The measures were added behind the window's back, so it is told before its bar is checked
    // against the new count.
    view->SongChanged();
    PianoRollView roll(kPianoRoll);
    roll.resize(700, 300);
    CheckMeasureBar(MeasureBarOf(*view), MeasureBarOf(roll));
    QScrollBar* bar = view->MeasureScrollBar();
    // At the finest zoom a measure is wider than the window: a line is a beat.
    ASSERT_TRUE(SetEditorZoom(1));
    // CheckMeasureBar leaves the shared start at measure 7, beat 0, and the steps below count on
    // from there.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(SharedEditorPlace().Start, (AxisStart{7, 1}));
    // From beat 1 three more lines go to beats 2 and 3 and then, a measure having four beats, to
    // beat 0 of measure 8.
    for (int i = 0; i < 3; ++i) bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(SharedEditorPlace().Start, (AxisStart{8, 0}));
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(SharedEditorPlace().Start, (AxisStart{7, 3}));
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);  // a page starts at a first beat
    EXPECT_EQ(SharedEditorPlace().Start.Beat, 0);
    // The zoom is shared and outlasts this window, so the finest one is not left behind.
    ASSERT_TRUE(SetEditorZoom(8));
}

TEST_F(NotationEditorWindowTest, AnEditDrawsOnlyItsMeasuresAgainAndTheirPictureMatchesAFullDraw) {
    // Twelve measures, a note in each, on a wide window.
    ASSERT_TRUE(EnsureMeasure(kConductorList, 11));
    // The scale fills measures 0 and 1, so these ten notes go into measures 2 to 11, with pitches
    // 62 to 71.
    for (int m = 2; m < 12; ++m) {
        NoteSpec note;
        note.Status = 0x90;
        note.Pitch = static_cast<std::uint8_t>(60 + m);
        note.OnVelocity = 80;
        ASSERT_TRUE(EnterTrackNote(0, m, note, 480));
    }
    view->resize(1600, 320);
    view->SongChanged();
    (void)view->grab();
    const int shown = static_cast<int>(view->Axis().Measures().size());
    // With few measures shown, a partial draw could hardly be told from a full one.
    ASSERT_GT(shown, 4);
    // A full draw builds every shown measure the track has; measures past the track's end are not
    // counted.
    EXPECT_EQ(view->MeasuresLastBuilt(), std::min(shown, static_cast<int>(Track(0).MeasureCount)));
    Key(Qt::Key_P);
    Key(Qt::Key_3);  // the quarter
    Click({*view->Axis().XOf({2, 240}), view->Staves().TopLineY[0]});
    const QImage part = view->grab().toImage();
    // Fewer measures were built than are shown, so the click did not cause a full draw. Read
    // straight after the grab, as the next draw changes the count.
    EXPECT_LT(view->MeasuresLastBuilt(), shown);
    // The same window drawn whole from the changed song.
    NotationEditorView fresh(kNotationEditor);
    fresh.resize(view->size());
    fresh.ShowTrack(0);
    // The toolbar is part of the picture, so the second window needs the same tool and step
    // chosen.
    fresh.Tools() = view->Tools();
    const QImage whole = fresh.grab().toImage();
    // Both pictures are brought to one format, so that the comparison is about pixels and not
    // about how they are stored.
    EXPECT_EQ(part.convertToFormat(QImage::Format_RGB32),
              whole.convertToFormat(QImage::Format_RGB32));
    // Something else changes the song: the next picture is built whole.
    UndoRedo();
    // Tells the window that the song changed outside its own edits, which ends the partial
    // drawing.
    view->SongChanged();
    (void)view->grab();
    EXPECT_EQ(view->MeasuresLastBuilt(), std::min(shown, static_cast<int>(Track(0).MeasureCount)));
}

TEST_F(NotationEditorWindowTest, TheToolbarsButtonsAndFieldsSetTheToolsAndTheSharedPlace) {
    const EditorToolbar& bar = view->Toolbar();
    // Asks the toolbar where a control is, so the test holds no pixel positions of its own.
    auto click = [&](ToolbarControl c) { Click(bar.RectOf(c).center()); };
    ToolbarQuestions& q = view->Questions();
    std::vector<int> captions;
    // One handler serves three questions. The channel's is known by its upper limit of 16 and gets
    // 10; both velocities get 100.
    q.AskValue = [&](int caption, int, int high, int) -> std::optional<int> {
        captions.push_back(caption);
        return high == 16 ? 10 : 100;
    };
    q.AskTrack = [](int) -> std::optional<int> { return 1; };
    q.AskRatio = [](int, int) -> std::optional<std::pair<int, int>> { return std::pair(5, 4); };
    q.AskName = [](const std::string&) -> std::optional<std::string> { return "Melody"; };

    click(ToolbarControl::Step8);
    click(ToolbarControl::Pencil);
    EXPECT_EQ(view->Tools().Steps.Mask, 8);
    EXPECT_EQ(view->Tools().Tool, EditorTool::Pencil);
    EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor);  // the eighth's picture
    click(ToolbarControl::Sharp);
    EXPECT_EQ(view->Tools().Toggle, Accidental::Sharp);
    click(ToolbarControl::Tuplet);
    click(ToolbarControl::Ratio);
    // The ratio answered is 5 to 4, and it is kept as two numbers while the tuplet switch stays
    // on.
    EXPECT_TRUE(view->Tools().Steps.Tuplet);
    EXPECT_EQ(view->Tools().Steps.TupletTop, 5);
    EXPECT_EQ(view->Tools().Steps.TupletBottom, 4);
    click(ToolbarControl::OnVelocity);
    click(ToolbarControl::OffVelocity);
    EXPECT_EQ(view->Tools().OnVelocity, 100);
    EXPECT_EQ(view->Tools().OffVelocity, 100);
    click(ToolbarControl::DataSwitch);
    EXPECT_TRUE(view->Tools().JustNote);

    // Clicked before Channel and Name, which work on the chosen track: the name below ends up in
    // track 1, not track 0.
    click(ToolbarControl::Track);
    EXPECT_EQ(SharedEditorPlace().Track, 1);
    click(ToolbarControl::Channel);
    // Answered as 10 and stored as 9, since channels count from 0 inside.
    EXPECT_EQ(SharedEditorPlace().Channel, 9);
    EXPECT_EQ(captions, (std::vector<int>{262, 263, 265}));
    click(ToolbarControl::Name);
    EXPECT_STREQ(Track(1).Name, "Melody");
    EXPECT_TRUE(SongModified());
    EXPECT_EQ(ToolbarFieldText(ToolbarControl::Name, view->Tools()), "Melody");
    EXPECT_EQ(ToolbarFieldText(ToolbarControl::Ratio, view->Tools()), "5 : 4");
    EXPECT_EQ(ToolbarFieldText(ToolbarControl::Channel, view->Tools()), "Channel = 10");
}

TEST_F(NotationEditorWindowTest, EveryDrawnHeadFindsItsSongNoteAndNothingElseDoes) {
    std::set<std::array<int, 3>> found;
    // Every second pixel is enough to meet each head, and the set drops the many hits on the same
    // note.
    for (int y = kNotationToolbarHeight; y < view->height(); y += 2)
        for (int x = 0; x < view->width(); x += 2)
            if (const TrackNote n = view->NoteAt({x, y}))
                found.insert({n.Measure, n.Note().Time, n.Note().Pitch});
    std::set<std::array<int, 3>> drawn;
    // The loop's index serves as the measure number, which holds while the window starts at
    // measure 0.
    for (int m = 0; m < static_cast<int>(view->Axis().Measures().size()); ++m)
        for (const auto& n : Notes(m)) drawn.insert({m, n[0], n[1]});
    // Equal sets cover both directions: no drawn note is missed and no point finds a note that is
    // not there.
    EXPECT_EQ(found, drawn);
    // Two empty sets would also be equal, so an empty song has to fail here.
    EXPECT_FALSE(drawn.empty());
}

TEST_F(NotationEditorWindowTest, ThePointerDragsANoteInTimeAndPitchAndUndoPutsItBack) {
    const auto before = Notes(0);  // C D E F
    const std::optional<QPoint> head = HeadOf(0, 240, 62);
    ASSERT_TRUE(head);
    // Up a third (D to F) and a little right: the time stays on its quarter.
    const int dy = YOf(65) - YOf(62);
    // 6 pixels are too few to reach the next step, so the time stays at 240 while the pitch goes
    // from 62 to 65.
    Drag(*head, {head->x() + 6, YOf(65) + 2});
    auto after = Notes(0);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, (std::vector<std::array<int, 3>>{
                         {0, 60, 240}, {240, 65, 240}, {480, 64, 240}, {720, 65, 240}}));
    UndoRedo();
    after = Notes(0);
    std::sort(after.begin(), after.end());
    auto sorted = before;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(after, sorted);

    // With Shift a first move to the right keeps the pitch however the mouse strays after; the
    // time snaps to the note's own value.
    const int quarter = *view->ScoreXOf({0, 480}) - *view->ScoreXOf({0, 240});
    Mouse(QEvent::MouseButtonPress, *head, Qt::LeftButton, Qt::ShiftModifier);
    // This first small move is purely sideways and settles the direction; the next one goes up by
    // a third as well, and the pitch still has to stay.
    Mouse(QEvent::MouseMove, *head + QPoint(5, 0), Qt::LeftButton, Qt::ShiftModifier);
    Mouse(QEvent::MouseMove, *head + QPoint(quarter + 6, dy), Qt::LeftButton, Qt::ShiftModifier);
    Mouse(QEvent::MouseButtonRelease, *head + QPoint(quarter + 6, dy), Qt::LeftButton,
          Qt::ShiftModifier);
    after = Notes(0);
    std::sort(after.begin(), after.end());
    // D has moved from 240 to 480 with its pitch 62, and now stands on the same beat as E.
    EXPECT_EQ(after, (std::vector<std::array<int, 3>>{
                         {0, 60, 240}, {480, 62, 240}, {480, 64, 240}, {720, 65, 240}}));
}

TEST_F(NotationEditorWindowTest, ThePointerSelectsInTheStaffAndWholeMeasuresInTheRuler) {
    const TimeAxis axis = view->Axis();
    const int rulerY = view->RulerTop() + 8;
    // Starts at clock 100 and ends at clock 300 of the next measure, yet whole measures are taken:
    // from clock 0 to 959, the last of 4 * 240, with all pitches.
    Drag({*axis.XOf({0, 100}), rulerY}, {*axis.XOf({1, 300}), rulerY});
    const SelectionState& s = CurrentSelection();
    EXPECT_TRUE(s.HasSelection);
    EXPECT_EQ(s.EditSelection, MakeSelection(0, 0, 0, 0, 1, 959, 0, 127));
    EXPECT_EQ(s.SelectionOwner, kNotationEditor);

    // Drawn from the higher pitch down to the lower; the selection still stores the lower one
    // first, 64 and then 72. Here the times are those of the drag, not whole measures.
    Drag({*view->ScoreXOf({0, 240}), YOf(72)}, {*view->ScoreXOf({1, 480}), YOf(64)});
    // s refers to the shared selection, so it shows the new drag without being fetched again.
    EXPECT_EQ(s.EditSelection, MakeSelection(0, 0, 240, 0, 1, 480, 64, 72));

    view->Notify(Notification{kMsgSelectAll});
    EXPECT_EQ(s.EditSelection.M1, 0);
    EXPECT_EQ(s.EditSelection.M2, SongMeasureCount() - 1);
    EXPECT_EQ(s.EditSelection.P2, 127);
}

TEST_F(NotationEditorWindowTest, DoubleClickEditsThePencilRespellsAndTheRightButtonSounds) {
    std::vector<std::array<int, 3>> edited;
    // Takes the place of the note's dialog and records which note it was asked to edit.
    view->EditNote = [&](const TrackNote& n) {
        edited.push_back({n.Measure, n.Note().Time, n.Note().Pitch});
    };
    const std::optional<QPoint> head = HeadOf(0, 480, 64);
    ASSERT_TRUE(head);
    // The sequence Qt sends for a double click: the second press arrives as a double-click event
    // between two releases. The note must be handed over once.
    Mouse(QEvent::MouseButtonPress, *head);
    Mouse(QEvent::MouseButtonRelease, *head);
    Mouse(QEvent::MouseButtonDblClick, *head);
    Mouse(QEvent::MouseButtonRelease, *head);
    EXPECT_EQ(edited, (std::vector<std::array<int, 3>>{{0, 480, 64}}));

    // The pencil on a note enters no second one; with the sharp toggle it respells it.
    const auto before = Notes(0);
    Key(Qt::Key_P);
    Click(*head);
    EXPECT_EQ(Notes(0), before);
    Click(view->Toolbar().RectOf(ToolbarControl::Sharp).center());
    Click(*head);
    auto after = Notes(0);
    std::sort(after.begin(), after.end());
    // Sorted by time, the note at 480 is third. The sharp raised it from 64 to 65.
    EXPECT_EQ(after[2], (std::array<int, 3>{480, 65, 240}));  // E became E# (F)

    std::vector<std::vector<int>> sent;
    view->SetAuditionSender([&](int, std::span<const std::uint8_t> bytes) {
        sent.emplace_back(bytes.begin(), bytes.end());
    });
    const int x = *view->Axis().XOf({1, 0});
    Mouse(QEvent::MouseButtonPress, {x, YOf(67)}, Qt::RightButton);
    Mouse(QEvent::MouseMove, {x, YOf(69)}, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, {x, YOf(69)}, Qt::RightButton);
    // Moving to another pitch switches the old note off before the new one sounds, and the release
    // ends the last, so no note is left hanging.
    EXPECT_EQ(sent, (std::vector<std::vector<int>>{
                        {0x90, 67, 80}, {0x80, 67, 64}, {0x90, 69, 80}, {0x80, 69, 64}}));
}

TEST_F(NotationEditorWindowTest, StepEntryFromPlayedChordsAndStepBackWithBackspace) {
    Key(Qt::Key_K);
    Key(Qt::Key_3);  // quarters
    const int y = YOf(72);
    // Clock 250 is nearest to 240 on the quarter grid, and that is where the entry starts.
    Click({*view->ScoreXOf({2, 250}), y});  // snaps to the second beat of measure 3
    EXPECT_EQ(view->StepPosition(), (AxisPoint{2, 240}));
    StepChord chord{};
    chord.Count = 2;
    chord.Pitches[0] = 60;
    chord.Pitches[1] = 64;
    chord.OnVelocities[0] = chord.OnVelocities[1] = 90;
    // Both notes go in at 240 and the position moves on by one quarter to 480, not by one for each
    // note.
    view->TakeStepChord(chord);
    // Moves from 480 to 720 and writes nothing, which is why no note stands at 480 below.
    Key(Qt::Key_R);  // a rest
    chord.Count = 1;
    chord.Pitches[0] = 67;
    view->TakeStepChord(chord);
    // The last quarter ends at 720 + 240 = 960, the end of the measure, so the position becomes
    // the start of the next.
    EXPECT_EQ(view->StepPosition(), (AxisPoint{3, 0}));
    auto notes = Notes(2);
    std::sort(notes.begin(), notes.end());
    EXPECT_EQ(notes,
              (std::vector<std::array<int, 3>>{{240, 60, 240}, {240, 64, 240}, {720, 67, 240}}));
    // A remote key presses its button instead of entering a note.
    view->RemoteKeys = [] {
        StepRemoteKeys keys;
        keys.Use = true;
        keys.Pitch[3] = 36;  // the eighth
        return keys;
    };
    chord.Pitches[0] = 36;
    view->TakeStepChord(chord);
    EXPECT_EQ(view->Tools().Steps.Mask, 8);
    // Still three notes: key 36 changed the step to an eighth and was not entered.
    EXPECT_EQ(Notes(2).size(), 3u);
    // Back to quarters, so that each Backspace goes back by the length that was entered.
    Key(Qt::Key_3);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(view->StepPosition(), (AxisPoint{2, 240}));  // the chord, the rest, the 67
    EXPECT_TRUE(Notes(2).empty());
}

TEST_F(NotationEditorWindowTest, AnOctaveUpTheHeadsStillFindTheirSongNotes) {
    NotationSetupValues v = view->SetupValues();
    v.OctaveView = 1;
    view->ApplySetup(v);
    std::set<std::array<int, 3>> found;
    for (int y = kNotationToolbarHeight; y < view->height(); y += 2)
        for (int x = 0; x < view->width(); x += 2)
            if (const TrackNote n = view->NoteAt({x, y}))
                found.insert({n.Measure, n.Note().Time, n.Note().Pitch});
    // The heads are drawn an octave higher, but the note found still has the song's own pitch, 60.
    EXPECT_TRUE(found.count({0, 0, 60}));  // middle C, written an octave up
    // The four notes of each of the song's two measures.
    EXPECT_EQ(found.size(), 8u);
    const std::optional<QPoint> head = HeadOf(0, 0, 60);
    ASSERT_TRUE(head);
    Key(Qt::Key_E);
    Click(*head);
    // One of the measure's four notes is gone, so the eraser hit the song's note through its
    // shifted head.
    EXPECT_EQ(Notes(0).size(), 3u);
}

TEST_F(NotationEditorWindowTest, TheSetupDialogChecksTheSplitPointAndCancelRestores) {
    std::vector<MessageBoxText> boxes;
    // The sink replaces the box on the screen and holds a reference to a local list, so it is
    // taken out again before the test ends.
    SetMessageBoxSink([&](const MessageBoxText& b) { boxes.push_back(b); });
    std::vector<NotationSetupValues> applied;
    NotationSetupDialog dialog(
        view->SetupValues(), [&](const NotationSetupValues& v) { applied.push_back(v); }, nullptr);
    // With C3 as 60, C8 is 120 and G#8 is 128, one above the highest pitch. The dialog refuses it
    // and applies nothing.
    dialog.SplitField()->setText("G#8");
    EXPECT_FALSE(dialog.Take());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "The highlighted pitch is out of range.");
    EXPECT_TRUE(applied.empty());
    // Lower case is accepted: c2 is an octave below C3, 48.
    dialog.SplitField()->setText("c2");
    dialog.ValueButton(0)->click();  // half notes
    EXPECT_TRUE(dialog.Take());
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].SplitPoint, 48);
    EXPECT_EQ(applied[0].TranscribeValue, 480);
    // Cancel works by applying once more, this time with the values the dialog was opened with.
    dialog.Restore();
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[1].SplitPoint, 60);
    SetMessageBoxSink({});

    // Applied to the window: the track's split point, the song marked changed.
    NotationSetupValues v = view->SetupValues();
    // Starts from the window's present values and changes one, so the others are applied as they
    // were.
    v.SplitPoint = 48;
    view->ApplySetup(v);
    EXPECT_EQ(Track(0).SplitPoint, 48);
    EXPECT_TRUE(SongModified());
}

TEST_F(NotationEditorWindowTest, FollowingPlaybackTheWindowTurnsToThePlayingMeasure) {
    Calls().FollowPlayback = [] { return true; };
    ASSERT_GT(SongMeasureCount(), 2);
    GetTransportState().Measure.store(2);
    view->Notify(Notification{kMsgPlayPosition});
    EXPECT_EQ(view->PlayMeasure(), 2);
    const int shown = static_cast<int>(view->Axis().Measures().size());
    // A wider window may have had measure 2 in view already and need not turn, so the start is
    // checked for a narrow one.
    if (shown <= 3) {
        EXPECT_EQ(SharedEditorPlace().Start.Measure, 2);
    }
    // Inside the shown measures the window stays where it is.
    const AxisStart start = SharedEditorPlace().Start;
    GetTransportState().Measure.store(static_cast<std::uint16_t>(start.Measure));
    view->Notify(Notification{kMsgPlayPosition});
    EXPECT_EQ(SharedEditorPlace().Start, start);
    GetTransportState().Measure.store(0);
    // Cleared before the last message, so that the window learns from that message that nothing is
    // followed any more and drops its play measure to -1.
    Calls().FollowPlayback = {};
    view->Notify(Notification{kMsgPlayPosition});
    EXPECT_EQ(view->PlayMeasure(), -1);
}

}  // namespace
}  // namespace velmora
