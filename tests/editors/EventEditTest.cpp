// The Event Editor's changes of the song: edited rows written back (moved, re-pitched, shortened
// to nothing), palette inserts, each undone; a move that finds no memory loses nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "ShortEventWriter.h"
#include "editors/EventEdit.h"
#include "song/EditHooks.h"
#include "song/Heap.h"
#include "song/SongLayoutFixture.h"
#include "song/Undo.h"

namespace velmora::testing {
namespace {

// Changes events the way the Event Editor does and compares the whole list, as text lines, before
// and after. An edit starts from a listed row, takes new field texts through SetRowField and
// reaches the song in ApplyRowEdit; palette inserts go through InsertEvent. UndoRedo then has to
// bring the old lines back. Undo state and edit hooks are global, so they are reset around the
// tests.
class EventEditTest : public SongLayoutTest {
protected:
    void SetUp() override {
        SongLayoutTest::SetUp();
        ResetEditStateForTests();
    }
    void TearDown() override {
        ResetEditStateForTests();
        SongLayoutTest::TearDown();
    }
    static EventRow Row(int index, const EventFilter& filter = {}) {
        // Asks for a single row starting at index. If there is none, the expectation fails but an
        // empty row is returned, so the test goes on without reading past the vector.
        const std::vector<EventRow> rows = ListRows(0, filter, index, 1);
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? EventRow{} : rows[0];
    }
    // Edits one field of the row at index and applies the edit.
    static RowEditOutcome Edit(int index, std::vector<std::pair<int, const char*>> fields) {
        // Fields count from 0: measure, beat, clock, channel, then the data. For a note 4 is the
        // pitch, 5 and 6 the velocities, and 7 to 9 the length in measures, beats and clocks. All
        // texts are set first and written to the song in one go, so they make one undo step.
        RowEdit edit = StartRowEdit(Row(index));
        for (const auto& [field, text] : fields) EXPECT_TRUE(SetRowField(edit, field, text));
        return ApplyRowEdit(0, edit);
    }
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        // A count of -1 lists all rows to the end of the track.
        for (const EventRow& row : ListRows(0, {}, 0, -1)) lines.push_back(RowLine(row));
        return lines;
    }
};

TEST_F(EventEditTest, ANoteTiedOverThreeMeasuresShortenedToNothingGoesWithAllItsPieces) {
    // The note starts at clock 480 and lasts 1920, so it ends at clock 480 of the third measure
    // and is stored as pieces in measures 0, 1 and 2. Clock 480 is shown as beat 3, a beat being
    // 240 clocks.
    ASSERT_TRUE(InsertNote(0, 0, Note(480), 960 * 2, kFlagPlain, 0));
    ASSERT_EQ(Lines(), std::vector<std::string>{"0001:03:000 note 1 C3 64 64 0002:00:000"});
    const RowEditOutcome out = Edit(0, {{7, "0"}, {8, "0"}, {9, "0"}});
    EXPECT_TRUE(out.Applied && out.Deleted);
    // Looks at the stored events and not at the list, which shows a tied note as one row and so
    // might hide a piece left behind.
    for (int n = 0; n < 3; ++n) EXPECT_TRUE(Events(0, n).empty()) << n;
    EXPECT_TRUE(SongModified());
    ExpectSongConsistent();
    UndoRedo();
    EXPECT_EQ(Lines(), std::vector<std::string>{"0001:03:000 note 1 C3 64 64 0002:00:000"});
    // The undo item still names the edit after the undo, since the same command now stands for
    // redoing it.
    EXPECT_EQ(UndoItemText().find("Event Edit") != std::string::npos, true) << UndoItemText();
}

TEST_F(EventEditTest, EditedFieldsAreWrittenBackAndUndone) {
    ASSERT_TRUE(InsertNote(0, 0, Note(0), 240, kFlagPlain, 0));
    WriteShortEvent(0, 1, 0, 0xE0, 0, 64);
    WriteShortEvent(0, 1, 10, 0xC0, 0, 0);
    WriteShortEvent(0, 1, 20, 0xB0, 7, 1);
    struct Case {
        int index;
        std::vector<std::pair<int, const char*>> fields;
        std::vector<std::string> after;
    };
    // Each case edits one row of the same four. In the second the length becomes one measure and
    // one beat, 1200 clocks, so the note is tied into the next measure. Program numbers are shown
    // from 1, so 128 is stored as 127. In the last, 239 is the highest clock within a beat.
    const Case cases[] = {
        // The beat from 1 to 3 in 4/4 moves the note by 480 clocks.
        {0,
         {{1, "3"}},
         {"0001:03:000 note 1 C3 64 64 0000:01:000", "0002:01:000 pitch-bend 1 0",
          "0002:01:010 program 1 1", "0002:01:020 controller 1 #7 1"}},
        // Pitch, velocities, channel and a length across the bar line, in place.
        {0,
         {{4, "C#3"}, {5, "100"}, {6, "0"}, {3, "16"}, {7, "1"}},
         {"0001:01:000 note 16 C#3 100 0 0001:01:000", "0002:01:000 pitch-bend 1 0",
          "0002:01:010 program 1 1", "0002:01:020 controller 1 #7 1"}},
        {1,
         {{4, "-128"}},
         {"0001:01:000 note 1 C3 64 64 0000:01:000", "0002:01:000 pitch-bend 1 -128",
          "0002:01:010 program 1 1", "0002:01:020 controller 1 #7 1"}},
        // A short event moved to an earlier measure stands there, and only there.
        {2,
         {{0, "1"}, {4, "128"}},
         {"0001:01:000 note 1 C3 64 64 0000:01:000", "0001:01:010 program 1 128",
          "0002:01:000 pitch-bend 1 0", "0002:01:020 controller 1 #7 1"}},
        {3,
         {{4, "11"}, {5, "127"}, {2, "239"}},
         {"0001:01:000 note 1 C3 64 64 0000:01:000", "0002:01:000 pitch-bend 1 0",
          "0002:01:010 program 1 1", "0002:01:239 controller 1 #11 127"}},
    };
    const std::vector<std::string> before = Lines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const RowEditOutcome out = Edit(c.index, c.fields);
        EXPECT_TRUE(out.Applied);
        EXPECT_FALSE(out.Failed);
        EXPECT_EQ(Lines(), c.after);
        ExpectSongConsistent();
        // Undoing after each case gives the next one the same rows under the same indexes.
        UndoRedo();
        EXPECT_EQ(Lines(), before);
        // Closes the pending change, so that the next edit starts an undo step of its own.
        CommitPendingChange();
    }
}

TEST_F(EventEditTest, PitchBendEndsWriteTheirFourteenBitValues) {
    WriteShortEvent(0, 0, 0, 0xE0, 0, 64);
    struct Case {
        const char* text;
        int d1, d2;
    };
    // The row value is (bend + 128) * 64 as a 14-bit number, split into seven low and seven high
    // bits. 127 gives 255 * 64 = 16320, which is 64 and 127; 0 gives 8192, which is 0 and 64. The
    // cases run on the same event, each starting from the bytes the one before left.
    for (const Case& c :
         {Case{"-128", 0, 0}, Case{"127", 16320 & 0x7F, 16320 >> 7}, Case{"0", 0, 64}}) {
        ASSERT_TRUE(Edit(0, {{4, c.text}}).Applied || c.d2 == 64) << c.text;
        const std::uint8_t* e = EventAt(0, 0, 0);
        EXPECT_EQ(e[3], c.d1) << c.text;
        EXPECT_EQ(e[4], c.d2) << c.text;
    }
}

TEST_F(EventEditTest, AnUnchangedRowWritesNothing) {
    ASSERT_TRUE(InsertNote(0, 0, Note(0), 240, kFlagPlain, 0));
    // The flag is cleared by hand, so that the check below speaks of the edit and not of the
    // insert.
    CurrentSongState().Modified = false;
    RowEdit edit = StartRowEdit(Row(0));
    // An empty text is accepted but keeps the old pitch, while H is no note name and is refused.
    // Either way the edit holds the values it started with, so no change and no undo step may come
    // of it.
    EXPECT_TRUE(SetRowField(edit, 4, ""));
    EXPECT_FALSE(SetRowField(edit, 4, "H"));
    EXPECT_FALSE(ApplyRowEdit(0, edit).Applied);
    EXPECT_FALSE(SongModified());
    EXPECT_FALSE(UndoPending());
}

TEST_F(EventEditTest, ThePaletteInsertsEachTypeBeforeTheEventsOfItsTime) {
    // Inserted events take their channel from the track, here 3.
    Track(0).Channel = 3;
    ASSERT_TRUE(InsertNote(0, 0, Note(0, 50, 3), 240, kFlagPlain, 0));
    // Goes from the last type down to the first. Each insert lands before the events already at
    // clock 0, so the list ends up in ascending type order with the old D2 note last.
    for (int type = kEventTypeKeyPressure; type >= kEventTypeNote; --type)
        ASSERT_TRUE(InsertEvent(0, type, 0, 0)) << type;
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "0001:01:000 note 3 C3 64 64 0000:01:000",
                           "0001:01:000 program 3 1",
                           "0001:01:000 pitch-bend 3 0",
                           "0001:01:000 controller 3 #0 0",
                           "0001:01:000 channel-pressure 3 0",
                           "0001:01:000 key-pressure 3 C3 0",
                           "0001:01:000 note 3 D2 64 64 0000:01:000",
                       }));
    EXPECT_TRUE(SongModified());
    UndoRedo();  // the last insert, the note, goes
    EXPECT_EQ(Lines().front(), "0001:01:000 program 3 1");
    // There is no event type 9, and tracks end at 63.
    EXPECT_FALSE(InsertEvent(0, 9, 0, 0));
    EXPECT_FALSE(InsertEvent(64, kEventTypeNote, 0, 0));
}

TEST_F(EventEditTest, AMoveWithoutMemoryLeavesTheEventWhereItWas) {
    WriteShortEvent(0, 0, 0, 0xB0, 7, 100);
    // The target measure is made while there is still memory.
    ASSERT_TRUE(EnsureMeasure(0, 3));
    const std::vector<std::string> before = Lines();
    // Answers any question with OK, so the edit goes on without a dialog.
    CurrentEditHooks().AskOkCancel = [](const std::string&, const std::string&) { return true; };
    RowEdit edit = StartRowEdit(Row(0));
    ASSERT_TRUE(SetRowField(edit, 0, "3"));
    // Taken after the edit is prepared, so it is the move itself that runs out of memory.
    std::vector<void*> filler = ExhaustHeap();
    const RowEditOutcome out = ApplyRowEdit(0, edit);
    for (void* p : filler) HeapFree(p);
    EXPECT_TRUE(out.Failed);
    // The event must not leave its old place before the new one is secured, or a failed move would
    // lose it.
    EXPECT_EQ(Lines(), before);
    ExpectSongConsistent();
    // The hooks are global, and the answer set above would otherwise reach later tests.
    CurrentEditHooks() = EditHooks{};
}

}  // namespace
}  // namespace velmora::testing
