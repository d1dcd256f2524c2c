// The enabling rules of the menu bar and the command table's dispatch.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "commands/CommandTable.h"
#include "commands/MenuEnabling.h"
#include "files/OpenSongsFixture.h"
#include "resources/CommandIds.h"
#include "resources/Menus.h"
#include "resources/StringTable.h"
#include "resources/WindowKinds.h"

namespace velmora::test {
namespace {

// An item that EnableMenus did not enter counts as enabled. A greyed item must therefore have an
// entry that says so.
bool Enabled(const MenuStates& s, int id) {
    auto it = s.find(id);
    return it == s.end() || it->second.Enabled;
}

TEST(MenuEnablingTest, ItemsFollowTheProgramsState) {
    struct Case {
        const char* what;
        int dropDown;
        MenuContext context;
        std::vector<int> enabled;
        std::vector<int> greyed;
    };
    // The song contexts build on one another, each adding one flag: recording is also playing, has
    // a file and is modified. A difference between two neighbouring rows then comes from that one
    // flag.
    MenuContext newSong;
    newSong.SongModified = true;  // edited, never saved
    MenuContext saved = newSong;
    saved.SongHasFile = true;
    MenuContext playing = saved;
    playing.Playing = true;
    MenuContext recording = playing;
    recording.Recording = true;
    MenuContext selection;
    selection.ActiveKind = kEventEditor;
    selection.SongHasMeasures = true;
    selection.SelectionExists = true;
    selection.SelectionKind = kEventEditor;
    // Tracks count from 0, so 0 to 63 reaches the last one. That matters to Cut while the song
    // plays.
    selection.SelectionFirstTrack = 0;
    selection.SelectionLastTrack = 63;
    selection.ClipboardHasData = true;
    selection.ClipboardKind = kEventEditor;
    MenuContext selectionPlaying = selection;
    selectionPlaying.Playing = true;
    MenuContext selectionPlayingInner = selectionPlaying;
    // Ends one track short of the last. That alone gives Cut back during playback, while a
    // selection up to track 63 has it greyed.
    selectionPlayingInner.SelectionLastTrack = 62;
    // The clipboard still holds event editor data here, so the kind of the selection is what greys
    // Paste and Mix Data; Cut does not depend on it.
    MenuContext trackSelection = selection;
    trackSelection.SelectionKind = kTrackEditor;
    MenuContext noSelection = selection;
    // With nothing selected, Paste and Mix Data depend on whether the clipboard's kind suits
    // SelectionKind, so that kind stays set although no selection exists.
    noSelection.SelectionExists = false;
    noSelection.SelectionKind = kPianoRoll;
    noSelection.ClipboardKind = kTrackEditor;  // track data pastes into the piano roll
    MenuContext noSelectionOther = noSelection;
    noSelectionOther.ClipboardKind = kEventEditor;
    MenuContext markers;
    markers.ActiveKind = kMarkersWindow;
    markers.SelectionExists = true;
    // Markers chosen in the Markers window: an editor then offers Fit Time on their range.
    MenuContext markerRange = selection;
    markerRange.SelectionKind = kGraphWindow;
    markerRange.SelectionFromMarkers = true;
    markerRange.Recording = false;
    // Zoom runs against the command names: 1 is as far in as it goes, so only Zoom Out is left,
    // and 24 is as far out.
    MenuContext zoomIn;
    zoomIn.ActiveKind = kPianoRoll;
    zoomIn.Zoom = 1;
    MenuContext zoomOut = zoomIn;
    zoomOut.Zoom = 24;
    MenuContext notepad;
    notepad.ActiveKind = kNotepadWindow;
    // Lies between both limits, so it must be the kind of window that greys the two zoom commands.
    notepad.Zoom = 8;

    const Case cases[] = {
        {"new song",
         kFileMenu,
         newSong,
         {kCmdNew, kCmdOpen, kCmdClose, kCmdCloseAll, kCmdSaveAs, kCmdExportMusicXml, kCmdExit},
         {kCmdSave, kCmdRevert}},
        {"saved song", kFileMenu, saved, {kCmdSave, kCmdRevert, kCmdSaveAs}, {}},
        {"playing",
         kFileMenu,
         playing,
         {kCmdExit, kCmdExportMusicXml},
         {kCmdNew, kCmdOpen, kCmdClose, kCmdCloseAll, kCmdSave, kCmdSaveAs, kCmdRevert,
          kCmdPreferences}},
        {"recording",
         kFileMenu,
         recording,
         {},
         {kCmdNew, kCmdOpen, kCmdClose, kCmdCloseAll, kCmdSave, kCmdSaveAs, kCmdExportMusicXml,
          kCmdRevert, kCmdExit}},
        {"playing goodies",
         kGoodiesMenu,
         playing,
         {kCmdMemory, kCmdKeyboard},
         {kCmdSysex, kCmdMidiSetup, kCmdRecordFilter}},
        {"recording change", kChangeMenu, recording, {}, {kCmdChangeConductor, kCmdFitTime}},
        {"selection edit",
         kEditMenu,
         selection,
         {kCmdCut, kCmdCopy, kCmdPaste, kCmdClear, kCmdMixData, kCmdInsertMeasure,
          kCmdDeleteMeasure, kCmdSelectAll},
         {}},
        {"selection change",
         kChangeMenu,
         selection,
         {kCmdChangeChannel, kCmdChangeDuration, kCmdChangeVelocity, kCmdChangeContinuous,
          kCmdChangeConductor, kCmdStripData, kCmdTranspose, kCmdHumanize, kCmdQuantize,
          kCmdFitTime, kCmdChangePitchBend, kCmdThinContinuous, kCmdScaleTime},
         {}},
        {"cut to the last track while playing",
         kEditMenu,
         selectionPlaying,
         {kCmdCopy, kCmdClear},
         {kCmdCut, kCmdInsertMeasure, kCmdDeleteMeasure}},
        {"cut inside while playing", kEditMenu, selectionPlayingInner, {kCmdCut}, {}},
        {"paste needs an event editor selection",
         kEditMenu,
         trackSelection,
         {kCmdCut},
         {kCmdPaste, kCmdMixData}},
        {"no selection, matching clipboard",
         kEditMenu,
         noSelection,
         {kCmdPaste, kCmdMixData},
         {kCmdCut, kCmdCopy, kCmdClear}},
        {"no selection, other clipboard",
         kEditMenu,
         noSelectionOther,
         {},
         {kCmdCut, kCmdCopy, kCmdPaste, kCmdClear, kCmdMixData}},
        {"no selection change",
         kChangeMenu,
         noSelection,
         {kCmdChangeConductor},
         {kCmdChangeChannel, kCmdChangeDuration, kCmdChangeVelocity, kCmdChangeContinuous,
          kCmdStripData, kCmdTranspose, kCmdHumanize, kCmdQuantize, kCmdFitTime,
          kCmdChangePitchBend, kCmdThinContinuous, kCmdScaleTime}},
        {"markers", kChangeMenu, markers, {kCmdFitTime}, {}},
        {"marker range change", kChangeMenu, markerRange, {kCmdFitTime}, {}},
        {"zoom at 1", kLayoutMenu, zoomIn, {kCmdZoomOut}, {kCmdZoomIn}},
        {"zoom at 24", kLayoutMenu, zoomOut, {kCmdZoomIn}, {kCmdZoomOut}},
        {"zoom outside the graphic windows", kLayoutMenu, notepad, {}, {kCmdZoomIn, kCmdZoomOut}},
    };
    // Each case fills in a single drop-down and checks just the items its row lists. The map
    // starts empty every time, so no entry is left from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuStates states;
        EnableMenus(c.dropDown, false, c.context, states);
        for (int id : c.enabled) EXPECT_TRUE(Enabled(states, id)) << id;
        for (int id : c.greyed) EXPECT_FALSE(Enabled(states, id)) << id;
    }
}

// The text of a show or hide item names what choosing it would do: with the grid hidden it reads
// Show, while markers and device names, shown by default, read Hide. Both calls write into one
// map, so the entries of several drop-downs gather there.
TEST(MenuEnablingTest, TextsAndChecksFollowTheSettings) {
    MenuContext c;
    c.SongTitle = "song.vsg";
    c.GridShown = false;
    c.FollowPlayback = true;
    c.PlayMci = true;
    MenuStates states;
    EnableMenus(kFileMenu, false, c, states);
    EnableMenus(kLayoutMenu, false, c, states);
    EXPECT_EQ(states[kCmdClose].Text, "&Close song.vsg");
    EXPECT_EQ(states[kCmdHideGrid].Text, "Show &Grid");
    EXPECT_EQ(states[kCmdHideMarkers].Text, "Hide &Markers");
    EXPECT_EQ(states[kCmdHideDevices].Text, "Hide &Device Names");
    EXPECT_TRUE(states[kCmdFollowPlayback].Checked);
    EXPECT_FALSE(states[kCmdMultiTrackRecord].Checked);
    EXPECT_TRUE(states[kCmdPlayMci].Checked);
    EXPECT_FALSE(states[kCmdMciCloseAllOnStop].Checked);
    c.PlayListOpen = true;
    EnableMenus(kSongsMenu, false, c, states);
    EXPECT_TRUE(states[kCmdSongPlayList].Checked);
    // The system menu is left alone.
    MenuStates untouched;
    // The second argument marks the system menu. The same context that filled states above must
    // then add no entry.
    EnableMenus(kFileMenu, true, c, untouched);
    EXPECT_TRUE(untouched.empty());
}

TEST(MenusTest, EveryCommandOnceWithItsAccelerators) {
    std::set<int> ids;
    for (const MenuDropDown& d : MainMenu()) {
        for (const MenuEntry& e : d.Entries) {
            if (e.Id == kMenuSeparator) continue;
            // insert reports false for an id already in the set, so a command listed twice fails
            // here, be it in one drop-down or in two.
            EXPECT_TRUE(ids.insert(e.Id).second) << e.Id;
            if (e.Id != kCmdKeySignature) {
                EXPECT_NE(e.Text.find('&'), std::string_view::npos) << e.Id;  // a mnemonic
            }
        }
    }
    // One term for each drop-down in menu order, 73 in all. Separators were skipped above and do
    // not count.
    EXPECT_EQ(ids.size(), 13u + 11u + 14u + 11u + 3u + 9u + 12u);
    // A key must not lead to a command that is missing from the menu it belongs to.
    for (const Accelerator& a : MainAccelerators()) EXPECT_TRUE(ids.count(a.Command)) << a.Command;
    for (const Accelerator& a : NotepadAccelerators()) EXPECT_TRUE(IsNotepadMenuCommand(a.Command));
    EXPECT_EQ(DropDownOfCommand(kCmdNew), kFileMenu);
    EXPECT_EQ(DropDownOfCommand(kCmdRecordFilter), kGoodiesMenu);
    // 117 falls among the File menu's numbers, between 116 and 119, but is no entry. The drop-down
    // must come from the entries and not from a range of numbers.
    EXPECT_EQ(DropDownOfCommand(117), -1);
    // Counts keys and not commands: six commands have two keys each, so the 33 keys reach 27
    // commands.
    EXPECT_EQ(MainAccelerators().size(), 33u);
}

// The numbers are what the menus, accelerators and enabling rules meet on; the names stand for
// them everywhere else, so a name that slipped to another number shows here.
TEST(MenusTest, CommandsKeepTheirNumbers) {
    // One row for each drop-down, in the order shown on screen and not by number: 124 stands
    // between 115 and 116. Moving an item fails the test just as renumbering it does.
    const std::vector<std::vector<int>> numbers = {
        {110, 111, 112, 113, 114, 115, 124, 116, 119, 120, 121, 122, 123},
        {210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220},
        {310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 322, 323},
        {411, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422},
        {450, 451, 452},
        {510, 511, 512, 514, 515, 516, 517, 519, 520},
        {610, 611, 612, 613, 614, 615, 616, 617, 618, 619, 620, 622},
    };
    // Must stop the test on a mismatch, because the loop below indexes MainMenu by the rows of
    // this table.
    ASSERT_EQ(MainMenu().size(), numbers.size());
    for (std::size_t d = 0; d < numbers.size(); ++d) {
        std::vector<int> ids;
        for (const MenuEntry& e : MainMenu()[d].Entries)
            if (e.Id != kMenuSeparator) ids.push_back(e.Id);
        EXPECT_EQ(ids, numbers[d]) << MainMenu()[d].Title;
    }
    std::vector<int> notepad;
    // Separators are not skipped here, so the comparison also fails if one is put into a notepad
    // menu.
    for (const MenuDropDown& d : NotepadMenu())
        for (const MenuEntry& e : d.Entries) notepad.push_back(e.Id);
    EXPECT_EQ(notepad, (std::vector<int>{701, 702, 703, 704, 705, 706, 707}));
    std::vector<int> accelerated;
    for (const Accelerator& a : MainAccelerators()) accelerated.push_back(a.Command);
    // The order of the accelerator table counts too, and a command with two keys stands twice in a
    // row.
    EXPECT_EQ(accelerated,
              (std::vector<int>{110, 111, 114, 122, 210, 210, 211, 211, 212, 212, 213,
                                213, 215, 216, 217, 218, 617, 622, 411, 422, 413, 421,
                                414, 415, 416, 417, 418, 419, 420, 516, 516, 517, 517}));
}

class CommandTableTest : public OpenSongsTest {
protected:
    // The routines capture a local variable of the test by reference, so they must be gone before
    // another test dispatches a command.
    void TearDown() override {
        ClearCommandRoutines();
        OpenSongsTest::TearDown();
    }
};

TEST_F(CommandTableTest, CommandsAreCheckedBeforeTheyRun) {
    std::vector<int> ran;
    // The second member of a routine tells whether the command is available. Left empty it holds
    // nothing back, so New runs; the one for Save returns false, so Save is refused.
    SetCommandRoutine(kCmdNew, {[&](int id) { ran.push_back(id); }, {}});
    SetCommandRoutine(kCmdSave, {[&](int id) { ran.push_back(id); }, [] { return false; }});
    SetCommandRoutine(117, {[&](int id) { ran.push_back(id); }, {}});  // no command: not taken
    ASSERT_TRUE(NewSong());                                            // songs 7000 and 7001
    struct Case {
        int command;
        DispatchResult result;
        int current;  // the current song afterwards
    };
    // The rows run in order on the same songs, so each current value rests on the rows before it.
    // From 7000 on, an id is 7000 plus the song's index: 7001 picks song 1, and 7002 is unknown
    // with two songs open. Open is a command without a routine and so unavailable, while 117 is no
    // command and stays unknown even though a routine was offered for it.
    const Case cases[] = {
        {kCmdNew, DispatchResult::Done, 1},
        {kCmdSave, DispatchResult::Unavailable, 1},
        {kCmdOpen, DispatchResult::Unavailable, 1},
        {117, DispatchResult::Unknown, 1},
        {412, DispatchResult::Unknown, 1},
        {6999, DispatchResult::Unknown, 1},
        {7000, DispatchResult::Done, 0},
        {7002, DispatchResult::Unknown, 0},
        {-5, DispatchResult::Unknown, 0},
        {7001, DispatchResult::Done, 1},
        {65535, DispatchResult::Unknown, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(DispatchCommand(c.command), c.result);
        EXPECT_EQ(OpenSongs().Current, c.current);
    }
    // Also shows that the routines given for Save and 117 were not called.
    EXPECT_EQ(ran, std::vector<int>{kCmdNew});
    EXPECT_TRUE(questions.messages.empty());

    // A song item while the transport plays: the song stays, and the user is told to stop first.
    GetTransportState().Mode.store(kModePlaying);
    // Done here means that the command was handled, if only by the message, and not that the song
    // changed.
    EXPECT_EQ(DispatchCommand(7000), DispatchResult::Done);
    // Set back at once, as the transport state is shared and would otherwise still read as playing
    // in later tests.
    GetTransportState().Mode.store(kModeStopped);
    EXPECT_EQ(OpenSongs().Current, 1);
    EXPECT_EQ(questions.messages, std::vector<std::string>{std::string(LoadText(2800))});
}

}  // namespace
}  // namespace velmora::test
