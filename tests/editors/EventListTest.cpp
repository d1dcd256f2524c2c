// The Event Editor's list: which events get a row, the rows' texts, the fields a row edits with
// their ranges, the characters a cell takes and the reading of a cell when its field ends.
#include <gtest/gtest.h>

#include <cstring>

#include "ShortEventWriter.h"
#include "editors/EventFields.h"
#include "editors/EventList.h"
#include "song/SongLayoutFixture.h"

namespace velmora::testing {
namespace {

// Checks how the stored events of a track become rows, and how a row's cells are typed into and
// read back. Tests on a real track call FillTrack first, then list, count or select through an
// EventFilter; those on texts and fields build an EventRow by hand and need no song data. A cell
// passes two gates: CellTakes judges single characters, ReadCell the finished text against the
// field's range.
class EventListTest : public SongLayoutTest {
protected:
    // A track with one event of every type, a note tied over three measures among them.
    void FillTrack() {
        // Starts at clock 480 with pitch 61 on channel 2. The length of 2165 clocks is two
        // measures, one beat and 5 clocks, so the note reaches into the third measure.
        NoteSpec note = Note(480, 61, 2);
        note.OnVelocity = 100;
        note.OffVelocity = 40;
        ASSERT_TRUE(InsertNote(0, 0, note, 960 * 2 + 240 + 5, kFlagPlain, 0));
        WriteShortEvent(0, 0, 0, 0xC0, 4, 0);     // program 5
        WriteShortEvent(0, 0, 240, 0xE0, 0, 64);  // pitch bend centre
        WriteShortEvent(0, 1, 10, 0xB3, 7, 100);  // controller 7 on channel 4
        WriteShortEvent(0, 2, 0, 0xD0, 33, 0);
        WriteShortEvent(0, 3, 120, 0xA0, 60, 9);
    }
    static std::vector<std::string> Lines(const EventFilter& filter = {}) {
        std::vector<std::string> lines;
        for (const EventRow& row : ListRows(0, filter, 0, -1)) lines.push_back(RowLine(row));
        return lines;
    }
};

TEST_F(EventListTest, EveryKindHasItsRowAndATiedNoteIsOneRowWithItsWholeLength) {
    FillTrack();
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "0001:01:000 program 1 5",
                           "0001:02:000 pitch-bend 1 0",
                           "0001:03:000 note 2 C#3 100 40 0002:01:005",
                           "0002:01:010 controller 4 #7 100",
                           "0003:01:000 channel-pressure 1 33",
                           "0004:01:120 key-pressure 1 C3 9",
                       }));
    // The tied note is stored in three pieces but counts once.
    EXPECT_EQ(CountListed(0, {}), 6);
}

TEST_F(EventListTest, TheFilterDecidesTheRowsTheCountAndTheIndexOfAPosition) {
    FillTrack();
    EventFilter controllers;
    controllers.Shown.fill(false);
    // Shown is indexed from the first event type, so the type number has to be shifted.
    controllers.Shown[kEventTypeController - kFirstEventType] = true;
    EXPECT_EQ(Lines(controllers), std::vector<std::string>{"0002:01:010 controller 4 #7 100"});
    EXPECT_EQ(CountListed(0, controllers), 1);
    struct Case {
        int measure, clock, all, onlyControllers;
    };
    // The index is the number of listed events before the position; one standing exactly there is
    // not counted. Clock 480 gives 2, the program and the bend, though the note starts there.
    // Measure 1, clock 11 gives 4, as the tied pieces add nothing. A place past the end gives the
    // full count.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{0, 1, 1, 0}, Case{0, 480, 2, 0}, Case{1, 11, 4, 1},
                          Case{9, 0, 6, 1}}) {
        EXPECT_EQ(ListedIndexAt(0, {}, c.measure, c.clock), c.all) << c.measure << ":" << c.clock;
        EXPECT_EQ(ListedIndexAt(0, controllers, c.measure, c.clock), c.onlyControllers);
    }
    // Ten rows are asked for from index 4 and two are left. Index stays the place in the whole
    // list, not in the returned part.
    const std::vector<EventRow> rows = ListRows(0, {}, 4, 10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Index, 4);
    EXPECT_EQ(rows[0].Type, kEventTypeChannelPressure);
}

TEST_F(EventListTest, FilterBoxesToggleOrActAsRadioButtons) {
    EventFilter filter;
    // Without the last argument set, a press flips the one box and leaves the others, so a second
    // press restores the default filter. With it set, the pressed type alone stays shown.
    PressFilterBox(filter, kEventTypeProgram, false);
    EXPECT_EQ(filter.Shown, (std::array<bool, 6>{true, false, true, true, true, true}));
    PressFilterBox(filter, kEventTypeProgram, false);
    EXPECT_EQ(filter, EventFilter{});
    PressFilterBox(filter, kEventTypeController, true);
    EXPECT_EQ(filter.Shown, (std::array<bool, 6>{false, false, false, true, false, false}));
    PressFilterBox(filter, kEventTypeController, true);  // pressed again it stays the one shown
    EXPECT_EQ(filter.Shown, (std::array<bool, 6>{false, false, false, true, false, false}));
    // 9 is no event type, so the press must leave the filter as it is and not hide all types.
    PressFilterBox(filter, 9, true);
    EXPECT_TRUE(filter.Shows(kEventTypeController));
}

TEST_F(EventListTest, PitchBendRowsRunFromMinus128To127) {
    struct Case {
        int d1, d2;
        const char* text;
    };
    // The two bytes make d2 * 128 + d1, which is divided by 64, rounded down, and lowered by 128.
    // 63 and 64 give 8255, so 128 and a row value of 0; one more, 8256, gives 129 and so 1. Each
    // row value thus covers 64 bend values.
    for (const Case& c : {Case{0, 0, "-128"}, Case{0, 64, "0"}, Case{127, 127, "127"},
                          Case{63, 64, "0"}, Case{64, 64, "1"}}) {
        EventRow row;
        row.Type = kEventTypePitchBend;
        row.Status = 0xE0;
        row.Data1 = static_cast<std::uint8_t>(c.d1);
        row.Data2 = static_cast<std::uint8_t>(c.d2);
        EXPECT_EQ(RowTexts(row).Data, std::vector<std::string>{c.text}) << c.d1 << "," << c.d2;
    }
}

TEST_F(EventListTest, AVeryLongNoteShowsAllItsMeasures) {
    EventRow row;
    row.Type = kEventTypeNote;
    row.Status = 0x90;
    row.Data1 = 60;
    // The length has to be split without being cut to 16 bits: 9999 measures of 960 clocks, then 3
    // beats of 240, then 7 clocks. Fields 7 to 9 must agree with the text.
    row.Length = 960 * 9999 + 240 * 3 + 7;  // far beyond 16 bits
    EXPECT_EQ(RowTexts(row).Data.back(), "9999:03:007");
    EXPECT_EQ(RowFields(row)[7].Value, 9999);
    EXPECT_EQ(RowFields(row)[8].Value, 3);
    EXPECT_EQ(RowFields(row)[9].Value, 7);
}

TEST_F(EventListTest, FieldsCountAndRangeAsTheRowsType) {
    EventRow note;
    note.Type = kEventTypeNote;
    note.Status = 0x91;
    note.Measure = 4;
    note.Time = 250;
    note.Data1 = 60;
    note.Data2 = 90;
    note.OffVelocity = 30;
    note.Length = 480;
    // Three beats in the measure limit the beat field to 1..3 and the length's beats to 0..2.
    note.ClocksPerMeasure = 720;  // 3/4
    const std::vector<EventField> f = RowFields(note);
    ASSERT_EQ(f.size(), 10u);
    // Low, High and Value of each field. Measure 4 and channel nibble 1 are shown counted from 1,
    // as 5 and 2. Clock 250 becomes beat 2, clock 10. The On Velocity starts at 1, the Off
    // Velocity at 0, and the length of 480 is 0 measures, 2 beats, 0 clocks.
    const std::vector<std::array<int, 3>> expected = {
        {1, 9999, 5}, {1, 3, 2},    {0, 239, 10}, {1, 16, 2}, {0, 127, 60},
        {1, 127, 90}, {0, 127, 30}, {0, 9999, 0}, {0, 2, 2},  {0, 239, 0}};
    for (std::size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ((std::array<int, 3>{f[i].Low, f[i].High, f[i].Value}), expected[i]) << i;
    }
    struct Case {
        int type, count, low4, high4;
    };
    // The first four fields are shared by all types and the data follows from field 4. Two data
    // bytes make six fields, except for the pitch bend, whose bytes form a single number and so
    // make five.
    for (const Case& c :
         {Case{kEventTypeProgram, 5, 1, 128}, Case{kEventTypePitchBend, 5, -128, 127},
          Case{kEventTypeController, 6, 0, 127}, Case{kEventTypeChannelPressure, 5, 0, 127},
          Case{kEventTypeKeyPressure, 6, 0, 127}}) {
        EventRow row;
        row.Type = c.type;
        row.Status = StatusOfType(c.type);
        const std::vector<EventField> g = RowFields(row);
        ASSERT_EQ(static_cast<int>(g.size()), c.count) << c.type;
        EXPECT_EQ(FieldCount(c.type), c.count);
        EXPECT_EQ(g[4].Low, c.low4) << c.type;
        EXPECT_EQ(g[4].High, c.high4) << c.type;
    }
}

TEST_F(EventListTest, CellsTakeTheirOwnCharactersOnly) {
    struct Case {
        int type, field;
        const char* taken;
        const char* refused;
    };
    // Judges one character at a time, so a minus is taken where a value can be negative, as in a
    // bend or a low octave, and refused in velocities and measures. Whether the whole text makes
    // sense is left to ReadCell.
    for (const Case& c : {
             Case{kEventTypeNote, 4, "0123456789ABCDEFGabcdefg#-", "HhxZ+ ."},
             Case{kEventTypeKeyPressure, 4, "C#-9", "H+"},
             Case{kEventTypePitchBend, 4, "-0129", "A#+"},
             Case{kEventTypeNote, 5, "0179", "-A#"},
             Case{kEventTypeController, 0, "15", "-C"},
         }) {
        for (const char* p = c.taken; *p; ++p)
            EXPECT_TRUE(CellTakes(c.type, c.field, *p)) << c.type << "/" << c.field << " " << *p;
        for (const char* p = c.refused; *p; ++p)
            EXPECT_FALSE(CellTakes(c.type, c.field, *p)) << c.type << "/" << c.field << " " << *p;
    }
}

TEST_F(EventListTest, ACellReadsAsItsFieldOrKeepsTheOldValue) {
    struct Case {
        int type, field;
        EventField range;
        const char* text;
        bool refused;
        int value;
    };
    const EventField pitch{0, 127, 60};
    const EventField bend{-128, 127, 0};
    const EventField beat{1, 4, 1};
    // G8 is 127, the top of the range, so G#8 is refused. A number outside the range is refused
    // too and not pulled to the nearest end: 128 in a bend keeps 0. C lacks its octave. An empty
    // cell keeps the old value as well, but does not count as refused.
    for (const Case& c : {
             Case{kEventTypeNote, 4, pitch, "C#3", false, 61},
             Case{kEventTypeNote, 4, pitch, "c#3", false, 61},
             Case{kEventTypeNote, 4, pitch, "H", true, 60},
             Case{kEventTypeNote, 4, pitch, "C", true, 60},
             Case{kEventTypeNote, 4, pitch, "G8", false, 127},
             Case{kEventTypeNote, 4, pitch, "G#8", true, 60},
             Case{kEventTypeNote, 4, pitch, "", false, 60},
             Case{kEventTypePitchBend, 4, bend, "-128", false, -128},
             Case{kEventTypePitchBend, 4, bend, "128", true, 0},
             Case{kEventTypePitchBend, 4, bend, "--1", true, 0},
             Case{kEventTypeNote, 1, beat, "3", false, 3},
             Case{kEventTypeNote, 1, beat, "5", true, 1},
             Case{kEventTypeNote, 1, beat, "0", true, 1},
             Case{kEventTypeNote, 1, beat, "-1", true, 1},
         }) {
        const CellRead read = ReadCell(c.type, c.field, c.range, c.text);
        EXPECT_EQ(read.Refused, c.refused) << c.text;
        EXPECT_EQ(read.Value, c.value) << c.text;
    }
    // The same 61 is written as a note name in the pitch field and as a plain number in the
    // velocity field.
    EXPECT_EQ(CellText(kEventTypeNote, 4, 61), "C#3");
    EXPECT_EQ(CellText(kEventTypeNote, 5, 61), "61");
}

TEST_F(EventListTest, APointFindsTheFieldOfItsCell) {
    struct Case {
        int x, count, field;
    };
    // The first cell covers x from 31 to 60. Between columns there can be a gap, as at 99, which
    // belongs to no field. The count matters as well: 160 lies in the sixth column, so a row with
    // five fields has nothing there. The last cell ends at 279.
    for (const Case& c : {Case{30, 10, -1}, Case{31, 10, 0}, Case{60, 10, 0}, Case{61, 10, 1},
                          Case{99, 10, -1}, Case{100, 10, 3}, Case{160, 5, -1}, Case{160, 6, 5},
                          Case{279, 10, 9}, Case{280, 10, -1}}) {
        EXPECT_EQ(FieldAt(c.x, c.count), c.field) << c.x;
    }
}

TEST_F(EventListTest, SelectedRowsBecomeTheSongsSelectionOfListedEvents) {
    FillTrack();
    EventFilter notes;
    notes.Shown.fill(false);
    notes.Shown[0] = true;
    const std::vector<EventRow> rows = ListRows(0, {}, 0, -1);
    // The later row comes first, so the range has to be put in order: from the bend at measure 0,
    // clock 240 to the controller at measure 1, clock 10.
    SelectRows(0, notes, rows[3], rows[1]);  // dragged upwards
    const SelectionState& s = CurrentSelection();
    EXPECT_TRUE(s.HasSelection);
    EXPECT_EQ(s.SelectionOwner, kOwnerEventEditor);
    EXPECT_EQ(s.EditSelection, MakeSelection(0, 0, 240, 0, 1, 10));
    // The third argument is the place within the measure: the program is 0, the bend 1, the note
    // 2.
    const std::uint8_t* bend = EventAt(0, 0, 1);
    const std::uint8_t* note = EventAt(0, 0, 2);
    // The bend lies within the range, but the filter given to SelectRows still leaves it out.
    EXPECT_FALSE(EventSelected(s, s.EditSelection, 0, 0, bend));  // filtered out
    EXPECT_TRUE(EventSelected(s, s.EditSelection, 0, 0, note));
    // The end is the last clock of the last measure, 959, and not the time of the last event,
    // which stands at clock 120.
    EXPECT_TRUE(SelectAllEvents(0, {}));
    EXPECT_EQ(CurrentSelection().EditSelection, MakeSelection(0, 0, 0, 0, 3, 959));
}

}  // namespace
}  // namespace velmora::testing
