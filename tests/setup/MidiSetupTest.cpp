// MIDI Setup without a window: what the dialog shows, OK's checks in their order, the drop-frame
// correction, and storing with ports that fail at the test or at the opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "resources/StringTable.h"
#include "setup/MidiSetup.h"
#include "setup/PortNames.h"
#include "song/Smpte.h"

namespace velmora {
namespace {

// Builds the five texts in the order hour, minute, second, frame, dropout. The default dropout "0"
// lies in the accepted 0 to 2, so a case that varies the time alone can fail on a time field
// alone.
MidiSetupTexts Start(const char* h, const char* m, const char* s, const char* f,
                     const char* dropout = "0") {
    return {h, m, s, f, dropout};
}

TEST(MidiSetup, TheDialogShowsTheStoredValuesAndNoneForDevicesBeyondTheLists) {
    SetupBlock setup;
    setup.PortADevice = 1;
    setup.PortBDevice = 7;  // beyond two outputs
    // Record and sync count against the inputs, not the outputs: the last argument below allows
    // one input, so device 0 is the highest that is still shown.
    setup.RecordDevice = 0;
    setup.SyncDevice = kNoDevice;
    setup.SyncSource = kSyncTimeCode;
    setup.SmpteFormat = kSmpte25;
    setup.SendSync = 3;
    // A stored 6 appears as "2" in the dialog's text, the highest value that the check of this
    // field lets through.
    setup.DropoutSeconds = 6;
    const MidiSetupChoice c = MidiSetupChoiceOf(setup, 3, 2, 1);
    EXPECT_EQ(c.Devices[kAssignPortA], 1);
    EXPECT_EQ(c.Devices[kAssignPortB], kNoDevice);
    EXPECT_EQ(c.Devices[kAssignRecord], 0);
    EXPECT_EQ(c.Devices[kAssignSync], kNoDevice);
    EXPECT_EQ(c.SyncSource, kSyncTimeCode);
    EXPECT_EQ(c.TimerResolution, 3);
    EXPECT_EQ(c.SmpteFormat, kSmpte25);
    EXPECT_EQ(c.SendSync, 3);
    const MidiSetupTexts t = MidiSetupTextsOf(setup, PackSmpte({1, 2, 3, 4}));
    EXPECT_EQ(t.Hour, "1");
    EXPECT_EQ(t.Frame, "4");
    EXPECT_EQ(t.Dropout, "2");
    // Row 0 of a device list is "None", so device n stands on row n + 1: device 1 gives row 2, and
    // RowDevice takes row 2 back to 1. The two functions must stay inverse to each other, or OK
    // would store a neighbour of the chosen device.
    EXPECT_EQ(DeviceRow(kNoDevice, 2), 0);
    EXPECT_EQ(DeviceRow(1, 2), 2);
    EXPECT_EQ(RowDevice(0), kNoDevice);
    EXPECT_EQ(RowDevice(2), 1);
}

TEST(MidiSetup, OkChecksTheFieldsInOrderWithTheirOwnLabels) {
    struct Case {
        int format;
        MidiSetupTexts texts;
        int failed;
        int label;
        int high;
    };
    // The second case has two bad fields, hour 24 and minute 99, and must report the hour: the
    // first failure in the order of checking wins. The frame limit follows the format, so 29 fails
    // at 25 frames per second with a limit of 24, and 24 fails at 24 frames with a limit of 23. A
    // text that is no number, "x", gets the same range message as a number out of range.
    const Case cases[] = {
        {kSmpte30, Start("0", "0", "0", "0", "3"), kSetupDropoutId, kTextDropoutLabel, 2},
        {kSmpte30, Start("24", "99", "0", "0"), kSetupHourId, kTextHourLabel, 23},
        {kSmpte30, Start("0", "60", "0", "0"), kSetupMinuteId, kTextMinuteLabel, 59},
        {kSmpte30, Start("0", "0", "x", "0"), kSetupSecondId, kTextSecondLabel, 59},
        {kSmpte25, Start("0", "0", "0", "29"), kSetupFrameId, kTextFrameLabel, 24},
        {kSmpte24, Start("0", "0", "0", "24"), kSetupFrameId, kTextFrameLabel, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failed);
        MidiSetupChoice choice;
        choice.SmpteFormat = c.format;
        MidiSetupValues out;
        const FieldCheck check = CheckMidiSetup(choice, c.texts, out);
        EXPECT_EQ(check.FailedId, c.failed);
        // The message is rebuilt from the field's own label, so a check that finds the right field
        // but names another one fails here.
        EXPECT_EQ(check.Message, RangeMessage(LoadText(c.label), 0, c.high));
    }
}

TEST(MidiSetup, DropFrameStartsSkipTheFramesThatDoNotExist) {
    struct Case {
        int format;
        MidiSetupTexts texts;
        SmpteTime stored;
    };
    // Drop-frame counting leaves out frames 0 and 1 at the start of each minute, except in minutes
    // divisible by ten. So 0:01:00:00 and 0:01:00:01 both move on to frame 2, while minute 10 and
    // second 1 keep frame 0. The last case shows that plain 30 frames leaves the same start alone.
    const Case cases[] = {
        {kSmpte30Drop, Start("0", "1", "0", "0"), {0, 1, 0, 2}},
        {kSmpte30Drop, Start("0", "1", "0", "1"), {0, 1, 0, 2}},
        {kSmpte30Drop, Start("0", "10", "0", "0"), {0, 10, 0, 0}},
        {kSmpte30Drop, Start("0", "1", "1", "0"), {0, 1, 1, 0}},
        {kSmpte30, Start("0", "1", "0", "0"), {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        MidiSetupChoice choice;
        choice.SmpteFormat = c.format;
        MidiSetupValues out;
        ASSERT_TRUE(CheckMidiSetup(choice, c.texts, out).Ok());
        EXPECT_EQ(UnpackSmpte(out.SmpteStart), c.stored);
        // Drop-frame skips numbers and not pictures, so both formats in the table count 30 frames
        // to the second.
        EXPECT_EQ(out.FramesPerSecond, 30);
    }
}

// Ports that refuse the devices named in `broken`, at the test or at the opening.
struct FakePorts : SetupPorts {
    // Both sets hold pairs of assignment and device. A pair in failOpen alone passes the test and
    // fails later, which is how a case reaches the opening stage; with both sets empty all ports
    // work.
    std::set<std::pair<int, int>> failTest, failOpen;
    std::vector<std::pair<int, int>> opened;
    bool Test(int a, int d) override { return !failTest.count({a, d}); }
    // The attempt is noted before its result is known, so `opened` lists failed openings too, in
    // the order they were tried.
    bool Open(int a, int d) override {
        opened.emplace_back(a, d);
        return !failOpen.count({a, d});
    }
};

// Makes the values as they stand after a passed check, ready for ApplyMidiSetup. The devices come
// in the order port A, port B, record, sync, and the start defaults to zero, the same as a song
// start of 0.
MidiSetupValues Values(std::array<int, 4> devices, int format = kSmpte30, SmpteTime start = {}) {
    MidiSetupValues v;
    v.Choice.Devices = devices;
    v.Choice.SmpteFormat = format;
    v.Choice.SyncSource = kSyncMidiClock;
    v.Choice.SendSync = 2;
    v.SmpteStart = PackSmpte(start);
    v.FramesPerSecond = format == kSmpte25 ? 25 : 30;
    v.DropoutSeconds = 5;
    return v;
}

TEST(MidiSetup, StoringKeepsTheNewValuesAndOpensEveryAssignment) {
    SetupBlock setup;
    FakePorts ports;
    std::uint32_t songStart = 0;
    const MidiSetupOutcome o = ApplyMidiSetup(Values({1, kNoDevice, 2, 0}, kSmpte25, {0, 0, 10, 0}),
                                              setup, ports, songStart);
    EXPECT_TRUE(o.Stored);
    EXPECT_TRUE(o.FailedPorts.empty());
    EXPECT_EQ(setup.PortADevice, 1);
    EXPECT_EQ(setup.PortBDevice, kNoDevice);  // "None" stores 255
    EXPECT_EQ(setup.RecordDevice, 2);
    EXPECT_EQ(setup.SyncDevice, 0);
    EXPECT_EQ(setup.SyncInCopy, 0);
    EXPECT_EQ(setup.SmpteFormat, kSmpte25);
    EXPECT_EQ(setup.FramesPerSecond, 25);
    EXPECT_EQ(setup.DropoutSeconds, 5);
    EXPECT_EQ(setup.SendSync, 2);
    // The start goes to two places, the song and the setup block, and both must hold the same
    // packed value. Ten seconds differs from the initial 0, hence SongStartChanged.
    EXPECT_EQ(songStart, PackSmpte({0, 0, 10, 0}));
    EXPECT_EQ(setup.SmpteStart, songStart);
    EXPECT_TRUE(o.SongStartChanged);
    EXPECT_TRUE(o.MarkersToRetime);
    EXPECT_TRUE(o.ResetBeat);
    // Only the changed assignments are opened: port B and the sync input stay as they were.
    EXPECT_EQ(ports.opened,
              (std::vector<std::pair<int, int>>{{kAssignPortA, 1}, {kAssignRecord, 2}}));
}

TEST(MidiSetup, AFailedTestStoresNothingAndNamesEachFailingAssignment) {
    SetupBlock setup;
    const SetupBlock before = setup;
    FakePorts ports;
    // Two of the four devices fail, with a good one between them. Both must be named, so testing
    // may not stop at the first failure.
    ports.failTest = {{kAssignPortB, 3}, {kAssignSync, 1}};
    std::uint32_t songStart = 0;
    const MidiSetupOutcome o =
        ApplyMidiSetup(Values({0, 3, 0, 1}, kSmpte24, {1, 0, 0, 0}), setup, ports, songStart);
    EXPECT_FALSE(o.Stored);
    EXPECT_EQ(o.FailedPorts, (std::vector<int>{kAssignPortB, kAssignSync}));
    // Comparing the bytes of the whole block also catches a change in a field that this test does
    // not name.
    EXPECT_EQ(std::memcmp(&setup, &before, sizeof setup), 0);  // not even the format
    EXPECT_EQ(songStart, 0u);
    EXPECT_TRUE(ports.opened.empty());
}

TEST(MidiSetup, EveryAssignmentThatWillNotOpenGetsItsOldDeviceBackAndTheStartStays) {
    SetupBlock setup;
    setup.PortADevice = 0;
    setup.RecordDevice = 0;
    FakePorts ports;
    // These devices pass the test and fail at the opening, by which time the new values are
    // stored. That is why Stored is true here although ports failed.
    ports.failOpen = {{kAssignPortA, 2}, {kAssignRecord, 1}};
    std::uint32_t songStart = 0;
    const MidiSetupOutcome o = ApplyMidiSetup(
        Values({2, kNoDevice, 1, kNoDevice}, kSmpte30, {0, 2, 0, 0}), setup, ports, songStart);
    EXPECT_TRUE(o.Stored);
    EXPECT_EQ(o.FailedPorts, (std::vector<int>{kAssignPortA, kAssignRecord}));
    // Only the device of a failed assignment goes back, here from 2 to 0. The new start of two
    // minutes is kept, so a failed opening does not undo the rest of the dialog.
    EXPECT_EQ(setup.PortADevice, 0);
    EXPECT_EQ(setup.RecordDevice, 0);
    EXPECT_EQ(songStart, PackSmpte({0, 2, 0, 0}));
    // Each failed one was opened again on its old device.
    EXPECT_NE(
        std::find(ports.opened.begin(), ports.opened.end(), std::pair<int, int>{kAssignPortA, 0}),
        ports.opened.end());
    EXPECT_NE(
        std::find(ports.opened.begin(), ports.opened.end(), std::pair<int, int>{kAssignRecord, 0}),
        ports.opened.end());
}

TEST(MidiSetup, OnlyAChangedFormatStillRetimesTheMarkers) {
    SetupBlock setup;
    FakePorts ports;
    std::uint32_t songStart = 0;
    // The start stays at zero, equal to songStart, so the format is what makes the markers need
    // new times.
    MidiSetupValues v = Values({0, kNoDevice, 0, 0}, kSmpte24);
    // Replaces the MIDI clock that Values sets. With internal sync the outcome does not ask for
    // ResetBeat, as it does in the storing test above.
    v.Choice.SyncSource = kSyncInternal;
    const MidiSetupOutcome o = ApplyMidiSetup(v, setup, ports, songStart);
    EXPECT_FALSE(o.SongStartChanged);
    EXPECT_TRUE(o.MarkersToRetime);
    EXPECT_FALSE(o.ResetBeat);
    // The first call has already put the format into the block, so the same values now differ in
    // nothing and the markers are left alone.
    const MidiSetupOutcome again = ApplyMidiSetup(v, setup, ports, songStart);
    EXPECT_FALSE(again.MarkersToRetime);
}

TEST(PortNames, KeptNamesFindTheirDevicesWhereverTheyNowStand) {
    const std::vector<std::string> outputs = {"Velmora Synth", "Keys Out", "Module"};
    const std::vector<std::string> inputs = {"Through", "Keys In"};
    // The first two entries index the outputs and the last two the inputs: 2 is "Module", input 1
    // is "Keys In", input 0 is "Through". An assignment without a device keeps an empty name.
    const SetupPortNames kept = PortNamesOf({2, kNoDevice, 1, 0}, outputs, inputs);
    EXPECT_EQ(kept, (SetupPortNames{"Module", "", "Keys In", "Through"}));
    // Next session: the module and the keyboard came up in another order, "Through" is gone.
    const std::vector<std::string> outputsLater = {"Velmora Synth", "Module", "Keys Out"};
    const std::vector<std::string> inputsLater = {"Keys In"};
    // The name counts before the old index. "Module" moved from 2 to 1 and "Keys In" from 1 to 0.
    // "Through" is gone and becomes none, although its old index 0 still exists and now belongs to
    // another device.
    EXPECT_EQ(DevicesOfPortNames({2, kNoDevice, 1, 0}, kept, outputsLater, inputsLater),
              (std::array<int, 4>{1, kNoDevice, 0, kNoDevice}));
    // Port A's device gone: the synthesizer plays.
    EXPECT_EQ(DevicesOfPortNames({2, 0, 0, 0}, {"Gone", "", "", ""}, outputsLater, {})[0], 0);
    // No names kept: stored indices that lie in the lists stay, others are none.
    EXPECT_EQ(DevicesOfPortNames({1, 5, 0, 0}, {}, outputsLater, {}),
              (std::array<int, 4>{1, kNoDevice, kNoDevice, kNoDevice}));
}

TEST(PortNames, TheFileKeepsTheNames) {
    const std::string path = ::testing::TempDir() + "/PORTS.INI";
    // Empty names and names with spaces and digits must come back unchanged, since
    // DevicesOfPortNames looks for them by their text.
    const SetupPortNames names{"Velmora Synth", "", "USB Keyboard MIDI 1", ""};
    ASSERT_TRUE(WritePortNames(path, names));
    SetupPortNames read;
    ASSERT_TRUE(ReadPortNames(path, read));
    EXPECT_EQ(read, names);
    EXPECT_FALSE(ReadPortNames(path + ".missing", read));
}

}  // namespace
}  // namespace velmora
