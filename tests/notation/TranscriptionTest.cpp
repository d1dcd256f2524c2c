/*
 * Checks how played notes become written values, rests and ties. Most tests put time, pitch and
 * duration notes into a TestScore, turn it into a text dump and compare one staff's lines with the
 * expected ones. The others call the transcription helpers directly on hand-built items and
 * measures, so a rule that breaks can be told apart from a layout that changed. Times are in
 * clocks, 960 to a 4/4 measure and 240 to a quarter.
 */
#include <gtest/gtest.h>

#include "ScoreFixture.h"
#include "notation/Transcription.h"

namespace velmora {
namespace {

using test::Dump;
using test::StaffLines;
using test::TestMeter;
using test::TestNote;
using test::TestScore;

// One row of the rhythm table, filled by position, so the order of the fields matters. Pitch
// numbers and names follow the dump's own octave count: 72 is written C4.
struct RhythmCase {
    const char* what;
    TestMeter meter;
    std::vector<TestNote> notes;
    // For example "0 N C4 - 2 1 - - -" is a note at onset 0, a half with one dot, 480 * 3 / 2 =
    // 720 clocks.
    std::vector<std::string> upper;  // onset kind pitch accidental value dots tuplet tie beam
    // It stands last so that rows can leave it out. 60 clocks is a grid of sixteenths, 960 / 60 =
    // 16 to a 4/4 measure; two rows set 480 and 30 instead.
    int transcribe = 60;
};

// One measure of notes on the upper staff, written as the transcription lays it out.
TEST(Transcription, RhythmsAsWritten) {
    // Apart from the whole rest of the empty 3/4 measure, the expected values of a row add up to
    // its measure, a quick check when adding one: the long split value gives 480 + 360 + 60 + 60 =
    // 960. Starts go to the nearest grid point, so with a grid of 480 a note at 250 is written at
    // 480. A start that would land on the bar line is held back by one step: 940 is nearer to 960
    // than to 900, yet is written at 900.
    const RhythmCase cases[] = {
        {"a short note keeps its length, rests fill the measure",
         {4, 4},
         {{0, 72, 100}},
         {"0 N C4 - 8 0 - - -", "120 R - - 8 0 - - -", "240 R - - 4 0 - - -",
          "480 R - - 2 0 - - -"}},
        {"a staccato note is written as played, a quarter a little short fills its beat",
         {4, 4},
         {{0, 72, 40}, {480, 72, 200}},
         {"0 N C4 - 16 0 - - -", "60 R - - 8 1 - - -", "240 R - - 4 0 - - -",
          "480 N C4 - 4 0 - - -", "720 R - - 4 0 - - -"}},
        {"a recorded whole note", {4, 4}, {{5, 72, 950}}, {"0 N C4 - 1 0 - - -"}},
        {"dotted half and quarter",
         {4, 4},
         {{0, 72, 700}, {720, 74, 200}},
         {"0 N C4 - 2 1 - - -", "720 N D4 - 4 0 - - -"}},
        {"a half on the second beat stays whole",
         {4, 4},
         {{0, 72, 240}, {240, 74, 480}, {720, 76, 240}},
         {"0 N C4 - 4 0 - - -", "240 N D4 - 2 0 - - -", "720 N E4 - 4 0 - - -"}},
        {"syncopated quarters before an odd beat stay whole",
         {4, 4},
         {{0, 72, 120},
          {120, 74, 240},
          {360, 76, 120},
          {480, 77, 120},
          {600, 79, 240},
          {840, 81, 120}},
         {"0 N C4 - 8 0 - - -", "120 N D4 - 4 0 - - -", "360 N E4 - 8 0 - - -",
          "480 N F4 - 8 0 - - -", "600 N G4 - 4 0 - - -", "840 N A4 - 8 0 - - -"}},
        {"a quarter before an even beat is split into tied eighths",
         {4, 4},
         {{0, 72, 120},
          {120, 74, 120},
          {240, 76, 120},
          {360, 77, 240},
          {600, 79, 120},
          {720, 81, 240}},
         {"0 N C4 - 8 0 - - 1", "120 N D4 - 8 0 - - 1", "240 N E4 - 8 0 - - 1",
          "360 N F4 - 8 0 - tie 1", "480 N F4 - 8 0 - - 2", "600 N G4 - 8 0 - - 2",
          "720 N A4 - 4 0 - - -"}},
        {"a note in the last beat is never split",
         {4, 4},
         {{720, 72, 240}},
         {"0 R - - 2 0 - - -", "480 R - - 4 0 - - -", "720 N C4 - 4 0 - - -"}},
        {"a long value is split at the half and tied",
         {4, 4},
         {{0, 72, 900}, {940, 74, 20}},
         {"0 N C4 - 2 0 - tie -", "480 N C4 - 4 1 - - -", "840 R - - 16 0 - - -",
          "900 N D4 - 16 0 - - -"}},
        {"eighth triplet",
         {4, 4},
         {{0, 72, 80}, {80, 74, 80}, {160, 76, 80}},
         {"0 N C4 - 8 0 3:2 - 1", "80 N D4 - 8 0 3:2 - 1", "160 N E4 - 8 0 3:2 - 1",
          "240 R - - 4 0 - - -", "480 R - - 2 0 - - -"}},
        {"quarter triplet",
         {4, 4},
         {{0, 72, 160}, {160, 74, 160}, {320, 76, 160}},
         {"0 N C4 - 4 0 3:2 - -", "160 N D4 - 4 0 3:2 - -", "320 N E4 - 4 0 3:2 - -",
          "480 R - - 2 0 - - -"}},
        {"an empty 3/4 measure shows one whole rest", {3, 4}, {}, {"0 R - - 1 0 - - -"}},
        {"3/4 rests fill beat by beat",
         {3, 4},
         {{240, 72, 200}},
         {"0 R - - 4 0 - - -", "240 N C4 - 4 0 - - -", "480 R - - 4 0 - - -"}},
        {"3/4 dotted half", {3, 4}, {{0, 72, 700}}, {"0 N C4 - 2 1 - - -"}},
        {"6/8 dotted quarter and three eighths",
         {6, 8},
         {{0, 72, 340}, {360, 74, 100}, {480, 76, 100}, {600, 77, 100}},
         {"0 N C4 - 4 1 - - -", "360 N D4 - 8 0 - - 1", "480 N E4 - 8 0 - - 1",
          "600 N F4 - 8 0 - - 1"}},
        {"6/8 splits at the dotted quarter",
         {6, 8},
         {{0, 72, 100}, {120, 74, 220}, {360, 76, 340}},
         {"0 N C4 - 8 0 - - -", "120 N D4 - 4 0 - - -", "360 N E4 - 4 1 - - -"}},
        {"6/8 rests",
         {6, 8},
         {{360, 72, 100}},
         {"0 R - - 4 1 - - -", "360 N C4 - 8 0 - - -", "480 R - - 4 0 - - -"}},
        {"a coarse transcribe value",
         {4, 4},
         {{0, 72, 100}, {250, 74, 100}},
         {"0 N C4 - 2 0 - - -", "480 N D4 - 2 0 - - -"},
         480},
        {"a start just before the bar line stays in the measure",
         {4, 4},
         {{0, 72, 460}, {480, 74, 440}, {950, 76, 10}},
         {"0 N C4 - 2 0 - - -", "480 N D4 - 4 0 - tie -", "720 N D4 - 8 1 - - 1",
          "900 N E4 - 16 0 - - 1"}},
        {"the last chord held to the end of the measure lasts to it",
         {4, 4},
         {{0, 72, 940}},
         {"0 N C4 - 1 0 - - -"}},
        {"a remainder no single value can write is tied on",
         {4, 4},
         {{0, 70, 100}, {120, 72, 700}, {840, 74, 100}},
         {"0 N Bb3 b 8 0 - - 1", "120 N C4 - 8 0 - tie 1", "240 N C4 - 2 0 - tie -",
          "720 N C4 - 8 0 - - 2", "840 N D4 - 8 0 - - 2"}},
        {"the last dotted value stops at the bar line",
         {6, 8},
         {{0, 72, 400}, {420, 74, 250}},
         {"0 N C4 - 4 1 - tie -", "360 N C4 - 16 0 - - -", "420 N D4 - 4 0 - - -",
          "660 R - - 16 0 - - -"},
         30},
        {"legato sixteenths held into the next note are a line of sixteenths",
         {2, 4},
         {{0, 72, 80},
          {60, 74, 85},
          {120, 76, 80},
          {180, 77, 90},
          {240, 79, 75},
          {300, 77, 80},
          {360, 76, 85},
          {420, 74, 60}},
         {"0 N C4 - 16 0 - - 1", "60 N D4 - 16 0 - - 1", "120 N E4 - 16 0 - - 1",
          "180 N F4 - 16 0 - - 1", "240 N G4 - 16 0 - - 2", "300 N F4 - 16 0 - - 2",
          "360 N E4 - 16 0 - - 2", "420 N D4 - 16 0 - - 2"}},
        {"a half note and a half rest",
         {4, 4},
         {{0, 72, 470}},
         {"0 N C4 - 2 0 - - -", "480 R - - 2 0 - - -"}},
        {"a short eighth keeps its eighth rest",
         {4, 4},
         {{0, 72, 100}, {480, 74, 460}},
         {"0 N C4 - 8 0 - - -", "120 R - - 8 0 - - -", "240 R - - 4 0 - - -",
          "480 N D4 - 2 0 - - -"}},
        {"6/8 rests are grouped by the dotted quarter",
         {6, 8},
         {{0, 72, 100}},
         {"0 N C4 - 8 0 - - -", "120 R - - 4 0 - - -", "360 R - - 4 1 - - -"}},
    };
    for (const RhythmCase& c : cases) {
        TestScore t;
        t.meter = c.meter;
        t.transcribe = c.transcribe;
        t.measures = {c.notes};
        // The whole list is compared, so a missing, extra or reordered line fails too. Only the
        // upper staff is checked, which is why the rows keep to pitches written there.
        EXPECT_EQ(StaffLines(Dump(t), 1, 'U'), c.upper) << c.what;
    }
}

TEST(Transcription, ChordsAreSharedByBothStaves) {
    TestScore t;
    // The onsets 0, 10 and 20 are meant to come out as one column at 0, and 240 and 250 as one at
    // 240, although the notes of each column are divided between the staves.
    t.measures = {{{0, 72, 230}, {10, 64, 230}, {20, 48, 230}, {240, 74, 480}, {250, 43, 480}}};
    const std::string dump = Dump(t);
    // Notes of one column are listed from the lowest up, so E3 (64) comes before C4 (72) whatever
    // order they were played in.
    EXPECT_EQ(StaffLines(dump, 1, 'U'),
              (std::vector<std::string>{"0 N E3 - 4 0 - - -", "0 N C4 - 4 0 - - -",
                                        "240 N D4 - 2 0 - - -", "720 R - - 4 0 - - -"}));
    // Each staff writes its own rest for the silence from 720 to 960.
    EXPECT_EQ(StaffLines(dump, 1, 'L'),
              (std::vector<std::string>{"0 N C2 - 4 0 - - -", "240 N G1 - 2 0 - - -",
                                        "720 R - - 4 0 - - -"}));
}

// 33 notes at once: the upper staff's pass takes 32, the lower staff's the rest; none is lost.
TEST(Transcription, ChordOfThirtyThreeNotes) {
    TestScore t;
    std::vector<TestNote> notes;
    // 40 to 72 inclusive makes 33 pitches, one more than a single pass takes.
    for (int p = 40; p < 73; ++p) notes.push_back({0, p, 240});
    t.measures = {notes};
    const std::string dump = Dump(t);
    int written = 0;
    // Searching back from position 0 makes this a prefix test, adding 1 for a note at onset 0. A
    // line such as "240 N ..." also holds "0 N", but further in, and is not counted.
    for (const std::string& line : StaffLines(dump, 1, 'U')) written += line.rfind("0 N", 0) == 0;
    for (const std::string& line : StaffLines(dump, 1, 'L')) written += line.rfind("0 N", 0) == 0;
    EXPECT_EQ(written, 33);
}

TEST(Transcription, TiesAcrossTheBarLine) {
    TestScore t;
    // One held note stored as two pieces: the first ends at 720 + 240 = 960, the bar line, and the
    // second opens the next measure. The fourth number marks the piece that goes on (1) and the
    // one that was carried in (2).
    t.measures = {{{720, 72, 240, 1}}, {{0, 72, 240, 2}, {480, 74, 200}}};
    const std::string dump = Dump(t);
    // The tie is marked on the note it leaves, so the C4 that receives it in measure 2 shows "-"
    // in that column.
    EXPECT_EQ(StaffLines(dump, 1, 'U').back(), "720 N C4 - 4 0 - tie -");
    EXPECT_EQ(StaffLines(dump, 2, 'U'),
              (std::vector<std::string>{"0 N C4 - 4 0 - - -", "240 R - - 4 0 - - -",
                                        "480 N D4 - 4 0 - - -", "720 R - - 4 0 - - -"}));
}

TEST(Transcription, ValuesRestsAndKeptValues) {
    // The clocks written can exceed the length asked for: 300 becomes a dotted quarter of 360, and
    // 0 or 3 still gives the shortest value, 7, never an empty one.
    struct ValueCase {
        int length, code, dots, clocks;
    } values[] = {
        {960, 1, 0, 960}, {480, 2, 0, 480}, {300, 3, 1, 360}, {400, 3, 2, 420}, {470, 3, 2, 420},
        {60, 5, 0, 60},   {29, 7, 2, 25},   {3, 8, 0, 7},     {0, 8, 0, 7},
    };
    for (const ValueCase& v : values) {
        ScoreItem it;
        // This call must come first: it stores the value and dots in the item that the next checks
        // read.
        EXPECT_EQ(ChooseValue(it, v.length), v.clocks) << v.length;
        EXPECT_EQ(it.Value(), v.code) << v.length;
        EXPECT_EQ(it.Dots(), v.dots) << v.length;
        // Two dots are worked out here in one multiplication, which can round differently from the
        // chosen length. For 29, a base of 15 gives 15 * 7 / 4 = 26, while the expected 25 matches
        // 15 + 7 + 3. For a quarter both ways give 420.
        EXPECT_EQ(ValueClocks(it), v.dots == 2 ? kNoteValueTable[v.code] * 7 / 4 : v.clocks)
            << v.length;
    }
    ScoreItem triplet;
    triplet.ValueCode = 4;
    triplet.TupletRatio = kTriplet;
    // An eighth of 120 clocks in a triplet lasts 120 * 2 / 3 = 80.
    EXPECT_EQ(ValueClocks(triplet), 80);

    ScoreMeasure four;  // 4/4
    ScoreMeasure three;
    three.ClocksPerMeasure = 720;
    three.MeterTop = 3;
    struct RestCase {
        const ScoreMeasure* m;
        int start, end, length;
    } rests[] = {
        {&four, 0, 960, 480},   {&four, 480, 960, 480}, {&four, 240, 960, 240},
        {&four, 120, 960, 120}, {&four, 120, 200, 80},  {&three, 0, 720, 240},
        {&four, 0, 300, 240},
    };
    // The result is the next single rest, not the whole gap. Going on from 120 to 960 in 4/4 gives
    // 120, then 240, then 480, the rests of the first rhythm case. The end also limits it: from
    // 120 to 200 only 80 is left.
    for (const RestCase& r : rests)
        EXPECT_EQ(RestLength(r.start, r.end, *r.m), r.length) << r.start << "-" << r.end;

    EXPECT_TRUE(KeepWhole(0, 1, 480, 0, 960));
    // Two quarters that both start 120 into a beat. The one at 120 crosses beat 1, counted from 0,
    // and stays whole; the one at 360 crosses beat 2, the middle of the measure, and is split, as
    // in the syncopated and tied-eighth rows above.
    EXPECT_TRUE(KeepWhole(120, 1, 240, 120, 960));
    EXPECT_FALSE(KeepWhole(120, 2, 240, 360, 960));
    EXPECT_TRUE(KeepWhole(0, 1, 360, 0, 960));
    EXPECT_EQ(Quantize(29, 60), 0);
    EXPECT_EQ(Quantize(30, 60), 0);  // half way: the lower one
    EXPECT_EQ(Quantize(31, 60), 60);
    // One clock short of the midpoint between 60 and 120, which is 90.
    EXPECT_EQ(Quantize(89, 60), 60);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(Transcription, TieDirectionAndLookups) {
    ScoreMeasure m;
    // Stores the note in the measure and hands back a separate copy. A reference into Items could
    // dangle once a later push_back moves the vector.
    auto note = [&](int x, int step) {
        ScoreItem n;
        n.Status = kItemNote;
        n.XPos = static_cast<std::uint8_t>(x);
        n.YPos = static_cast<std::int8_t>(step);
        m.Items.push_back(n);
        return n;
    };
    // The three notes at x 0 form a chord, while those at 64 and 128 stand alone. Direction
    // depends on a note's place in its column, so the whole chord is stored before the first
    // question is asked.
    ScoreItem low = note(0, 2);
    ScoreItem mid = note(0, 4);
    ScoreItem high = note(0, 8);
    ScoreItem single = note(64, 5);
    ScoreItem singleHigh = note(128, 9);
    EXPECT_TRUE(TieDirection(m, low));     // the chord's lowest note: below
    EXPECT_TRUE(TieDirection(m, mid));     // inner notes below the middle line: below
    EXPECT_FALSE(TieDirection(m, high));   // the highest: above
    EXPECT_TRUE(TieDirection(m, single));  // a single note below the middle line: below
    EXPECT_FALSE(TieDirection(m, singleHigh));

    // AddTie returns an index into Items, which stays usable when the second call makes the list
    // grow. The first tie comes in over the bar line and ends at x 10 on step 2; the second runs
    // from x 0 to 64 on step 8.
    int into = AddTie(m, kUpperStaff, 0, true, 0, 0, 10, 2, true);
    int inside = AddTie(m, kUpperStaff, 0, false, 240, 0, 64, 8, false);
    // The sign of the curve follows the last argument: -4 for a tie below, 4 for one above.
    EXPECT_EQ(m.Items[static_cast<std::size_t>(into)].Curve, -4);
    EXPECT_EQ(m.Items[static_cast<std::size_t>(inside)].Curve, 4);
    EXPECT_EQ(m.Items[static_cast<std::size_t>(inside)].RedFlags, 0);
    int t = FindTie(m, kUpperStaff, 0, 8, TieLookup::Starting);
    // A failed lookup is negative, so the test has to stop here before using it as an index.
    ASSERT_GE(t, 0);
    EXPECT_EQ(m.Items[static_cast<std::size_t>(t)].EndX, 64);
    EXPECT_GE(FindTie(m, kUpperStaff, 64, 8, TieLookup::Ending), 0);
    // The tie that ends at 64 began inside the measure, so the lookup for ties from across the bar
    // line passes over it, though the plain Ending lookup finds it.
    EXPECT_LT(FindTie(m, kUpperStaff, 64, 8, TieLookup::EndingAcross), 0);
    EXPECT_GE(FindTie(m, kUpperStaff, 10, 2, TieLookup::EndingAcross), 0);
    EXPECT_LT(FindTie(m, kLowerStaff, 0, 8, TieLookup::Starting), 0);
    // Ignored ties stay in Items and are only skipped by the lookup: the search that succeeded
    // above must now find nothing.
    for (ScoreItem& it : m.Items) {
        if (it.IsTie()) it.RedFlags |= kTieIgnored;
    }
    EXPECT_LT(FindTie(m, kUpperStaff, 0, 8, TieLookup::Starting), 0);
}

}  // namespace
}  // namespace velmora
