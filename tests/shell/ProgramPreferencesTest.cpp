// The running program's settings that the preferences keep outside the windows: what one run
// writes, the next one starts with.
#include <gtest/gtest.h>

#include <string>

#include "QuietTransport.h"
#include "editors/EditorZoom.h"
#include "files/PreferencesFile.h"
#include "media/MciPlayback.h"
#include "media/MciStatusLog.h"
#include "shell/GraphChoice.h"
#include "shell/ProgramPreferences.h"
#include "shell/Windows.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

TEST(ProgramPreferences, ZoomGraphKindTransportSwitchesAndThruChannelComeBack) {
    TransportParts first;
    // Registering a transport also sets its switches from the preferences, and CapturePreferences
    // later reads them from the registered one.
    KeepTransportSwitches(&first.transport);
    EXPECT_TRUE(first.transport.AutoReturn()) << "the default is on";
    EXPECT_FALSE(first.transport.KeyStart());
    EXPECT_EQ(EditorZoom().Zoom, 4) << "nothing read yet";

    // The user's run: a coarser zoom, the tempo map, key start and count in, no auto-return,
    // thru on channel 5.
    EditorZoom().Zoom = 24;
    ChooseGraphKind(6);
    // Each command flips its switch: key start goes from off to on, auto-return from on to off.
    first.transport.TransportCommand(kTransportKeyStart);
    first.transport.TransportCommand(kTransportCountIn);
    first.transport.TransportCommand(kTransportAutoReturn);
    TransportState& state = GetTransportState();
    state.ThruMask.store(0xF0);
    state.ThruChannel.store(4);
    PreferencesImage image = DefaultPreferences();
    CapturePreferences(image);
    const std::string path = ::testing::TempDir() + "/ProgramPreferences.VLM";
    ASSERT_TRUE(WritePreferences(path, image));

    // The next run.
    KeepTransportSwitches(nullptr);
    EditorZoom().Zoom = 4;
    ChooseGraphKind(0);
    state.ThruMask.store(0xFF);
    state.ThruChannel.store(0);
    ASSERT_EQ(LoadProgramPreferences(path), 0);
    EXPECT_EQ(EditorZoom().Zoom, 24);
    EXPECT_EQ(ShownGraphKind(), 6);
    EXPECT_EQ(state.ThruMask.load(), 0xF0);
    EXPECT_EQ(state.ThruChannel.load(), 4);
    TransportParts second;
    // The file was loaded while no transport was registered; the switches reach this one when it
    // registers.
    KeepTransportSwitches(&second.transport);
    EXPECT_TRUE(second.transport.KeyStart());
    EXPECT_TRUE(second.transport.CountIn());
    EXPECT_FALSE(second.transport.AutoReturn());

    // Following an outside clock, key start does not come back on.
    KeepTransportSwitches(nullptr);
    TransportParts external;
    // The sync source must be set before registering, since that is when key start is decided. The
    // loaded preferences still have it on.
    external.setup.SyncSource = kSyncMidiClock;
    KeepTransportSwitches(&external.transport);
    EXPECT_FALSE(external.transport.KeyStart());

    // Unregistered before the local transports go out of scope, so no pointer to them is left
    // behind.
    KeepTransportSwitches(nullptr);
    ProgramPreferences() = DefaultPreferences();
    ApplyPreferences(ProgramPreferences());
    EXPECT_EQ(EditorZoom().Zoom, 12) << "the default zoom";
    // The defaults give zoom 12, but a fresh program has 4, which this test expects at its start;
    // putting it back lets the test run again in the same process.
    EditorZoom().Zoom = 4;
}

TEST(ProgramPreferences, TheMciSettingsAndLogOptionsComeBack) {
    // A reference to the live options, so the checks below see what loading changed.
    MciLogOptions& log = TheMciStatusLog().Options;
    TheMciPlayback() = MciPlayback{false, false};
    // Errors differ from the other two, so a mix-up between them on writing or reading would show.
    log = MciLogOptions{false, true, false};
    PreferencesImage image = DefaultPreferences();
    CapturePreferences(image);
    const std::string path = ::testing::TempDir() + "/MciPreferences.VLM";
    ASSERT_TRUE(WritePreferences(path, image));
    // Both settings are reset before loading, so the checks don't merely see the values assigned
    // above.
    TheMciPlayback() = MciPlayback{};
    log = MciLogOptions{};
    ASSERT_EQ(LoadProgramPreferences(path), 0);
    EXPECT_FALSE(TheMciPlayback().PlayMci);
    EXPECT_FALSE(TheMciPlayback().CloseAllOnStop);
    EXPECT_FALSE(log.LogStrings);
    EXPECT_TRUE(log.LogErrors);
    EXPECT_FALSE(log.LogSuccesses);
    // Without a preferences file everything is on.
    ProgramPreferences() = DefaultPreferences();
    ApplyPreferences(ProgramPreferences());
    EXPECT_TRUE(TheMciPlayback().PlayMci && TheMciPlayback().CloseAllOnStop);
    EXPECT_TRUE(log.LogStrings && log.LogErrors && log.LogSuccesses);
    // Applying the defaults changed the shared zoom too, so it is put back to its starting value
    // for other tests.
    EditorZoom().Zoom = 4;
}

}  // namespace
}  // namespace velmora
