// The enabling rules of the menu bar and the command table's dispatch.
#include <gtest/gtest.h>

#include <set>

#include "commands/CommandTable.h"
#include "commands/MenuEnabling.h"
#include "files/OpenSongsFixture.h"
#include "resources/Menus.h"
#include "resources/StringTable.h"

namespace velmora::test {
namespace {

constexpr int kTrackEditorKind = 1;
constexpr int kEventEditorKind = 2;
constexpr int kPianoRollKind = 3;
constexpr int kMarkersKind = 7;
constexpr int kNotepadKind = 9;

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
    MenuContext newSong;
    newSong.SongModified = true;  // edited, never saved
    MenuContext saved = newSong;
    saved.SongHasFile = true;
    MenuContext playing = saved;
    playing.Playing = true;
    MenuContext recording = playing;
    recording.Recording = true;
    MenuContext selection;
    selection.ActiveKind = kEventEditorKind;
    selection.SongHasMeasures = true;
    selection.SelectionExists = true;
    selection.SelectionKind = kEventEditorKind;
    selection.SelectionFirstTrack = 0;
    selection.SelectionLastTrack = 63;
    selection.ClipboardHasData = true;
    selection.ClipboardKind = kEventEditorKind;
    MenuContext selectionPlaying = selection;
    selectionPlaying.Playing = true;
    MenuContext selectionPlayingInner = selectionPlaying;
    selectionPlayingInner.SelectionLastTrack = 62;
    MenuContext trackSelection = selection;
    trackSelection.SelectionKind = kTrackEditorKind;
    MenuContext noSelection = selection;
    noSelection.SelectionExists = false;
    noSelection.SelectionKind = kPianoRollKind;
    noSelection.ClipboardKind = kTrackEditorKind;  // track data pastes into the piano roll
    MenuContext noSelectionOther = noSelection;
    noSelectionOther.ClipboardKind = kEventEditorKind;
    MenuContext markers;
    markers.ActiveKind = kMarkersKind;
    markers.SelectionExists = true;
    MenuContext zoomIn;
    zoomIn.ActiveKind = kPianoRollKind;
    zoomIn.Zoom = 1;
    MenuContext zoomOut = zoomIn;
    zoomOut.Zoom = 24;
    MenuContext notepad;
    notepad.ActiveKind = kNotepadKind;
    notepad.Zoom = 8;

    const Case cases[] = {
        {"new song", kFileMenu, newSong, {110, 111, 112, 113, 115, 122}, {114, 116}},
        {"saved song", kFileMenu, saved, {114, 116, 115}, {}},
        {"playing", kFileMenu, playing, {122}, {110, 111, 112, 113, 114, 115, 116, 119}},
        {"recording", kFileMenu, recording, {}, {110, 111, 112, 113, 114, 115, 116, 122}},
        {"playing goodies", kGoodiesMenu, playing, {610, 617}, {616, 618, 622}},
        {"recording change", kChangeMenu, recording, {}, {314, 319}},
        {"selection edit", kEditMenu, selection, {211, 212, 213, 214, 215, 216, 217, 218}, {}},
        {"selection change",
         kChangeMenu,
         selection,
         {310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 322},
         {}},
        {"cut to the last track while playing",
         kEditMenu,
         selectionPlaying,
         {212, 214},
         {211, 216, 217}},
        {"cut inside while playing", kEditMenu, selectionPlayingInner, {211}, {}},
        {"paste needs an event editor selection", kEditMenu, trackSelection, {211}, {213, 215}},
        {"no selection, matching clipboard", kEditMenu, noSelection, {213, 215}, {211, 212, 214}},
        {"no selection, other clipboard",
         kEditMenu,
         noSelectionOther,
         {},
         {211, 212, 213, 214, 215}},
        {"no selection change",
         kChangeMenu,
         noSelection,
         {314},
         {310, 311, 312, 313, 315, 316, 317, 318, 319, 320, 321, 322}},
        {"markers", kChangeMenu, markers, {319}, {}},
        {"zoom at 1", kLayoutMenu, zoomIn, {517}, {516}},
        {"zoom at 24", kLayoutMenu, zoomOut, {516}, {517}},
        {"zoom outside the graphic windows", kLayoutMenu, notepad, {}, {516, 517}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuStates states;
        EnableMenus(c.dropDown, false, c.context, states);
        for (int id : c.enabled) EXPECT_TRUE(Enabled(states, id)) << id;
        for (int id : c.greyed) EXPECT_FALSE(Enabled(states, id)) << id;
    }
}

TEST(MenuEnablingTest, TextsAndChecksFollowTheSettings) {
    MenuContext c;
    c.SongTitle = "song.vsg";
    c.GridShown = false;
    c.FollowPlayback = true;
    c.PlayMci = true;
    MenuStates states;
    EnableMenus(kFileMenu, false, c, states);
    EnableMenus(kLayoutMenu, false, c, states);
    EXPECT_EQ(states[112].Text, "&Close song.vsg");
    EXPECT_EQ(states[510].Text, "Show &Grid");
    EXPECT_EQ(states[511].Text, "Hide &Markers");
    EXPECT_EQ(states[512].Text, "Hide &Device Names");
    EXPECT_TRUE(states[514].Checked);
    EXPECT_FALSE(states[515].Checked);
    EXPECT_TRUE(states[519].Checked);
    // The system menu is left alone.
    MenuStates untouched;
    EnableMenus(kFileMenu, true, c, untouched);
    EXPECT_TRUE(untouched.empty());
}

TEST(MenusTest, EveryCommandOnceWithItsAccelerators) {
    std::set<int> ids;
    for (const MenuDropDown& d : MainMenu()) {
        for (const MenuEntry& e : d.Entries) {
            if (e.Id == kMenuSeparator) continue;
            EXPECT_TRUE(ids.insert(e.Id).second) << e.Id;
            if (e.Id != 323) {
                EXPECT_NE(e.Text.find('&'), std::string_view::npos) << e.Id;  // a mnemonic
            }
        }
    }
    EXPECT_EQ(ids.size(), 12u + 11u + 14u + 11u + 3u + 9u + 12u);
    for (const Accelerator& a : MainAccelerators()) EXPECT_TRUE(ids.count(a.Command)) << a.Command;
    for (const Accelerator& a : NotepadAccelerators()) EXPECT_TRUE(IsNotepadMenuCommand(a.Command));
    EXPECT_EQ(DropDownOfCommand(110), kFileMenu);
    EXPECT_EQ(DropDownOfCommand(622), kGoodiesMenu);
    EXPECT_EQ(DropDownOfCommand(117), -1);
    EXPECT_EQ(MainAccelerators().size(), 33u);
}

class CommandTableTest : public OpenSongsTest {
protected:
    void TearDown() override {
        ClearCommandRoutines();
        OpenSongsTest::TearDown();
    }
};

TEST_F(CommandTableTest, CommandsAreCheckedBeforeTheyRun) {
    std::vector<int> ran;
    SetCommandRoutine(110, {[&](int id) { ran.push_back(id); }, {}});
    SetCommandRoutine(114, {[&](int id) { ran.push_back(id); }, [] { return false; }});
    SetCommandRoutine(117, {[&](int id) { ran.push_back(id); }, {}});  // no command: not taken
    ASSERT_TRUE(NewSong());                                            // songs 7000 and 7001
    struct Case {
        int command;
        DispatchResult result;
        int current;  // the current song afterwards
    };
    const Case cases[] = {
        {110, DispatchResult::Done, 1},        {114, DispatchResult::Unavailable, 1},
        {111, DispatchResult::Unavailable, 1}, {117, DispatchResult::Unknown, 1},
        {412, DispatchResult::Unknown, 1},     {6999, DispatchResult::Unknown, 1},
        {7000, DispatchResult::Done, 0},       {7002, DispatchResult::Unknown, 0},
        {-5, DispatchResult::Unknown, 0},      {7001, DispatchResult::Done, 1},
        {65535, DispatchResult::Unknown, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(DispatchCommand(c.command), c.result);
        EXPECT_EQ(OpenSongs().Current, c.current);
    }
    EXPECT_EQ(ran, std::vector<int>{110});
    EXPECT_TRUE(questions.messages.empty());

    // A song item while the transport plays: the song stays, and the user is told to stop first.
    GetTransportState().Mode.store(kModePlaying);
    EXPECT_EQ(DispatchCommand(7000), DispatchResult::Done);
    GetTransportState().Mode.store(kModeStopped);
    EXPECT_EQ(OpenSongs().Current, 1);
    EXPECT_EQ(questions.messages, std::vector<std::string>{std::string(LoadText(2800))});
}

}  // namespace
}  // namespace velmora::test
