// Strip Data: which events its test takes, cuts and copies of the chosen kinds with undo, tied
// notes taken whole, the test kept as the selection's, and the field checks.
#include <gtest/gtest.h>

#include "ChangeFixture.h"
#include "NoteHeads.h"
#include "ShortEvents.h"
#include "song/Clipboard.h"
#include "transform/StripData.h"

namespace velmora::testing {
namespace {

// Checks Strip Data from its test on a single event up to whole cuts and copies. The two builders
// here make raw event bytes, so StripTakes can be asked about an event without a song. The
// fixture's tests run the whole change through RunStripData and then look at the live events left
// in the song, the clipboard lists and the outcome's count, in which a tied note counts once.
// Settings and filter are shared state, so they are set before the run. The last test checks the
// texts of the input fields.
std::vector<std::uint8_t> Event(int status, int data1, int data2 = 0) {
    return {0,
            0,
            static_cast<std::uint8_t>(status),
            static_cast<std::uint8_t>(data1),
            static_cast<std::uint8_t>(data2),
            0};
}
// A note event is longer than a short one but shares its first bytes: status at 2, pitch at 3 and
// velocity at 4, here 64 until a test changes it.
std::vector<std::uint8_t> NoteBytes(int status, int pitch) {
    return {
        0,   0, static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(pitch), 64, 64, 0, 0,
        100, 0};
}

TEST(StripTakes, EachKindByItsBox) {
    // The kinds have to be switched off first, because a fresh StripSettings has some of them on,
    // pitch bend and notes among them; only() then turns on the one under test.
    StripSettings none;
    none.StripPitchBend = none.StripModulation = none.StripChannelPressure =
        none.StripProgramChange = none.StripKeyPressure = none.StripControllers = none.StripNotes =
            false;
    auto only = [&](bool StripSettings::*box) {
        StripSettings s = none;
        s.*box = true;
        return s;
    };
    StripSettings controller7 = only(&StripSettings::StripControllers);
    controller7.StripOnlyController = true;
    controller7.StripControllerNumber = 7;
    StripSettings channel3 = StripSettings{};
    channel3.StripChannelOn = true;
    channel3.StripChannel = 2;
    StripSettings between = only(&StripSettings::StripNotes);
    // The high limit belongs to the range: 64 is taken and 65 is not.
    between.StripLowPitch = 60;
    between.StripHighPitch = 64;
    struct Case {
        const char* what;
        StripSettings settings;
        int owner;
        std::vector<std::uint8_t> event;
        bool taken;
    };
    const Case cases[] = {
        {"pitch bend by its box", only(&StripSettings::StripPitchBend), kOwnerTrackEditor,
         Event(0xE0, 0, 64), true},
        {"pitch bend without it", only(&StripSettings::StripModulation), kOwnerTrackEditor,
         Event(0xE0, 0, 64), false},
        {"modulation is controller 1", only(&StripSettings::StripModulation), kOwnerTrackEditor,
         Event(0xB0, 1, 5), true},
        {"modulation's box takes no other controller", only(&StripSettings::StripModulation),
         kOwnerTrackEditor, Event(0xB0, 7, 5), false},
        {"controllers take all but modulation", only(&StripSettings::StripControllers),
         kOwnerTrackEditor, Event(0xB0, 1, 5), false},
        {"only controller 7 takes 7", controller7, kOwnerTrackEditor, Event(0xB0, 7, 5), true},
        {"only controller 7 leaves 8", controller7, kOwnerTrackEditor, Event(0xB0, 8, 5), false},
        {"program change", only(&StripSettings::StripProgramChange), kOwnerTrackEditor,
         Event(0xC0, 5), true},
        {"channel pressure", only(&StripSettings::StripChannelPressure), kOwnerTrackEditor,
         Event(0xD0, 5), true},
        {"key pressure", only(&StripSettings::StripKeyPressure), kOwnerTrackEditor,
         Event(0xA0, 60, 5), true},
        {"a graph's key pressure only of its key", only(&StripSettings::StripKeyPressure),
         kOwnerGraph, Event(0xA0, 61, 5), false},
        {"notes", only(&StripSettings::StripNotes), kOwnerTrackEditor, NoteBytes(0x90, 60), true},
        {"notes between 60 and 64 take 64", between, kOwnerTrackEditor, NoteBytes(0x90, 64), true},
        {"notes between 60 and 64 leave 65", between, kOwnerTrackEditor, NoteBytes(0x90, 65),
         false},
        {"a Piano Roll selection's pitches", only(&StripSettings::StripNotes), kOwnerPianoRoll,
         NoteBytes(0x90, 80), false},
        {"only channel 3 takes channel 3", channel3, kOwnerTrackEditor, Event(0xE2, 0, 64), true},
        {"only channel 3 leaves channel 1", channel3, kOwnerTrackEditor, Event(0xE0, 0, 64), false},
        {"a system event never", StripSettings{}, kOwnerTrackEditor, Event(0xF0, 0), false},
    };
    // Pitches 0 to 70 decide for a Piano Roll selection, so its note at 80 is refused;
    // KeyPressurePitch does the same for a graph, which refuses key 61 while the rule names 60.
    const Selection selection = MakeSelection(0, 0, 0, 0, 1, 959, 0, 70);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StripRules rules;
        rules.Settings = c.settings;
        rules.Owner = c.owner;
        rules.KeyPressurePitch = 60;
        EXPECT_EQ(StripTakes(rules, selection, c.event.data()), c.taken);
    }
}

TEST(StripTakes, TheFiltersOwnTestsApply) {
    StripRules rules;
    rules.UseFilter = true;
    rules.Filter.VelocityOn = true;
    rules.Filter.VelocityLow = 70;
    rules.Filter.ChannelOn = true;
    rules.Filter.Channel = 0;
    const Selection selection = MakeSelection(0, 0, 0, 0, 1, 959);
    std::vector<std::uint8_t> loud = NoteBytes(0x90, 60), soft = loud;
    loud[4] = 80;
    soft[4] = 60;
    EXPECT_TRUE(StripTakes(rules, selection, loud.data()));
    EXPECT_FALSE(StripTakes(rules, selection, soft.data()));
    // The bend carries 64 in the byte where a note has its velocity and still passes a low limit
    // of 70, so the velocity test is not put to it. The temporary vector lives until the call has
    // returned.
    EXPECT_TRUE(StripTakes(rules, selection, Event(0xE0, 0, 64).data()));
    EXPECT_FALSE(StripTakes(rules, selection, Event(0xE1, 0, 64).data()));
}

class StripDataTest : public ChangeTest {
protected:
    void SetUp() override {
        ChangeTest::SetUp();
        CurrentStripSettings() = StripSettings{};
    }
    // The events of the clipboard's lists.
    static std::vector<int> ClipStatuses() {
        std::vector<int> statuses;
        for (int list = kClipboardLists; list < kClipboardLists + kTrackCount; ++list) {
            // A clipboard list may have no head at all, which has to be tested before NextMeasure
            // is asked for its first block.
            if (ListHead(list) == nullptr) continue;
            for (MeasureBlock* b = NextMeasure(ListHead(list)); b; b = NextMeasure(b)) {
                const std::uint8_t* d = b->Data();
                // Events differ in size, so the offset moves on by the size of the event just
                // read; a fixed step would land inside a note.
                for (std::uint32_t o = 0; o < EventBytes(b); o += EventSize(d + o))
                    if (IsLive(d + o)) statuses.push_back(d[o + 2]);
            }
        }
        return statuses;
    }
    // The song has something for each narrow choice: notes at two pitches, bends on two channels,
    // a controller and a program change. The commit ends the setup, so a later undo takes back the
    // strip alone.
    static void MakeMixedSong() {
        MakeSong(2);
        AddNote(0, 0, 0, 100, 60);
        AddNote(0, 0, 480, 100, 62);
        AddShort(0, 0, 10, 0xE0, 0, 70);
        AddShort(0, 0, 20, 0xE1, 0, 70);
        AddShort(0, 1, 30, 0xB0, 7, 70);
        AddShort(0, 1, 40, 0xC0, 3, 0);
        CommitPendingChange();
    }
};

TEST_F(StripDataTest, CopyingOnlyNotesCopiesTheNotesAndLeavesTheSong) {
    MakeMixedSong();
    const std::vector<std::uint8_t> before = LiveSongImage();
    SelectTracks(0, 0, 0, 0, 1, 959);
    StripSettings s;
    s.StripPitchBend = s.StripModulation = s.StripChannelPressure = s.StripProgramChange =
        s.StripKeyPressure = s.StripControllers = false;
    s.StripCopy = true;
    const CollectOutcome outcome = RunStripData(s, Region());
    EXPECT_EQ(outcome.Result, CollectResult::Done);
    EXPECT_EQ(outcome.Events, 2u);
    EXPECT_EQ(LiveSongImage(), before);
    EXPECT_EQ(ClipStatuses(), (std::vector<int>{0x90, 0x90}));
    // The test stays the selection's, and the selection has no owner now.
    EXPECT_TRUE(static_cast<bool>(CurrentSelection().Test));
    EXPECT_EQ(CurrentSelection().SelectionOwner, kOwnerNone);
}

TEST_F(StripDataTest, CuttingTheBendsOfOneChannelIsUndone) {
    MakeMixedSong();
    const std::vector<std::uint8_t> before = LiveSongImage();
    SelectTracks(0, 0, 0, 0, 1, 959);
    StripSettings s;
    s.StripNotes = s.StripModulation = s.StripChannelPressure = s.StripProgramChange =
        s.StripKeyPressure = s.StripControllers = false;
    // Channels are stored from 0, so 1 is the second channel: the bend with status 0xE1 at clock
    // 20 goes and the 0xE0 one at clock 10 stays.
    s.StripChannelOn = true;
    s.StripChannel = 1;
    EXPECT_EQ(RunStripData(s, Region()).Events, 1u);
    EXPECT_EQ(Shorts(),
              (std::vector<Short>{
                  {0, 0, 10, 0xE0, 0, 70}, {0, 1, 30, 0xB0, 7, 70}, {0, 1, 40, 0xC0, 3, 0}}));
    EXPECT_EQ(ClipStatuses(), (std::vector<int>{0xE1}));
    ExpectUndoAndRedo(before, "&Undo Cut \tCtrl+Z/Alt+Bksp");
    ExpectSongConsistent();
}

TEST_F(StripDataTest, ATiedNoteGoesWhole) {
    MakeSong(3);
    // 900 + 1200 = 2100, so the note has 60 clocks in measure 0, 960 in measure 1 and 180 in
    // measure 2; the cut must take the three pieces and count them as one event.
    AddNote(0, 0, 900, 1200, 60);  // tied into measure 2
    AddNote(0, 1, 500, 100, 70);
    AddShort(0, 1, 0, 0xE0, 0, 70);
    CommitPendingChange();
    SelectTracks(0, 0, 0, 0, 2, 959);
    StripSettings s;
    s.StripNotesBetween = true;
    s.StripLowPitch = 50;
    s.StripHighPitch = 65;
    s.StripPitchBend = false;
    EXPECT_EQ(RunStripData(s, Region()).Events, 1u);
    EXPECT_EQ(Heads(), (std::vector<Head>{{0, 1, 500, 0x90, 70, 64, 100}}));
    EXPECT_EQ(Shorts().size(), 1u);
    ExpectSongConsistent();
}

// With every second measure in the filter, a note whose head passes goes with its piece in the
// next measure, and one whose head does not stays whole; the copy holds what the cut took.
TEST_F(StripDataTest, TheFiltersMeasureTestFollowsANotesHead) {
    MakeSong(4);
    for (int m = 0; m < 4; ++m) AddShort(0, m, 100, 0xB0, 7, 10 + m);
    AddNote(0, 1, 900, 200, 60);  // head in measure 2 of the selection, piece in 3
    AddNote(0, 2, 900, 200, 62);  // head in measure 3, piece in 4
    CommitPendingChange();
    const std::vector<std::uint8_t> before = LiveSongImage();
    // Counted from the selection's start, every second measure means measures 1 and 3 of the song.
    SelectTracks(0, 0, 0, 0, 3, 959);
    AppliedChangeFilter().PitchOn = false;
    AppliedChangeFilter().EveryOn = true;
    AppliedChangeFilter().EveryMeasures = 2;
    UseChangeFilter() = true;
    StripSettings s;
    // Two controllers and one note: the note at 60 has its head in measure 1 and takes its 140
    // clocks in measure 2 along, while the note at 62 stays although its piece lies in measure 3.
    EXPECT_EQ(RunStripData(s, Region()).Events, 3u);
    EXPECT_EQ(Heads(), (std::vector<Head>{{0, 2, 900, 0x90, 62, 64, 200}}));
    EXPECT_EQ(Shorts(), (std::vector<Short>{{0, 0, 100, 0xB0, 7, 10}, {0, 2, 100, 0xB0, 7, 12}}));
    // The clipboard holds the tied note as two events, its head and its piece, which is why there
    // are four here against a count of three.
    EXPECT_EQ(ClipStatuses(), (std::vector<int>{0xB0, 0x90, 0x90, 0xB0}));
    ExpectUndoAndRedo(before, "&Undo Cut \tCtrl+Z/Alt+Bksp");
    ExpectSongConsistent();
}

TEST(StripInput, TickedFieldsMustBeInRange) {
    struct Case {
        const char* what;
        bool channelOn, controllerOn, between;
        StripTexts texts;
        int failed;
    };
    // A field whose box is off is not checked, so 17 passes as a channel there. Pitches may be
    // typed as a name or a number; G8 is 127, so 128 is the first one beyond it, and H3 is no
    // name.
    const Case cases[] = {
        {"all in range", true, true, true, {"16", "127", "C3", "G8"}, 0},
        {"channel 0", true, false, false, {"0", "0", "0", "127"}, kStripChannelId},
        {"channel 17 not ticked", false, false, false, {"17", "0", "0", "127"}, 0},
        {"controller 128", false, true, false, {"1", "128", "0", "127"}, kStripControllerNumberId},
        {"a pitch beyond G8", false, false, true, {"1", "0", "0", "128"}, kStripHighPitchId},
        {"a pitch that is no name", false, false, true, {"1", "0", "H3", "127"}, kStripLowPitchId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StripSettings boxes;
        boxes.StripChannelOn = c.channelOn;
        boxes.StripOnlyController = c.controllerOn;
        boxes.StripNotesBetween = c.between;
        StripSettings result;
        const FieldCheck check = CheckStripInput(boxes, c.texts, result);
        EXPECT_EQ(check.FailedId, c.failed);
        // The one case that gets here typed 16, which is stored as 15, counted from 0.
        if (c.failed == 0 && c.channelOn) {
            EXPECT_EQ(result.StripChannel, 15);
        }
    }
}

}  // namespace
}  // namespace velmora::testing
