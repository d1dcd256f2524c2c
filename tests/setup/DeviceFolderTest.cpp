// Device definitions in a temporary configuration folder: the shipped two, slots in use, the
// device operations and their refusals, program names as the Track Editor shows them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/ProfileFile.h"
#include "setup/ControllerNameText.h"
#include "setup/DeviceFolder.h"
#include "setup/ProgramNameText.h"
#include "setup/ShippedDevices.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder in which slots 0 and 1 already hold the shipped
// devices, so devices added by a test start at slot 2.
class DeviceFolderTest : public ::testing::Test {
protected:
    fs::path dir;
    std::unique_ptr<DeviceFolder> devices;

    void SetUp() override {
        // mkdtemp writes the unique name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/velmora-devices-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
        // The devices live one level below dir, which lets a test put unrelated files such as
        // mine.ini beside them.
        devices = std::make_unique<DeviceFolder>((dir / "DEVICES").string());
        ASSERT_TRUE(EnsureShippedDevices(*devices));
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> Titles() const { return devices->SlotTitles(); }
};

TEST_F(DeviceFolderTest, TheShippedDevicesNameTheirPrograms) {
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Generic", "General MIDI"}));
    // Programs are numbered from 1 here: 1 is the first General MIDI program and 128 the last.
    EXPECT_EQ(devices->ProgramName(kGeneralMidiDevice, 1), "Acoustic Grand Piano");
    EXPECT_EQ(devices->ProgramName(kGeneralMidiDevice, 128), "Gunshot");
    EXPECT_EQ(devices->Abbreviation(kGeneralMidiDevice), "GM");
    EXPECT_EQ(devices->ProgramName(kGenericDevice, 7), "Harpsichord");
    // A list damaged in another run gets its two fixed devices back.
    ProfileFile list;
    // This list has a wrong title in slot 0 and no slot 1 at all, so the repair has to correct one
    // entry and add the other.
    list.Set("DEVICES", "0", "Mine");
    ASSERT_EQ(list.Write(devices->ListPath()), FileError::None);
    EXPECT_TRUE(EnsureShippedDevices(*devices));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Generic", "General MIDI"}));
}

TEST_F(DeviceFolderTest, DeletingSlotThreeOfFiveLeavesItForTheNextAdd) {
    // The three new devices take slots 2, 3 and 4.
    for (const char* title : {"Two", "Three", "Four"}) ASSERT_TRUE(devices->Add(title, "X").Ok());
    ASSERT_TRUE(devices->Delete(3).Ok());
    // Slot 3 is marked as unused instead of being closed up. Tracks refer to devices by slot
    // number, so Four has to stay at 4.
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"Generic", "General MIDI", "Two", "NOT_IN_USE", "Four"}));
    EXPECT_FALSE(fs::exists(devices->DevicePath(3)));
    // An unused slot leads to the next one in use, here 4. Slot 7 lies beyond the list and leads
    // to General MIDI.
    EXPECT_EQ(devices->ValidDevice(3), 4);
    EXPECT_EQ(devices->ValidDevice(7), kGeneralMidiDevice);
    EXPECT_EQ(devices->UsedSlots(), (std::vector<int>{0, 1, 2, 4}));
    const DeviceOutcome added = devices->Add("Again", "AG");
    // The free slot is filled before the list grows; otherwise this would be 5.
    EXPECT_EQ(added.Slot, 3);
    EXPECT_EQ(devices->Title(3), "Again");
    EXPECT_EQ(devices->Abbreviation(3), "AG");
    EXPECT_EQ(devices->ProgramName(3, 9), "Celesta") << "a new device starts as a copy of Generic";
}

TEST_F(DeviceFolderTest, TheFixedDevicesRefuseRenameDeleteAndNameEdits) {
    struct Case {
        DeviceOutcome outcome;
        int text;
    };
    // The four operations run while this array is being built, so all of them have been tried
    // before the first outcome is compared.
    const Case cases[] = {
        {devices->Rename(0, "X", "X"), kTextCannotRenameGeneric},
        {devices->Rename(1, "X", "X"), kTextCannotRenameGeneralMidi},
        {devices->Delete(0), kTextCannotDeleteGeneric},
        {devices->Delete(1), kTextCannotDeleteGeneralMidi},
    };
    for (const Case& c : cases) EXPECT_EQ(c.outcome.Text, c.text);
    // Comparing the whole file shows that the refused edit changed nothing else in it either.
    const std::string before = ProfileFile::Read(devices->DevicePath(1)).Text();
    EXPECT_FALSE(devices->SetProgramName(1, 1, "Not a piano"));
    EXPECT_EQ(ProfileFile::Read(devices->DevicePath(1)).Text(), before);
    EXPECT_EQ(Titles().size(), 2u);
}

TEST_F(DeviceFolderTest, RenameCloneAndProgramNamesOfAUserDevice) {
    // Names are stored as lines of a profile file, where a line break would let the rest of the
    // title start a section of its own. The break is dropped and the brackets stay. The
    // abbreviation is cut to six characters, MYGM-L.
    ASSERT_TRUE(devices->Clone(1, "My GM\n[DEVICES]", "MYGM-LONG").Ok());
    EXPECT_EQ(devices->Title(2), "My GM[DEVICES]");
    EXPECT_EQ(devices->Abbreviation(2), "MYGM-L");
    EXPECT_EQ(devices->ProgramName(2, 1), "Acoustic Grand Piano");
    // Carriage return and line feed are both removed and no blank takes their place.
    EXPECT_TRUE(devices->SetProgramName(2, 1, "Warm\r\nPiano"));
    EXPECT_EQ(devices->ProgramName(2, 1), "WarmPiano");
    ASSERT_TRUE(devices->Rename(2, "Studio", "ST").Ok());
    EXPECT_EQ(Titles().back(), "Studio");
    // The title is kept twice, in the list and in the device's own file, and a rename has to
    // change both.
    EXPECT_EQ(ProfileFile::Read(devices->DevicePath(2)).Get("DEVICE", "TITLE"), "Studio");
}

TEST_F(DeviceFolderTest, LoadAndSaveCopyWholeFiles) {
    const fs::path outside = dir / "mine.ini";
    ASSERT_TRUE(devices->Save(1, outside.string()).Ok());
    const DeviceOutcome loaded = devices->Load(outside.string());
    ASSERT_TRUE(loaded.Ok());
    // Load takes the title from the file's contents, not from the file name mine.ini, and accepts
    // one that another slot already has.
    EXPECT_EQ(devices->Title(loaded.Slot), "General MIDI");
    EXPECT_EQ(devices->ProgramName(loaded.Slot, 41), "Violin");

    const DeviceOutcome missing = devices->Load((dir / "nothing.ini").string());
    EXPECT_EQ(missing.Text, kTextSourceFileError);
    // The outcome carries the path so that the error message can name the file.
    EXPECT_EQ(missing.Name, (dir / "nothing.ini").string());
    {
        // The inner block closes the stream, so the whole file is on disk before Load reads it.
        // The heading is well formed and puts the file 20 bytes over the limit, so size is the
        // only reason for refusal.
        std::ofstream huge(dir / "huge.ini", std::ios::binary);
        huge << "[DEVICE]\nTITLE=Huge\n" << std::string(kProfileFileLimit, 'x');
    }
    EXPECT_FALSE(devices->Load((dir / "huge.ini").string()).Ok());
    EXPECT_EQ(Titles().size(), 3u) << "nothing was listed for the failed loads";
}

TEST_F(DeviceFolderTest, AFailedCopyListsNoDevice) {
    // A folder where the new slot's file would go: the copy cannot be renamed into place.
    fs::create_directories(devices->DevicePath(2) + "/x");
    const DeviceOutcome added = devices->Add("New", "N");
    EXPECT_FALSE(added.Ok());
    // A third title would be a listed slot that has no device file behind it.
    EXPECT_EQ(Titles().size(), 2u);
}

TEST_F(DeviceFolderTest, ProgramNameTextFallsBackWithoutChangingTheTrack) {
    ASSERT_TRUE(devices->Add("Three", "TH").Ok());
    ASSERT_TRUE(devices->SetProgramName(2, 5, "Pad"));
    TrackRecord track{};
    track.Device = 2;
    track.Program = 5;
    // The flag puts the device's abbreviation and a hyphen before the name. Program 0 means that
    // the track has no program, and it gives an empty text even with the flag set.
    EXPECT_EQ(ProgramNameText(track, *devices, true), "TH-Pad");
    EXPECT_EQ(ProgramNameText(track, *devices, false), "Pad");
    track.Program = 0;
    EXPECT_EQ(ProgramNameText(track, *devices, true), "");
    track.Program = 5;
    ASSERT_TRUE(devices->SetProgramName(2, 5, ""));
    EXPECT_EQ(ProgramNameText(track, *devices, false), "") << "an empty name stays empty";
    fs::remove(devices->DevicePath(2));
    // Without a readable device file the name comes from General MIDI, where program 5 is Electric
    // Piano 1. An empty name in a readable file is an answer and does not lead there.
    EXPECT_EQ(ProgramNameText(track, *devices, false), "Electric Piano 1");
    track.Device = 9;  // a slot beyond the list
    // The prefix comes from the device that supplied the name, so it is GM here.
    EXPECT_EQ(ProgramNameText(track, *devices, true), "GM-Electric Piano 1");
    EXPECT_EQ(track.Device, 9);
}

TEST_F(DeviceFolderTest, ControllersAreNamedByTheTracksDevice) {
    TrackRecord track{};
    track.Device = kGeneralMidiDevice;
    // The caption always has the number and adds the name if there is one. The label is the name
    // alone, with the numbered form in its place when there is none.
    EXPECT_EQ(ControllerCaption(track, *devices, 7), "Controller #7 - Volume");
    EXPECT_EQ(ControllerCaption(track, *devices, 3), "Controller #3") << "no defined use";
    EXPECT_EQ(ControllerLabel(track, *devices, 64), "Sustain Pedal");
    EXPECT_EQ(ControllerLabel(track, *devices, 3), "Controller #3");
    EXPECT_EQ(devices->ControllerName(kGenericDevice, 10), "Pan");
    // Controllers run from 0 to 127; numbers outside give no value instead of an empty name.
    EXPECT_EQ(devices->ControllerName(kGenericDevice, 128), std::nullopt);
    EXPECT_EQ(devices->ControllerName(kGenericDevice, -1), std::nullopt);

    // A device of the user's names its own controllers in its CONTROLLERS section; an empty name
    // or a device file without the section names none.
    ASSERT_TRUE(devices->Add("Synth", "SY").Ok());
    // Reads the file first and writes it back with the additions, so the title and program names
    // copied from Generic are kept.
    ProfileFile file = ProfileFile::Read(devices->DevicePath(2));
    file.Set("CONTROLLERS", "16", "Filter Cutoff");
    file.Set("CONTROLLERS", "7", "");
    ASSERT_EQ(file.Write(devices->DevicePath(2)), FileError::None);
    track.Device = 2;
    EXPECT_EQ(ControllerCaption(track, *devices, 16), "Controller #16 - Filter Cutoff");
    // General MIDI calls controller 7 Volume, but an empty name is not filled in from there.
    EXPECT_EQ(ControllerCaption(track, *devices, 7), "Controller #7");
    fs::remove(devices->DevicePath(2));
    EXPECT_EQ(ControllerCaption(track, *devices, 16), "Controller #16") << "unreadable device";
}

TEST_F(DeviceFolderTest, ShippedDevicesOfAnEarlierRunGetControllerNames) {
    ProfileFile old = ProfileFile::Read(devices->DevicePath(kGeneralMidiDevice));
    // Builds a device file with a title and one program name but no CONTROLLERS section, as an
    // earlier run would have left it.
    ProfileFile bare;
    bare.Set("DEVICE", "TITLE", "General MIDI");
    bare.Set("DEVICE", "1", *old.Get("DEVICE", "1"));
    ASSERT_EQ(bare.Write(devices->DevicePath(kGeneralMidiDevice)), FileError::None);
    // Makes sure the names are really gone; without this the check after the repair would prove
    // nothing.
    EXPECT_EQ(devices->ControllerName(kGeneralMidiDevice, 7), std::nullopt);
    ASSERT_TRUE(EnsureShippedDevices(*devices));
    EXPECT_EQ(devices->ControllerName(kGeneralMidiDevice, 7), "Volume");
    EXPECT_EQ(devices->ProgramName(kGeneralMidiDevice, 1), "Acoustic Grand Piano") << "kept";
}

}  // namespace
}  // namespace velmora
