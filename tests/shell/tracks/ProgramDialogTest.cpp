// The program dialog on the real widgets (offscreen) over a temporary device folder: choosing,
// auditioning, a program played on the keyboard, OK, Cancel and the fixed devices' names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <filesystem>

#include "setup/ShippedDevices.h"
#include "shell/ErrorBox.h"
#include "shell/tracks/DialogRun.h"
#include "shell/tracks/ProgramDialog.h"
#include "tracks/TrackFixture.h"

namespace velmora::testing {
namespace {

// Each test opens a fresh dialog on track 3, over a temporary device folder, with the fixture's
// engine collecting what is sent. Choosing a row sounds the program at once through the engine,
// while the track record changes only when TakeOk succeeds. The tests therefore look at
// engine.sent for the audition and at Track() for the result. The dialog also registers as the
// target for played notes for as long as it exists.
class ProgramDialogTest : public TrackTest {
protected:
    std::filesystem::path folder;
    std::unique_ptr<ProgramDialog> dialog;
    int changes = 0;

    void SetUp() override {
        TrackTest::SetUp();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/velmora-program-dialog-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder = name;
        SetProgramDeviceFolder((folder / "DEVICES").string());
        // The record counts channels and programs from one, the MIDI bytes from zero: channel 2 is
        // sent as 0xC1 and program 5 as 4.
        Track(3).Channel = 2;
        Track(3).Device = kGeneralMidiDevice;
        Track(3).Program = 5;
        dialog = std::make_unique<ProgramDialog>(
            3, ProgramDevices(), engine, [this] { ++changes; }, nullptr);
        // The unique_ptr owns the dialog. If closing deleted it too, reset() would delete it a
        // second time.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->show();
    }
    void TearDown() override {
        dialog.reset();
        std::filesystem::remove_all(folder);
        TrackTest::TearDown();
    }
};

TEST_F(ProgramDialogTest, ChoosingAuditionsAndOkStoresDeviceAndProgram) {
    EXPECT_EQ(dialog->Name()->text(), "Electric Piano 1");
    dialog->Programs()->setCurrentRow(41);
    EXPECT_EQ(dialog->Number()->text(), "41");
    EXPECT_EQ(dialog->Name()->text(), "Violin");
    ASSERT_FALSE(engine.sent.empty());
    // Port, status, program: number 41 goes out as 40 on channel 2.
    EXPECT_EQ(engine.sent.back(), (std::vector<int>{0, 0xC1, 40}));
    dialog->CopyToAll()->setChecked(true);
    ASSERT_TRUE(dialog->TakeOk());
    EXPECT_EQ(Track(3).Program, 41);
    EXPECT_EQ(Track(40).Device, kGeneralMidiDevice);
    EXPECT_TRUE(SongModified());
    // One call for the whole OK, though more than one track was written.
    EXPECT_EQ(changes, 1);
}

TEST_F(ProgramDialogTest, CancelPlaysTheFirstProgramAgainAndKeepsTheTrack) {
    dialog->Programs()->setCurrentRow(20);
    // Ticked although the dialog is cancelled, so that a copy made too early would show in track
    // 40.
    dialog->CopyToAll()->setChecked(true);
    dialog->TakeCancel();
    EXPECT_EQ(engine.sent.back(), (std::vector<int>{0, 0xC1, 4}));
    EXPECT_EQ(Track(3).Program, 5);
    EXPECT_EQ(Track(40).Device, 0);
    EXPECT_FALSE(SongModified());
}

TEST_F(ProgramDialogTest, AProgramPlayedOnTheKeyboardSelectsItsNumberPlusOne) {
    ASSERT_TRUE(NoteEntryTargetOpen());
    // The message is for channel 1 while the track is on channel 2, and the dialog takes it all
    // the same. 0 and 127 are the two ends of the range and give 1 and 128.
    EXPECT_TRUE(OfferNoteEntry(0xC0, 0));
    EXPECT_EQ(dialog->Program(), 1);
    EXPECT_TRUE(OfferNoteEntry(0xC0, 127));
    EXPECT_EQ(dialog->Program(), 128);
    dialog.reset();
    EXPECT_FALSE(OfferNoteEntry(0xC0, 3)) << "a closed dialog takes nothing";
}

TEST_F(ProgramDialogTest, TheNumberFieldIsCheckedOnOk) {
    dialog->Number()->setText("129");
    std::vector<MessageBoxText> shown;
    SetMessageBoxSink([&](const MessageBoxText& box) { shown.push_back(box); });
    EXPECT_FALSE(dialog->TakeOk());
    // The sink refers to the local vector, so it is removed before the ASSERT below can leave the
    // test.
    SetMessageBoxSink(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text,
              "The value specified for the program number is out of range. Please specify a valid "
              "program number (0-128).");
    EXPECT_EQ(Track(3).Program, 5);
}

TEST_F(ProgramDialogTest, GeneralMidiNamesCannotBeEdited) {
    dialog->Name()->setText("My piano");
    // setText does not emit textEdited, so both signals of a typed change are sent by hand.
    emit dialog->Name()->textEdited("My piano");
    emit dialog->Name()->editingFinished();
    EXPECT_EQ(dialog->Name()->text(), "Electric Piano 1");
    EXPECT_EQ(ProgramDevices().ProgramName(kGeneralMidiDevice, 5), "Electric Piano 1");
}

}  // namespace
}  // namespace velmora::testing
