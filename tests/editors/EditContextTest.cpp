// The graphic editors' tools and shared place: the step value buttons with and without Shift,
// dot and tuplet excluding each other, the accidentals, the cursor names, the track choice and
// Select All over a corpus song.
#include <gtest/gtest.h>

#include <string>

#include "editors/EditContext.h"
#include "files/SongFiles.h"
#include "resources/WindowKinds.h"
#include "song/ClearSong.h"
#include "song/Measures.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

// Presses the tool controls on a fresh EditorTools and reads the fields back, then turns to the
// state the graphic editors share. The first three tests need no song; the later ones use the
// EditContextSongTest fixture, which loads one, because choosing a track, moving the start and
// selecting all work on song data. SharedEditorPlace and CurrentSelection are reached through
// global functions, so what one test leaves there can be seen by the next.
TEST(EditContextTest, StepValueButtons) {
    struct Case {
        const char* what;
        int mask;
        bool dot;
        Accidental toggle;
        int bit;
        bool shift;
        int wantMask;
        bool wantDot;
        Accidental wantToggle;
    };
    // Masks are sums of single bits, so 4 | 2 means two values chosen together. A plain press of 8
    // on that set leaves 8 alone and also drops the dot and the sharp. Pressing 4 when the mask is
    // already 4 changes nothing, so the dot and the flat survive.
    const Case cases[] = {
        {"another value replaces the set", 4 | 2, true, Accidental::Sharp, 8, false, 8, false,
         Accidental::None},
        {"the selected value again keeps all", 4, true, Accidental::Flat, 4, false, 4, true,
         Accidental::Flat},
        {"shift adds a value", 2, false, Accidental::None, 4, true, 6, false, Accidental::None},
        {"shift takes a selected one away", 6, true, Accidental::Sharp, 2, true, 4, true,
         Accidental::Sharp},
        {"not a value", 4, false, Accidental::None, 3, false, 4, false, Accidental::None},
    };
    for (const Case& c : cases) {
        EditorTools tools;
        tools.Steps.Mask = c.mask;
        tools.Steps.Dot = c.dot;
        tools.Toggle = c.toggle;
        // With Shift the bit is flipped inside the mask: 2 with 4 gives 6, and 6 with 2 gives 4,
        // the dot and accidental staying as they were. 3 is not a single bit, so it must leave the
        // mask at 4 and not be merged into it.
        PressStepValue(tools, c.bit, c.shift);
        EXPECT_EQ(tools.Steps.Mask, c.wantMask) << c.what;
        EXPECT_EQ(tools.Steps.Dot, c.wantDot) << c.what;
        EXPECT_EQ(tools.Toggle, c.wantToggle) << c.what;
    }
}

TEST(EditContextTest, DotAndTupletExcludeEachOtherAndAccidentalsToggle) {
    EditorTools tools;
    PressDot(tools);
    EXPECT_TRUE(tools.Steps.Dot);
    PressTuplet(tools);
    EXPECT_TRUE(tools.Steps.Tuplet);
    EXPECT_FALSE(tools.Steps.Dot);
    // The tuplet has just switched the dot off, so this press switches it on again and has to take
    // the tuplet away in turn.
    PressDot(tools);
    EXPECT_FALSE(tools.Steps.Tuplet);

    PressAccidental(tools, Accidental::Sharp);
    // A different accidental replaces the one held; the same one pressed again, as below, goes
    // back to None.
    PressAccidental(tools, Accidental::Flat);
    EXPECT_EQ(tools.Toggle, Accidental::Flat);
    PressAccidental(tools, Accidental::Flat);
    EXPECT_EQ(tools.Toggle, Accidental::None);

    // Both halves of the ratio are held to 1..64: 0 is raised to 1 and 99 cut to 64.
    SetTupletRatio(tools, 0, 99);
    EXPECT_EQ(tools.Steps.TupletTop, 1);
    EXPECT_EQ(tools.Steps.TupletBottom, 64);
    // The lower end is 1 because a MIDI note-on with velocity 0 counts as a note-off.
    EXPECT_EQ(ClampVelocity(0), 1);
    EXPECT_EQ(ClampVelocity(200), 127);
}

TEST(EditContextTest, CursorNames) {
    struct Case {
        EditorTool tool;
        int mask;
        Accidental toggle;
        const char* name;
    };
    // For the pencil an accidental wins over the step value, so mask 1 with Sharp gives curSharp
    // and not a note cursor. With neither set the plain pencil is left. The eraser row carries
    // both a mask and a flat to show that they have no say for that tool.
    const Case cases[] = {
        {EditorTool::Pencil, 4, Accidental::None, "curNote4"},
        {EditorTool::Pencil, 64, Accidental::None, "curNote64"},
        {EditorTool::Pencil, 2 | 4, Accidental::None, "curNote4"},  // the shortest of a sum
        {EditorTool::Pencil, 1, Accidental::Sharp, "curSharp"},
        {EditorTool::Pencil, 1, Accidental::Natural, "curNatural"},
        {EditorTool::Pencil, 0, Accidental::None, "curPencil"},
        {EditorTool::Eraser, 4, Accidental::Flat, "curEraser"},
        {EditorTool::Pointer, 4, Accidental::None, "curPointer"},
        {EditorTool::Keyboard, 4, Accidental::None, "curKeyboard"},
    };
    for (const Case& c : cases) {
        EditorTools tools;
        tools.Tool = c.tool;
        tools.Steps.Mask = c.mask;
        tools.Toggle = c.toggle;
        EXPECT_EQ(ToolCursorName(tools), c.name);
    }
}

struct EditContextSongTest : ::testing::Test {
    void SetUp() override {
        ClearSong(true);
        ASSERT_TRUE(LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid").Ok);
    }
    void TearDown() override {
        // The selection refers to tracks and measures of the song, so it is dropped before the
        // song is.
        ClearSelection();
        ClearSong(true);
    }
};

TEST_F(EditContextSongTest, ChoosingATrackReadsItsChannelAndGivesItASplitPoint) {
    // The track counts channels from 1 and the shared place from 0, so 10 is read as 9. A split
    // point of 0 stands for none set and gets the default, while the 48 below is kept.
    Track(2).Channel = 10;
    Track(2).SplitPoint = 0;
    ChooseEditorTrack(2);
    EXPECT_EQ(SharedEditorPlace().Track, 2);
    EXPECT_EQ(SharedEditorPlace().Channel, 9);
    EXPECT_EQ(Track(2).SplitPoint, kDefaultSplitPoint);
    // Channel 0 must come out as 0 and not as -1.
    Track(3).Channel = 0;
    Track(3).SplitPoint = 48;
    ChooseEditorTrack(3);
    EXPECT_EQ(SharedEditorPlace().Channel, 0);
    EXPECT_EQ(Track(3).SplitPoint, 48);
    // A track number past the end is held to the last one, 63.
    ChooseEditorTrack(99);
    EXPECT_EQ(SharedEditorPlace().Track, 63);
}

TEST_F(EditContextSongTest, MovingTheStartCountsWhoMovedIt) {
    // The first move puts the start at a known place, and the counter is read after it, because
    // earlier tests may already have raised it.
    MoveEditorStart({0, 0}, kPianoRoll);
    const int moves = SharedEditorPlace().StartMoves;
    MoveEditorStart({3, 1}, kNotationEditor);
    EXPECT_EQ(SharedEditorPlace().StartMoves, moves + 1);
    EXPECT_EQ(SharedEditorPlace().StartMovedBy, kNotationEditor);
    // The place is the same, so neither the counter nor the name of the last mover changes,
    // although another editor asks.
    MoveEditorStart({3, 1}, kPianoRoll);  // no move
    EXPECT_EQ(SharedEditorPlace().StartMoves, moves + 1);
    EXPECT_EQ(SharedEditorPlace().StartMovedBy, kNotationEditor);
}

TEST_F(EditContextSongTest, SelectAllTakesTheWholeTrackAndThePencilBecomesThePointer) {
    ChooseEditorTrack(0);
    EditorTools tools;
    tools.Tool = EditorTool::Pencil;
    tools.JustNote = true;
    ASSERT_TRUE(SelectAllInEditor(tools, kNotationEditor));
    const SelectionState& s = CurrentSelection();
    // Measures count from 0 and a 4/4 measure has 960 clocks, so the selection ends at clock 959
    // of the last measure.
    const int last = SongMeasureCount() - 1;
    EXPECT_EQ(s.EditSelection, MakeSelection(0, 0, 0, 0, last, 959, 0, 127));
    EXPECT_EQ(s.SelectionOwner, kNotationEditor);
    EXPECT_EQ(s.SelectionEvents, kSelectNotesOnly);
    EXPECT_EQ(tools.Tool, EditorTool::Pointer);

    // With no measures there is nothing to select, and the call reports that by returning false.
    ClearSong(true);
    EXPECT_FALSE(SelectAllInEditor(tools, kNotationEditor));
}

TEST_F(EditContextSongTest, AllDataTakesEventsByTheirFirstDataByteJustNoteOnlyNotes) {
    ChooseEditorTrack(0);
    EditorTools tools;
    SelectInEditor(tools, kNotationEditor, 2, 100, 0, 0, 72, 60);  // given backwards
    const SelectionState& s = CurrentSelection();
    EXPECT_EQ(s.EditSelection, MakeSelection(0, 0, 0, 0, 2, 100, 60, 72));
    // Bytes 0 and 1 hold the time, byte 2 the status and byte 3 the first data byte. For the
    // controllers that byte is the controller number, yet it is compared with the same 60..72
    // range as a pitch: 64 lies inside, 7 outside.
    const std::uint8_t note[10] = {0, 0, 0x90, 64, 80, 0, 0, 0, 0, 0};
    const std::uint8_t control[6] = {0, 0, 0xB0, 64, 0, 0};
    const std::uint8_t lowControl[6] = {0, 0, 0xB0, 7, 0, 0};
    EXPECT_TRUE(s.Test(s.EditSelection, 0, note));
    EXPECT_TRUE(s.Test(s.EditSelection, 0, control));
    EXPECT_FALSE(s.Test(s.EditSelection, 0, lowControl));
    // JustNote is read when the selection is made, so it has to be made again. The reference s
    // then shows the new state.
    tools.JustNote = true;
    SelectInEditor(tools, kNotationEditor, 0, 0, 2, 100, 60, 72);
    EXPECT_TRUE(s.Test(s.EditSelection, 0, note));
    EXPECT_FALSE(s.Test(s.EditSelection, 0, control));
}

}  // namespace
}  // namespace velmora
