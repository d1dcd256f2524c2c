// The Change dialogs as a user works them: real windows on the offscreen platform over a corpus
// song, their fields typed and their buttons pressed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <array>

#include "files/SongFiles.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/LiveSongImage.h"
#include "song/Measures.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/Undo.h"
#include "transform/KeySignature.h"
#include "transform/ScaleTime.h"
#include "transform/dialogs/ChangeChannelDialog.h"
#include "transform/dialogs/ChangeDurationDialog.h"
#include "transform/dialogs/ChangeFilterDialog.h"
#include "transform/dialogs/ChangeVelocityDialog.h"
#include "transform/dialogs/ConductorDialog.h"
#include "transform/dialogs/ContinuousDialog.h"
#include "transform/dialogs/DialogFields.h"
#include "transform/dialogs/FitTimeDialog.h"
#include "transform/dialogs/HumanizeDialog.h"
#include "transform/dialogs/KeySignatureDialog.h"
#include "transform/dialogs/PitchBendDialog.h"
#include "transform/dialogs/QuantizeDialog.h"
#include "transform/dialogs/ScaleTimeDialog.h"
#include "transform/dialogs/StripDialog.h"
#include "transform/dialogs/ThinDialog.h"
#include "transform/dialogs/TransposeDialog.h"

namespace velmora {
namespace {

// The dialogs name each control by its decimal id, so the lookup needs both the id and the right
// widget type. A miss is recorded with EXPECT, because ASSERT cannot be used in a function that
// returns a value; null then still goes back to the caller.
template <typename T>
T* Control(QWidget* dialog, int id) {
    T* w = dialog->findChild<T*>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Runs a dialog against a loaded song without message boxes or edit windows: the hooks record what
// the dialog would have shown or switched. Dialog settings are shared and outlive a dialog, so
// what a test relies on is put back to defaults here or at the start of that test.
class ChangeDialogsTest : public ::testing::Test {
protected:
    // Error texts in the order the dialogs raised them. The list is not cleared between two
    // accepts, so a second refusal in one test is found at index 1.
    std::vector<std::string> shown;
    // One entry per call of the hook: false when a dialog disables the edit windows, true when it
    // enables them again.
    std::vector<bool> editWindows;
    void SetUp() override {
        CurrentChangeDialogHooks().ShowError = [this](const std::string& m) { shown.push_back(m); };
        CurrentChangeDialogHooks().EnableEditWindows = [this](bool on) {
            editWindows.push_back(on);
        };
        ResetEditStateForTests();
        ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid").Ok);
        // Comes after the load because the last measure is taken from the loaded song's measure
        // count. The selection covers every track, so a command run from a dialog has the whole
        // song to work on.
        SelectRegion(MakeSelection(0, 0, 0, kTrackCount - 1, SongMeasureCount() - 1, 959),
                     kOwnerTrackEditor);
        AppliedChangeFilter() = ChangeFilterSettings{};
        CurrentQuantizeSettings() = QuantizeSettings{};
        CurrentHumanizeSettings() = HumanizeSettings{};
    }
    // The pending change is settled before the edit state and the song are cleared. The hooks are
    // replaced last but must be replaced: their lambdas hold this fixture, which is destroyed
    // after the test.
    void TearDown() override {
        CommitPendingChange();
        ResetEditStateForTests();
        ClearSong(true);
        CurrentChangeDialogHooks() = ChangeDialogHooks{};
    }
};

TEST_F(ChangeDialogsTest, QuantizeRefusesABadSwingAndStaysOpen) {
    QuantizeDialog dialog(nullptr);
    dialog.show();
    Control<QCheckBox>(&dialog, kQuantizeSwingOnId)->setChecked(true);
    QLineEdit* swing = Control<QLineEdit>(&dialog, kQuantizeSwingId);
    // The window may not be active on the offscreen platform, and then the application has no
    // focus widget at all; either state is accepted.
    EXPECT_TRUE(swing->hasFocus() || !QApplication::focusWidget());
    swing->setText("80");
    dialog.accept();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The value for the swing percentage is invalid.");
    EXPECT_TRUE(dialog.isVisible());
    // A refusal leaves the bad text selected in its field, so that the user's next typing replaces
    // it.
    EXPECT_EQ(swing->selectedText(), "80");
    EXPECT_FALSE(UndoPending());
}

TEST_F(ChangeDialogsTest, QuantizeWithSwingChangesTheSongAndUndoes) {
    const std::vector<std::uint8_t> before = LiveSongImage();
    QuantizeDialog dialog(nullptr);
    dialog.show();
    Control<QCheckBox>(&dialog, kQuantizeSwingOnId)->setChecked(true);
    QScrollBar* grid = Control<QScrollBar>(&dialog, kQuantizeGridBarId);
    grid->triggerAction(QAbstractSlider::SliderSingleStepSub);  // sixteenths to a dotted eighth
    EXPECT_EQ(Control<QLineEdit>(&dialog, kQuantizeGridClocksId)->text(), "90");
    grid->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Control<QLineEdit>(&dialog, kQuantizeGridClocksId)->text(), "60");
    // The scale's notes fall on beats, where swing keeps them: slide them too.
    Control<QCheckBox>(&dialog, kQuantizeSlideOnId)->setChecked(true);
    Control<QLineEdit>(&dialog, kQuantizeSlideClocksId)->setText("30");
    dialog.accept();
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(CurrentQuantizeSettings().SwingOn);
    EXPECT_EQ(UndoItemText(), "&Undo Quantize \tCtrl+Z/Alt+Bksp");
    EXPECT_NE(LiveSongImage(), before);
    // One UndoRedo undoes the command, and the song must then match its old image byte for byte,
    // not just note for note.
    UndoRedo();
    EXPECT_EQ(LiveSongImage(), before);
}

TEST_F(ChangeDialogsTest, ScaleTimeKeepsTypedFactorsAndRefusesOneOutOfRange) {
    CurrentScaleTimeSettings() = ScaleTimeSettings{};
    // Set beforehand to show that opening this dialog turns the change filter off.
    UseChangeFilter() = true;
    const std::vector<std::uint8_t> before = LiveSongImage();
    {
        ScaleTimeDialog dialog(nullptr);
        dialog.show();
        EXPECT_FALSE(UseChangeFilter());
        QLineEdit* to = Control<QLineEdit>(&dialog, kScaleToId);
        to->setText("100");
        // QLineEdit emits textEdited for a user's typing but not for setText, so the test emits it
        // by hand. The dialog stores the factor at that moment, before OK, which is why 100 is
        // already in the settings although accept refuses it.
        emit to->textEdited("100");
        EXPECT_EQ(CurrentScaleTimeSettings().ScaleTo, 100);
        dialog.accept();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "The highlighted value must be between 1 - 99.");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(LiveSongImage(), before);
        Control<QLineEdit>(&dialog, kScaleFromId)->setText("3");
        emit Control<QLineEdit>(&dialog, kScaleFromId)->textEdited("3");
        to->setText("2");
        emit to->textEdited("2");
        // With durations left out, the image must still differ afterwards, so the change has to
        // come from something other than the note lengths.
        Control<QCheckBox>(&dialog, kScaleDurationsId)->setChecked(false);
        dialog.accept();
        EXPECT_FALSE(dialog.isVisible());
    }
    // The dialog is already destroyed here; the factors are read from the shared settings, which
    // keep them for the next opening.
    EXPECT_EQ(CurrentScaleTimeSettings().ScaleFrom, 3);
    EXPECT_EQ(CurrentScaleTimeSettings().ScaleTo, 2);
    EXPECT_FALSE(CurrentScaleTimeSettings().ScaleDurations);
    EXPECT_EQ(UndoItemText(), "&Undo Scale Time \tCtrl+Z/Alt+Bksp");
    EXPECT_NE(LiveSongImage(), before);
    UndoRedo();
    EXPECT_EQ(LiveSongImage(), before);
}

TEST_F(ChangeDialogsTest, HumanizeRefusesANegativeRangeThenChangesTheSong) {
    const std::vector<std::uint8_t> before = LiveSongImage();
    HumanizeDialog dialog(nullptr);
    dialog.show();
    QCheckBox* startOn = Control<QCheckBox>(&dialog, kHumanizeStartOnId);
    QLineEdit* start = Control<QLineEdit>(&dialog, kHumanizeStartId);
    EXPECT_EQ(start->text(), "0");
    // click() behaves like the user's press and emits clicked, which setChecked does not. Ticking
    // the box takes the focus to the field it belongs to.
    startOn->click();
    // Asks the dialog for its own focus child, which is known even when the window is not active,
    // unlike the application's focus widget.
    EXPECT_EQ(dialog.focusWidget(), start);
    start->setText("-1");
    dialog.accept();
    EXPECT_EQ(shown, std::vector<std::string>{"The highlighted value must be between 0 - 32767."});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(LiveSongImage(), before);
    start->setText("30");
    Control<QCheckBox>(&dialog, kHumanizeVelocityOnId)->setChecked(true);
    Control<QLineEdit>(&dialog, kHumanizeVelocityId)->setText("5");
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    // The middle pair was not touched, so it stays off with a range of 0. The refused -1 has left
    // no trace: only the values of the accepted OK are stored.
    EXPECT_EQ(CurrentHumanizeSettings(), (HumanizeSettings{true, 30, false, 0, true, 5}));
    EXPECT_EQ(UndoItemText(), "&Undo Humanize \tCtrl+Z/Alt+Bksp");
    EXPECT_TRUE(SongModified());
    UndoRedo();
    EXPECT_EQ(LiveSongImage(), before);
    // The next opening shows the ranges of the last OK.
    HumanizeDialog again(nullptr);
    EXPECT_EQ(Control<QLineEdit>(&again, kHumanizeStartId)->text(), "30");
    EXPECT_TRUE(Control<QCheckBox>(&again, kHumanizeVelocityOnId)->isChecked());
}

TEST_F(ChangeDialogsTest, KeySignatureNamesTheChosenKeyAndStoresItInTheRange) {
    KeySignatureDialog dialog(nullptr);
    dialog.show();
    // The list is not addressed by the stored key number, so the number is first turned into its
    // row. Key 9 is the one shown as D Major and B Minor.
    Control<QListWidget>(&dialog, kKeyListId)->setCurrentRow(EntryOfKeySignature(9));
    EXPECT_EQ(Control<QLabel>(&dialog, kKeyMajorId)->text(), "D Major");
    EXPECT_EQ(Control<QLabel>(&dialog, kKeyMinorId)->text(), "B Minor");
    // Measures are typed counting from 1, so 0 lies before the first one and is refused.
    Control<QLineEdit>(&dialog, kKeyFromId)->setText("0");
    dialog.accept();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
    Control<QLineEdit>(&dialog, kKeyFromId)->setText("2");
    Control<QLineEdit>(&dialog, kKeyToId)->setText("2");
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    // The typed range 2 to 2 is index 1 in the conductor, so the first measure, index 0, must keep
    // its old key.
    EXPECT_EQ(ConductorData(ConductorMeasureAt(0))->KeySignature, 0);
    EXPECT_EQ(ConductorData(ConductorMeasureAt(1))->KeySignature, 9);
}

TEST_F(ChangeDialogsTest, ConductorRefusesABadMeterThenRebarsTheWholeSong) {
    CurrentConductorSettings() = ConductorSettings{};
    ConductorDialog dialog(nullptr);
    dialog.show();
    // The whole song is selected: its measures are the range; the tempo is the song's.
    EXPECT_EQ(dialog.Field(kConductorFromId)->text(), "1");
    EXPECT_EQ(dialog.Field(kConductorToId)->text(), QString::number(SongMeasureCount()));
    EXPECT_EQ(dialog.Field(kConductorSmoothFromId)->text(), "120");
    EXPECT_EQ(dialog.Field(kConductorHighId)->text(), "300");
    // These two tempo buttons are found by bare id. 127 is the one checked when the dialog opens;
    // further down 128 takes over.
    EXPECT_TRUE(Control<QRadioButton>(&dialog, 127)->isChecked());
    Control<QCheckBox>(&dialog, kConductorSetMeterId)->setChecked(true);
    dialog.Field(kConductorTopId)->setText("3");
    dialog.Field(kConductorBottomId)->setText("6");
    // The meter is checked before anything is changed: 3/6 is refused because 6 is not a power of
    // two, and the dialog stays open with the 6 selected.
    dialog.accept();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The bottom part of meter must be 1, 2, 4, 8, 16, 32, or 64.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Field(kConductorBottomId)->selectedText(), "6");
    dialog.Field(kConductorBottomId)->setText("4");
    Control<QRadioButton>(&dialog, 128)->setChecked(true);
    // With button 128 chosen, the value in this field becomes the tempo of the measures: the song
    // had 120, and measure 0 must end at 60.
    dialog.Field(kConductorSmoothFromId)->setText("60");
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ConductorData(ConductorMeasureAt(0))->MeterTop, 3);
    EXPECT_EQ(ConductorData(ConductorMeasureAt(0))->Tempo, 60);
    EXPECT_TRUE(SongModified());
    EXPECT_TRUE(CurrentConductorSettings().SetMeterOn);
    EXPECT_EQ(CurrentConductorSettings().MeterTop, 3);
    // Nothing to undo: the command cannot be undone.
    EXPECT_FALSE(UndoPending());
}

TEST_F(ChangeDialogsTest, FitTimeShowsTheLengthAndFitsTheSelection) {
    SetupBlock& setup = GetSetupBlock();
    // The start time belongs to the shared setup block, so the old value is kept here and put back
    // at the end of the test.
    const std::uint32_t start = setup.SmpteStart;
    setup.SmpteStart = 0x01000000;  // an hour: the length still counts from zero
    FitTimeDialog dialog(nullptr);
    std::vector<std::string> asked;
    // Stands in for the question box, which would otherwise wait for a user. It notes the text and
    // answers Cancel.
    dialog.SetTempoQuestion([&](const std::string& text) {
        asked.push_back(text);
        return TempoAnswer::Cancel;
    });
    dialog.show();
    // The scale: three measures at 120.
    EXPECT_EQ(dialog.Field(kFitHoursId)->text(), "0");
    // Three measures of four beats are 12 beats; at 120 a minute they last 6 seconds. The hour in
    // SmpteStart must not appear in the hours field.
    EXPECT_EQ(dialog.Field(kFitSecondsId)->text(), "6");
    dialog.Field(kFitSecondsId)->setText("75");
    dialog.accept();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The highlighted value must be between 0 - 59.");
    EXPECT_TRUE(dialog.isVisible());
    // A second is too short for tempos up to 300: the question, cancelled, changes nothing.
    const std::vector<std::uint8_t> before = LiveSongImage();
    // Twelve beats in one second would need a tempo of 720, far above 300, so the dialog has to
    // ask. Cancel closes the dialog, unlike a refused field, which leaves it open.
    dialog.Field(kFitSecondsId)->setText("1");
    dialog.accept();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(LiveSongImage(), before);
    FitTimeDialog again(nullptr);
    again.show();
    // Twice the length halves the tempo: 12 beats in 12 seconds is 60, which is within range and
    // needs no question.
    again.Field(kFitSecondsId)->setText("12");
    again.accept();
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(ConductorData(ConductorMeasureAt(0))->Tempo, 60);
    EXPECT_EQ(setup.SmpteStart, 0x01000000u);
    setup.SmpteStart = start;
}

TEST_F(ChangeDialogsTest, TheFilterDialogChecksThenApplies) {
    ChangeFilterDialog dialog(nullptr);
    dialog.show();
    Control<QCheckBox>(&dialog, kFilterChannelOnId)->setChecked(true);
    Control<QLineEdit>(&dialog, kFilterChannelId)->setText("17");
    // The position buttons have consecutive ids, so the first id plus 1 is the second sixteenth,
    // stored at index 1.
    Control<QPushButton>(&dialog, kFirstSixteenthButtonId + 1)->setChecked(true);
    dialog.accept();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The highlighted value must be between 1 - 16.");
    // The fields are checked before any are applied: the position button was valid on this
    // attempt, yet it must not reach the filter while the channel is refused.
    EXPECT_EQ(AppliedChangeFilter(), ChangeFilterSettings{});
    Control<QLineEdit>(&dialog, kFilterChannelId)->setText("2");
    dialog.accept();
    EXPECT_TRUE(AppliedChangeFilter().ChannelOn);
    // Channels are typed from 1 to 16 and stored from 0 to 15, so 2 becomes 1.
    EXPECT_EQ(AppliedChangeFilter().Channel, 1);
    EXPECT_TRUE(AppliedChangeFilter().SixteenthPositions[1]);
}

TEST_F(ChangeDialogsTest, TransposeTakesPlayedNotesAndTheScrollBar) {
    std::function<void(int)> played;
    int released = 0;
    // Keeps the callback the dialog hands over, so the test can play notes into it. The hook holds
    // the test's locals by reference, so it must not be called after the test body ends.
    CurrentChangeDialogHooks().TakeNoteEntry = [&](QWidget*, std::function<void(int)> take) {
        played = std::move(take);
    };
    CurrentChangeDialogHooks().ReleaseNoteEntry = [&](QWidget*) { ++released; };
    auto* dialog = new TransposeDialog(nullptr);
    dialog->show();
    QLineEdit* to = Control<QLineEdit>(dialog, kTransposeToId);
    // Played notes go to the current field, which is the "to" pitch when the dialog opens.
    EXPECT_EQ(dialog->CurrentField(), to);
    EXPECT_EQ(to->text(), "C3");
    ASSERT_TRUE(played);  // the dialog takes the notes played at the MIDI input
    played(72);
    EXPECT_EQ(to->text(), "C4");
    // One page step raises the pitch by four semitones, from C4 (72) to E4 (76).
    Control<QScrollBar>(dialog, kTransposeBarId)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(to->text(), "E4");
    // Choosing this mode also makes its pitch field the current one, so the next played note lands
    // there and not in the "to" field.
    Control<QRadioButton>(dialog, kTransposeSetAllId)->click();
    EXPECT_EQ(dialog->CurrentField(), Control<QLineEdit>(dialog, kTransposeSetPitchId));
    Control<QLineEdit>(dialog, kTransposeSetPitchId)->setText("Bb3");
    dialog->accept();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The highlighted pitch is out of range.");
    // Note 69 replaces the refused "Bb3" with a pitch name the check accepts, so the second accept
    // goes through. The dialog is not used after that accept.
    played(69);
    dialog->accept();
    EXPECT_GE(released, 1);
    EXPECT_TRUE(SetAllPitches());
    EXPECT_EQ(UndoItemText(), "&Undo Transpose \tCtrl+Z/Alt+Bksp");
    // The edit windows are disabled while the dialog is open, and enabled when it closes.
    ASSERT_GE(editWindows.size(), 2u);
    EXPECT_FALSE(editWindows.front());
    EXPECT_TRUE(editWindows.back());
    // Lets events posted by the closing run while the locals held by the hooks still exist.
    QApplication::processEvents();
}

// The velocities, lengths and channels of the song's live notes, in song order.
std::vector<std::array<int, 4>> LiveNotes() {
    std::vector<std::array<int, 4>> notes;
    for (int t = 0; t < kTrackCount; ++t) {
        // The list head comes before the first measure, so the walk starts with the measure after
        // it and ends at null.
        for (MeasureBlock* b = NextMeasure(ListHead(t)); b != nullptr; b = NextMeasure(b)) {
            const std::uint8_t* d = b->Data();
            // Events lie packed one after another with differing sizes, so the offset moves on by
            // the size of the event just read. Removed events still take up room and have to be
            // stepped over too.
            for (std::uint32_t o = 0; o < EventBytes(b); o += EventSize(d + o)) {
                const std::uint8_t* e = d + o;
                // Byte 2 is the status, with the channel in its low four bits. The length is
                // stored low byte first: 240 is F0 00 in hex. The result holds the two velocities,
                // the length and the channel, in that order.
                if (IsLive(e) && IsNoteStatus(e[2]))
                    notes.push_back({e[4], e[5], e[8] | (e[9] << 8), e[2] & 0x0F});
            }
        }
    }
    return notes;
}

TEST_F(ChangeDialogsTest, VelocityRefusesALimitByItsNameThenSetsTheVelocities) {
    CurrentVelocitySettings() = VelocitySettings{};
    const std::vector<std::uint8_t> before = LiveSongImage();
    ChangeVelocityDialog dialog(nullptr);
    dialog.show();
    EXPECT_TRUE(Control<QRadioButton>(&dialog, kVelocityScaleId)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(&dialog, kVelocityOnId)->isChecked());
    Control<QRadioButton>(&dialog, kVelocitySetId)->click();
    QLineEdit* set = Control<QLineEdit>(&dialog, kVelocitySetValueId);
    EXPECT_EQ(dialog.focusWidget(), set);
    // A set value of 0 is accepted; the refusal further down is about the low limit, whose message
    // names the limit and not just the highlighted field.
    set->setText("0");
    Control<QCheckBox>(&dialog, kLimitLowOnId)->click();
    QLineEdit* low = Control<QLineEdit>(&dialog, kLimitLowId);
    EXPECT_EQ(dialog.focusWidget(), low);
    low->setText("0");
    dialog.accept();
    EXPECT_EQ(shown, std::vector<std::string>{"The low limit value must be between 1 - 127."});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(LiveSongImage(), before);
    low->setText("20");
    Control<QCheckBox>(&dialog, kVelocityOffId)->setChecked(true);
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    for (const auto& n : LiveNotes()) {
        // Each note is set to 0 and then raised to the low limit, so 20 shows that the limit works
        // on the result. The second velocity follows because its box was ticked too.
        EXPECT_EQ(n[0], 20);
        EXPECT_EQ(n[1], 20);
    }
    EXPECT_EQ(CurrentVelocitySettings().VelocityMode, kVelocitySet);
    EXPECT_EQ(CurrentVelocitySettings().LimitLow, 20);
    EXPECT_EQ(UndoItemText(), "&Undo Change Velocity \tCtrl+Z/Alt+Bksp");
    EXPECT_TRUE(SongModified());
    UndoRedo();
    EXPECT_EQ(LiveSongImage(), before);
}

TEST_F(ChangeDialogsTest, DurationShowsTheClocksOfTheNoteValueAndTupletThenSetsThem) {
    CurrentDurationSettings() = DurationSettings{};
    const std::vector<std::uint8_t> before = LiveSongImage();
    ChangeDurationDialog dialog(nullptr);
    dialog.show();
    QLineEdit* clocks = Control<QLineEdit>(&dialog, kDurationClocksId);
    // A quarter note is 240 clocks, so the dotted eighth below is three quarters of that, 180.
    EXPECT_EQ(clocks->text(), "240");
    QScrollBar* bar = Control<QScrollBar>(&dialog, kDurationBarId);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // a dotted eighth
    EXPECT_EQ(clocks->text(), "180");
    EXPECT_EQ(Control<QLabel>(&dialog, kDurationPictureId)->text(), "1/8.");
    // The tuplet as it stands by default fits three notes into the time of two: 180 * 2 / 3 = 120.
    Control<QCheckBox>(&dialog, kDurationTupletOnId)->setChecked(true);
    EXPECT_EQ(clocks->text(), "120");
    QLineEdit* percent = Control<QLineEdit>(&dialog, kDurationPercentId);
    // The percentage is checked even though the lengths are being set in clocks, so 0 blocks OK
    // until a valid number is put back.
    percent->setText("0");
    dialog.accept();
    EXPECT_EQ(shown, std::vector<std::string>{"The highlighted value must be between 1 - 9999."});
    EXPECT_TRUE(dialog.isVisible());
    percent->setText("100");
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    for (const auto& n : LiveNotes()) EXPECT_EQ(n[2], 120);
    EXPECT_EQ(CurrentDurationSettings().SetClocks, 120);
    EXPECT_EQ(UndoItemText(), "&Undo Change Duration \tCtrl+Z/Alt+Bksp");
    UndoRedo();
    EXPECT_EQ(LiveSongImage(), before);
}

TEST_F(ChangeDialogsTest, ChannelIsModelessOverDisabledEditWindows) {
    CurrentChannelSetting() = 0;
    const std::vector<std::uint8_t> before = LiveSongImage();
    auto* dialog = new ChangeChannelDialog(nullptr);
    dialog->show();
    // Showing the dialog disables the edit windows. They must stay disabled through the refusal
    // below and come back when an accept succeeds.
    EXPECT_EQ(editWindows, std::vector<bool>{false});
    QLineEdit* channel = Control<QLineEdit>(dialog, kAssignChannelId);
    EXPECT_EQ(channel->text(), "1");
    channel->setText("17");
    dialog->accept();
    EXPECT_EQ(shown, std::vector<std::string>{"The highlighted value must be between 1 - 16."});
    EXPECT_TRUE(dialog->isVisible());
    channel->setText("3");
    // The filter is switched on with default settings, so it holds no note back here; the accept
    // that runs the command must switch it off again.
    UseChangeFilter() = true;
    AppliedChangeFilter() = ChangeFilterSettings{};
    dialog->accept();
    EXPECT_EQ(editWindows, (std::vector<bool>{false, true}));
    EXPECT_FALSE(UseChangeFilter());
    EXPECT_EQ(CurrentChannelSetting(), 2);
    // The typed 3 is stored as 2, and 2 is also what the low four bits of each note's status must
    // hold.
    for (const auto& n : LiveNotes()) EXPECT_EQ(n[3], 2);
    EXPECT_EQ(UndoItemText(), "&Undo Change Channel \tCtrl+Z/Alt+Bksp");
    UndoRedo();
    EXPECT_EQ(LiveSongImage(), before);
    QApplication::processEvents();
    // Cancel changes nothing and gives the edit windows back too.
    editWindows.clear();
    OpenChangeChannelDialog(nullptr);
    ChangeChannelDialog* again = nullptr;
    // The open function gives back no pointer, so the dialog is looked up among the top-level
    // windows. The visibility test passes over the first dialog, which is closed but may still be
    // listed.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ChangeChannelDialog*>(w); d && d->isVisible()) again = d;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Control<QLineEdit>(again, kAssignChannelId)->text(), "3");
    again->reject();
    EXPECT_EQ(editWindows, (std::vector<bool>{false, true}));
    QApplication::processEvents();
}

// The continuous-data dialogs, over a song with a damper pedal (controller 64) down and up.
class ContinuousDialogsTest : public ChangeDialogsTest {
protected:
    // The base set-up runs first for the hooks and the edit state, then its song is replaced. The
    // selection is made again because it was measured on the scale's length.
    void SetUp() override {
        ChangeDialogsTest::SetUp();
        ASSERT_TRUE(
            LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-control-40-damper.mid").Ok);
        SelectRegion(MakeSelection(0, 0, 0, kTrackCount - 1, SongMeasureCount() - 1, 959),
                     kOwnerTrackEditor);
        CurrentContinuousSettings() = ContinuousSettings{};
        CurrentBendRange() = BendRange{};
        CurrentThinSettings() = ThinSettings{};
        CurrentStripSettings() = StripSettings{};
    }
};

TEST_F(ContinuousDialogsTest, ContinuousRefusesAValueOutOfTheTypesRangeThenChangesTheSong) {
    const std::vector<std::uint8_t> before = LiveSongImage();
    ContinuousDialog dialog(nullptr);
    dialog.show();
    EXPECT_TRUE(Control<QRadioButton>(&dialog, kSourceTypeIds[kControllerType])->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(&dialog, kValueModeIds[kPercentValues])->isChecked());
    // Controller 64 is what this song holds, so the change has events to work on and the image can
    // differ afterwards.
    Control<QLineEdit>(&dialog, kSourceControllerId)->setText("64");
    Control<QCheckBox>(&dialog, kValuesOnId)->setChecked(true);
    Control<QRadioButton>(&dialog, kValueModeIds[kSetValues])->setChecked(true);
    QLineEdit* set = Control<QLineEdit>(&dialog, kContinuousSetId);
    // The limit depends on the type: a controller value has seven bits, so 128 is the first one
    // refused.
    set->setText("128");
    dialog.accept();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The highlighted value must be between 0 - 127.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(set->selectedText(), "128");
    set->setText("90");
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(CurrentContinuousSettings().SourceController, 64);
    EXPECT_EQ(CurrentContinuousSettings().ContinuousSet, 90);
    EXPECT_EQ(UndoItemText(), "&Undo Change Continuous \tCtrl+Z/Alt+Bksp");
    EXPECT_NE(LiveSongImage(), before);
    UndoRedo();
    EXPECT_EQ(LiveSongImage(), before);
}

TEST_F(ContinuousDialogsTest, PitchBendAndThinCheckTheirFields) {
    PitchBendDialog bend(nullptr);
    bend.show();
    EXPECT_EQ(Control<QLineEdit>(&bend, kBendFromId)->text(), "12");
    Control<QLineEdit>(&bend, kBendToId)->setText("25");
    bend.accept();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The highlighted value must be between 1 - 24.");
    Control<QLineEdit>(&bend, kBendToId)->setText("3");
    bend.accept();
    EXPECT_FALSE(bend.isVisible());
    EXPECT_EQ(CurrentBendRange(), (BendRange{12, 3}));
    EXPECT_EQ(UndoItemText(), "&Undo Pitch Bend \tCtrl+Z/Alt+Bksp");

    ThinDialog thin(nullptr);
    thin.show();
    Control<QCheckBox>(&thin, kThinControllersId)->setChecked(true);
    Control<QLineEdit>(&thin, kThinClocksId)->setText("0");
    thin.accept();
    // The count includes the refusal from the pitch bend dialog above, so this one is the second.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "The highlighted value must be between 1 - 9999.");
    Control<QLineEdit>(&thin, kThinClocksId)->setText("10");
    thin.accept();
    EXPECT_FALSE(thin.isVisible());
    EXPECT_TRUE(CurrentThinSettings().ThinControllers);
    EXPECT_EQ(CurrentThinSettings().ThinClocks, 10);
    // The later command has taken over the undo item from Pitch Bend.
    EXPECT_EQ(UndoItemText(), "&Undo Thin Data \tCtrl+Z/Alt+Bksp");
}

TEST_F(ContinuousDialogsTest, StripTakesPlayedNotesAndCutsTheControllers) {
    std::function<void(int)> played;
    CurrentChangeDialogHooks().TakeNoteEntry = [&](QWidget*, std::function<void(int)> take) {
        played = std::move(take);
    };
    auto* dialog = new StripDialog(nullptr);
    dialog->show();
    ASSERT_TRUE(played);
    QLineEdit* high = Control<QLineEdit>(dialog, kStripHighPitchId);
    // The played note goes to the field with the focus, so the focus is moved and its events
    // handled before the note is played.
    high->setFocus();
    QApplication::processEvents();
    played(72);
    EXPECT_EQ(high->text(), "C4");
    // With notes left out, the cut has to find the song's controllers. The command still appears
    // under Undo as a cut.
    Control<QCheckBox>(dialog, kStripNotesId)->setChecked(false);
    Control<QCheckBox>(dialog, kStripChannelOnId)->setChecked(true);
    Control<QLineEdit>(dialog, kStripChannelId)->setText("17");
    dialog->accept();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The highlighted value must be between 1 - 16.");
    Control<QLineEdit>(dialog, kStripChannelId)->setText("1");
    dialog->accept();
    EXPECT_FALSE(CurrentStripSettings().StripNotes);
    EXPECT_EQ(UndoItemText(), "&Undo Cut \tCtrl+Z/Alt+Bksp");
    // Strip drops the selection when it is done, so a further command would need a new one.
    EXPECT_EQ(CurrentSelection().SelectionOwner, kOwnerNone);
    ASSERT_GE(editWindows.size(), 2u);
    EXPECT_FALSE(editWindows.front());
    EXPECT_TRUE(editWindows.back());
    QApplication::processEvents();
}

}  // namespace
}  // namespace velmora
