// The Markers window on a corpus song: cells edited in place (a position moves its marker, a
// time past measure 9999 gives message 185 and keeps editing), lock and kind flipped by a click,
// and the MCI command editor composing, checking and adding its events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/SongFiles.h"
#include "media/MarkerRows.h"
#include "media/SendMci.h"
#include "resources/StringTable.h"
#include "shell/ErrorBox.h"
#include "shell/MarkersWindow.h"
#include "shell/MciEditDialog.h"
#include "shell/MciLogWindow.h"
#include "shell/ShellCalls.h"
#include "shell/Windows.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/Markers.h"
#include "song/SharedBlocks.h"
#include "song/Smpte.h"
#include "song/SongState.h"

namespace velmora {
namespace {

// Press and release go straight to the widget through sendEvent, so its handlers have run by the
// time this returns. The release reports no button still held, as Qt does for a real click.
void Click(QWidget* widget, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Sends the press alone. A key that ends the edit can take the editor away during the call, so the
// tests ask the view for CellEditor() afterwards instead of using their old pointer.
void Key(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Each test starts on the corpus song with exactly two text markers, Intro in measure 0 and Verse
// in measure 1, both counted from zero. Message boxes are collected in boxes instead of being
// shown, so a test can check which text came up and how many.
struct MarkersWindowFixture : ::testing::Test {
    std::vector<MessageBoxText> boxes;
    void SetUp() override {
        ProgramWindows().Reset();
        StartState() = WindowStart{};
        // The factories have to be in place before CreateAllKinds, which builds the windows with
        // their views.
        SetKindViewFactory(kMarkersWindow, [](int kind) { return new MarkersView(kind); });
        SetKindViewFactory(kMciLogWindow, [](int kind) { return new MciLogView(kind); });
        CreateAllKinds();
        SetMessageBoxSink([this](const MessageBoxText& box) { boxes.push_back(box); });
        ClearSong(true);
        ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid").Ok);
        // Markers the file itself brings are removed, so index 0 is Intro and index 1 is Verse.
        RemoveAllMarkers();
        InsertMarker(0, 0, "Intro", kTextMarker);
        InsertMarker(1, 0, "Verse", kTextMarker);
        BringKindToFront(ProgramWindows().Record(kMarkersWindow));
        // Pending show and layout events are worked off before a test clicks at fixed pixel
        // places.
        QApplication::processEvents();
    }
    // The message box sink holds a pointer to the fixture, so it has to be withdrawn before the
    // fixture goes. The log, the call hooks and the song are program-wide and are emptied for the
    // next test.
    void TearDown() override {
        DestroyAllKinds();
        SetKindViewFactory(kMarkersWindow, nullptr);
        SetKindViewFactory(kMciLogWindow, nullptr);
        SetMessageBoxSink(nullptr);
        TheMciStatusLog().Clear();
        Calls() = ShellCalls{};
        ClearSong(true);
    }
    MarkersView& View() { return *qobject_cast<MarkersView*>(KindViewOf(kMarkersWindow)); }
    void Press(int x, int y) { Click(&View(), QPoint(x, y)); }
};

TEST_F(MarkersWindowFixture, APositionTypedIntoItsCellMovesTheMarker) {
    // Rows begin 38 pixels down and are 14 high, so y 41 lies 3 pixels into row 0, and 38 + 14 + 3
    // falls in row 1.
    Press(20, 38 + 3);  // the first row's position cell
    QLineEdit* editor = View().CellEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(Calls().EditingMarkerCell());
    // Typed measures and beats count from 1 and stored ones from 0: 0003:02 becomes Measure 2,
    // Beat 1. That is behind Verse in measure 1, and since markers stand in time order Intro is
    // found at index 1 afterwards.
    editor->setText("0003:02:000");
    Key(editor, Qt::Key_Return);
    EXPECT_EQ(View().CellEditor(), nullptr);
    EXPECT_EQ(std::string(MarkerAt(1)->Text), "Intro");
    EXPECT_EQ(MarkerAt(1)->Measure, 2);
    EXPECT_EQ(MarkerAt(1)->Beat, 1);
}

TEST_F(MarkersWindowFixture, PastTheLastMeasureGivesMessage185AndEditingGoesOn) {
    QLineEdit* editor = View().EditCell(0, MarkersView::Cell::Position);
    ASSERT_NE(editor, nullptr);
    editor->setText("9999:01:000");
    ASSERT_TRUE(View().ApplyEdit());  // measure 9999 itself is there to be had
    // Intro has moved to the end, so row 0 is now Verse.
    editor = View().EditCell(0, MarkersView::Cell::Smpte);
    ASSERT_NE(editor, nullptr);
    // At two seconds a measure, 23 hours are 82,800 seconds or about 41,400 measures, far past
    // 9999.
    editor->setText("23:00:00:00");
    EXPECT_FALSE(View().ApplyEdit());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, std::string(LoadText(185)));
    // A refused value leaves the editor open to be corrected; Escape then closes it without a
    // further try.
    EXPECT_NE(View().CellEditor(), nullptr);
    Key(View().CellEditor(), Qt::Key_Escape);
    EXPECT_EQ(View().CellEditor(), nullptr);
}

TEST_F(MarkersWindowFixture, ATimeBeforeTheSmpteStartFlashesItsCellAndEditingGoesOn) {
    SetupBlock& setup = GetSetupBlock();
    // The setup block is shared by the whole program, so a full copy is taken here and put back at
    // the end.
    const SetupBlock before = setup;
    setup.SmpteStart = PackSmpte(SmpteTime{0, 0, 10, 0});
    QLineEdit* editor = View().EditCell(1, MarkersView::Cell::Smpte);
    ASSERT_NE(editor, nullptr);
    // Five seconds lies before the song's start at ten, so no song position matches it. Unlike a
    // time past the last measure, this is answered by the flash alone, with no message box.
    editor->setText("00:00:05:00");
    EXPECT_FALSE(View().ApplyEdit());
    EXPECT_TRUE(View().Flashing());
    EXPECT_NE(View().CellEditor(), nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(MarkerAt(1)->Measure, 1) << "the marker stays";
    View().CancelEdit();
    setup = before;
}

TEST_F(MarkersWindowFixture, ClosingTheWindowEndsAnEditUnapplied) {
    QLineEdit* editor = View().EditCell(1, MarkersView::Cell::Text);
    ASSERT_NE(editor, nullptr);
    editor->setText("Chorus");
    // Hiding the window cancels the edit and does not apply it: the typed Chorus is dropped and
    // the marker is still Verse.
    View().hide();
    EXPECT_EQ(View().CellEditor(), nullptr);
    EXPECT_EQ(std::string(MarkerAt(1)->Text), "Verse");
}

TEST_F(MarkersWindowFixture, LockAndKindCellsFlipOnAClick) {
    // Cleared first, so that the flag found set below can only come from the two clicks.
    CurrentSongState().Modified = false;
    // Both clicks hit row 1: x 160 is the lock cell and x 190 the kind cell. Verse goes from
    // unlocked to locked and from a text marker to an MCI marker.
    Press(160, 38 + 14 + 3);
    Press(190, 38 + 14 + 3);
    EXPECT_EQ(MarkerAt(1)->Locked, 1);
    EXPECT_EQ(MarkerAt(1)->Kind, kMciMarker);
    EXPECT_TRUE(CurrentSongState().Modified);
}

TEST_F(MarkersWindowFixture, TheCommandEditorComposesChecksAndAddsEvents) {
    MciEditDialog dialog(nullptr, SongPosition{1, 0});
    dialog.Choose(MciCommandChoice::Open);
    qobject_cast<QCheckBox*>(dialog.Control(8056))->setChecked(true);
    qobject_cast<QComboBox*>(dialog.Control(8042))->setCurrentText("cdaudio");
    qobject_cast<QCheckBox*>(dialog.Control(8024))->setChecked(true);
    qobject_cast<QComboBox*>(dialog.Control(8044))->setEditText("cd");
    auto* command = qobject_cast<QLineEdit*>(dialog.Control(8041));
    EXPECT_EQ(command->text().toStdString(), "open cdaudio alias cd");
    // With a device name as the target of open, the file name field 8033 takes no input.
    EXPECT_FALSE(dialog.Control(8033)->isEnabled());
    EXPECT_FALSE(dialog.Control(8046)->isEnabled());
    EXPECT_FALSE(dialog.Control(8015)->isEnabled());  // the seek options are not open's
    const int index = dialog.AddEvent();
    // AddEvent gives the index of the new marker, or -1 when it refuses. The index is used as
    // returned because the event shares its measure with Verse.
    ASSERT_GE(index, 0);
    EXPECT_EQ(MarkerAt(index)->Kind, kMciMarker);
    EXPECT_EQ(MarkerAt(index)->Measure, 1);
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.Control(8048))->text().toStdString(), "1 Events");

    // The alias given to open carries over, so the next command is addressed to cd without being
    // typed again.
    dialog.Choose(MciCommandChoice::Play);
    qobject_cast<QCheckBox*>(dialog.Control(8052))->setChecked(true);
    qobject_cast<QLineEdit*>(dialog.Control(8027))->setText("s");
    qobject_cast<QCheckBox*>(dialog.Control(8053))->setChecked(true);
    qobject_cast<QLineEdit*>(dialog.Control(8028))->setText("e");
    // Switching the end option off and on again has to bring its part back once, with its value.
    // The short entries s and e come out as start and end.
    qobject_cast<QCheckBox*>(dialog.Control(8053))->setChecked(false);
    qobject_cast<QCheckBox*>(dialog.Control(8053))->setChecked(true);
    EXPECT_EQ(command->text().toStdString(), "play cd from start to end");

    // A string over 95 characters is refused, not cut.
    command->setText(QString(96, 'x'));
    EXPECT_EQ(dialog.AddEvent(), -1);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().Text, std::string(LoadText(3904)));
    // Intro, Verse and the one event added above; the refused string left no marker.
    EXPECT_EQ(MarkerCount(), 3);
    command->clear();
}

TEST_F(MarkersWindowFixture, LockAllActsOnTheChosenMarkersOrOnAllOnceNoneIsChosen) {
    // The clicks below reach x 240 and y 111, which have to lie inside the view.
    View().resize(480, 200);
    Press(240, 38 + 3);  // the first marker's text
    EXPECT_EQ(View().Chosen(), std::vector<int>{0});
    View().Command(kMarkersLockAll);
    EXPECT_EQ(MarkerAt(0)->Locked, 1);
    EXPECT_EQ(MarkerAt(1)->Locked, 0);
    // This is the sixth row's place, and only two markers exist, so the click clears the choice.
    // Lock All then takes every marker.
    Press(240, 38 + 5 * 14 + 3);  // below the last marker: none chosen
    EXPECT_TRUE(View().Chosen().empty());
    View().Command(kMarkersLockAll);
    EXPECT_EQ(MarkerAt(1)->Locked, 1);
    View().Command(kMarkersUnlockAll);
    EXPECT_EQ(MarkerAt(0)->Locked + MarkerAt(1)->Locked, 0);
    // Add Text with none chosen goes to the last marker's place, named with the new count.
    const int added = AddTextMarker({});
    ASSERT_GE(added, 0);
    EXPECT_EQ(std::string(MarkerAt(added)->Text), std::string(LoadText(668)) + " 3");
    // Verse is the last marker and stands in measure 1, so the new one lands there too. Two
    // markers existed before, hence the 3 in its name.
    EXPECT_EQ(MarkerAt(added)->Measure, 1);
}

TEST_F(MarkersWindowFixture, TheCommandEditorsTimeFieldsFollowEachOther) {
    SetupBlock& setup = GetSetupBlock();
    const SetupBlock before = setup;
    MciEditDialog dialog(nullptr, SongPosition{1, 0});
    // Fields 8034 to 8036 hold measure, beat and clock; 8038 to 8040 hold minutes, seconds and
    // frames.
    const auto field = [&](int id) { return qobject_cast<QLineEdit*>(dialog.Control(id)); };
    // Measure 2 of the scale (120 a quarter, 4/4) begins at two seconds.
    EXPECT_EQ(field(8034)->text().toStdString(), "2");
    EXPECT_EQ(field(8039)->text().toStdString(), "02");
    field(8034)->setText("3");
    // setText does not emit editingFinished, and the dialog converts on that signal, so the test
    // emits it by hand.
    emit field(8034)->editingFinished();
    EXPECT_EQ(field(8039)->text().toStdString(), "04");
    // One second is two beats at 120 a minute, which is measure 1, beat 3.
    field(8039)->setText("01");
    emit field(8039)->editingFinished();
    EXPECT_EQ(field(8034)->text().toStdString(), "1");
    EXPECT_EQ(field(8035)->text().toStdString(), "3");
    // In drop-frame format the first frames of a minute that are not there read as frame 2.
    setup.SmpteFormat = kSmpte30Drop;
    field(8038)->setText("01");
    field(8039)->setText("00");
    field(8040)->setText("00");
    // Finishing the frames field reads the whole time. Drop-frame counting skips frames 0 and 1 at
    // the start of minute 1, so 01:00:00 is taken as 01:00:02.
    emit field(8040)->editingFinished();
    SongConductor conductor(ConductorTrack());
    const SongPosition at = PositionAtSmpte(conductor, PackSmpte(SmpteTime{0, 1, 0, 2}), setup);
    // The expected place is worked out while the setup still says drop-frame; the block is
    // restored only after the comparison.
    const MbcTime expected = MbcOf(conductor, at);
    EXPECT_EQ(field(8034)->text().toInt(), expected.Measure);
    EXPECT_EQ(field(8036)->text().toInt(), expected.Clock);
    setup = before;
}

TEST_F(MarkersWindowFixture, ClosingWithAStringNotAddedAsksWhetherToDiscardIt) {
    MciEditDialog dialog(nullptr, SongPosition{0, 0});
    int asked = 0;
    bool discard = false;
    // The lambda counts each question and returns discard as it stands at that moment, so changing
    // the variable later changes the answer.
    dialog.SetDiscardQuestion([&] { return ++asked, discard; });
    dialog.show();
    dialog.done(QDialog::Rejected);  // nothing composed: closes unasked
    EXPECT_EQ(asked, 0);
    dialog.show();
    // Choosing Stop composes a string by itself, which is enough to make closing ask.
    dialog.Choose(MciCommandChoice::Stop);
    dialog.done(QDialog::Rejected);  // "No": the dialog stays
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_GE(dialog.AddEvent(), 0);  // added: nothing left to lose
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    // A new string after the added one counts as unsaved again, so the second question comes.
    qobject_cast<QLineEdit*>(dialog.Control(8041))->setText("play take");
    dialog.Choose(MciCommandChoice::Stop);
    discard = true;
    dialog.done(QDialog::Rejected);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(MarkersWindowFixture, TheCommandEditorKeepsItsFileNameForTheNextOpening) {
    {
        // The inner scope destroys the first dialog before the second is built, so what the second
        // shows must have been kept outside the dialog.
        MciEditDialog dialog(nullptr, SongPosition{0, 0});
        qobject_cast<QLineEdit*>(dialog.Control(8033))->setText("/media/take.wav");
        qobject_cast<QCheckBox*>(dialog.Control(8023))->setChecked(true);
        dialog.done(QDialog::Accepted);
    }
    MciEditDialog again(nullptr, SongPosition{0, 0});
    EXPECT_EQ(qobject_cast<QLineEdit*>(again.Control(8033))->text().toStdString(),
              "/media/take.wav");
    EXPECT_TRUE(qobject_cast<QCheckBox*>(again.Control(8023))->isChecked());
    again.Choose(MciCommandChoice::Open);
    EXPECT_EQ(qobject_cast<QLineEdit*>(again.Control(8041))->text().toStdString(),
              "open /media/take.wav");
    // The kept name and check mark outlive the dialog, so they are emptied here and do not fill
    // the next test's dialog.
    qobject_cast<QLineEdit*>(again.Control(8033))->clear();
    qobject_cast<QCheckBox*>(again.Control(8023))->setChecked(false);
    qobject_cast<QLineEdit*>(again.Control(8041))->clear();
    again.done(QDialog::Rejected);
}

TEST_F(MarkersWindowFixture, TheLogFollowsItsNewestEntryAndSavesOrSays144) {
    BringKindToFront(ProgramWindows().Record(kMciLogWindow));
    auto* log = qobject_cast<MciLogView*>(KindViewOf(kMciLogWindow));
    ASSERT_NE(log, nullptr);
    log->resize(400, 200);
    TheMciStatusLog().Options = MciLogOptions{};
    // Every send logs its string and an error, so 40 sends make 80 entries.
    for (int i = 0; i < 40; ++i)
        SendMciCommand(TheMciInterpreter(), TheMciStatusLog(), "open cdaudio alias cd");
    log->Notify(Notification{});
    const int entries = static_cast<int>(TheMciStatusLog().Entries().size());
    EXPECT_EQ(entries, 80);  // each string and its error
    // So many entries do not fit into 200 pixels; the view has scrolled to its end.
    EXPECT_GT(log->FirstEntryShown(), 0);
    auto* vertical = log->findChild<QScrollBar*>("mciLogVertical");
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->value(), vertical->maximum());
    EXPECT_EQ(log->findChild<QScrollBar*>("mciLogHorizontal")->maximum(), 256);
    // Scrolled back, a new entry leaves the view where it is.
    vertical->setValue(3);
    SendMciCommand(TheMciInterpreter(), TheMciStatusLog(), "close all");
    log->Notify(Notification{});
    EXPECT_EQ(log->FirstEntryShown(), 3);

    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time from sharing one file.
    const fs::path path = fs::temp_directory_path() / ("velmora-log-" + std::to_string(::getpid()));
    ASSERT_TRUE(log->SaveLog(QString::fromStdString(path.string())));
    // Binary mode keeps the line ends as written. The command has 21 characters, and \r\r\n makes
    // the 24 compared below.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), TheMciStatusLog().FileText());
    EXPECT_EQ(bytes.str().substr(0, 24), "open cdaudio alias cd\r\r\n");
    fs::remove(path);
    // The folder does not exist, so saving fails and the box names the path right behind text 144.
    EXPECT_FALSE(log->SaveLog("/nonexistent-folder/log.txt"));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().Text, std::string(LoadText(144)) + "/nonexistent-folder/log.txt");
    log->Command(kMciLogClear);
    EXPECT_TRUE(TheMciStatusLog().Entries().empty());
}

}  // namespace
}  // namespace velmora
