/*
 * Checks the conversions between song positions, absolute clocks, seconds and measure:beat:clock
 * text. They all read a conductor, the list of measures with their meter, tempo and tempo changes,
 * which most tests build in memory and the last one takes from the song itself. A quarter note is
 * 240 clocks, so a stretch at one tempo lasts clocks / (4 * tempo) seconds. Positions count
 * measures and clocks from 0, the text form counts measures and beats from 1. Past the last
 * measure its meter and the tempo last in force go on, and an empty song uses the template.
 */
#include <gtest/gtest.h>

#include "song/SongLayoutFixture.h"
#include "song/TimeBase.h"

namespace velmora {
namespace {

TEST(MeterTest, ClocksAndTempoViews) {
    // A measure has 960 * beats / note value clocks, so 7/16 gives 7 * 60 = 420. A note value of 0
    // gives 0 instead of dividing by it.
    EXPECT_EQ(MeterClocks(4, 4), 960);
    EXPECT_EQ(MeterClocks(3, 4), 720);
    EXPECT_EQ(MeterClocks(6, 8), 720);
    EXPECT_EQ(MeterClocks(7, 16), 420);
    EXPECT_EQ(MeterClocks(3, 0), 0);
    // An eighth-note beat shows tempo 120 as 240; entering 240 stores 120 again.
    EXPECT_EQ(BeatTempo(120, 120), 240);
    EXPECT_EQ(QuarterTempo(240, 120), 120);
    EXPECT_EQ(BeatTempo(120, 360), 80);
    // Entered tempos are held between 10 and 300 quarter notes a minute, which is why 1000 becomes
    // 300 and 5 becomes 10 below.
    EXPECT_EQ(QuarterTempo(1000, 240), 300);
    EXPECT_EQ(QuarterTempo(5, 240), 10);
    EXPECT_EQ(EffectiveTempo(120, 12), 132);
    // 120 - 200 would be negative, so the lower limit of 10 applies after the offset is added.
    EXPECT_EQ(EffectiveTempo(120, -200), 10);
    EXPECT_EQ(EffectiveTempo(0, 0), 10);  // a broken stored tempo never divides by zero
}

// One song of several meters, with a tempo change inside measure 2.
class TimeBaseSong : public ::testing::Test {
protected:
    void SetUp() override {
        c.Add(2, 4, 4, 120);                    // measures 0-1: 960 clocks, 2.0 s
        // The fifth argument is the beat length in clocks; the list holds pairs of clock and new
        // tempo.
        c.Add(1, 4, 4, 120, 240, {{480, 60}});  // measure 2: 1.0 s + 2.0 s
        c.Add(1, 3, 4, 60);                     // measure 3: 720 clocks at 60 = 3.0 s
        c.Add(1, 6, 8, 120, 120);               // measure 4: 720 clocks, eighth beat
        c.Add(1, 7, 16, 120, 60);               // measure 5: 420 clocks
    }
    MemoryConductor c;
};

TEST_F(TimeBaseSong, MeasureSecondsFollowTempoChanges) {
    EXPECT_DOUBLE_EQ(MeasureSeconds(c.At(0), 960), 2.0);
    EXPECT_DOUBLE_EQ(MeasureSeconds(c.At(2), 960), 3.0);
    EXPECT_DOUBLE_EQ(MeasureSeconds(c.At(2), 480), 1.0);  // the change at 480 not yet in force
    // 480 clocks at 120 take 1.0 s and the other 240 at 60 take 1.0 s more.
    EXPECT_DOUBLE_EQ(MeasureSeconds(c.At(2), 720), 2.0);
    EXPECT_DOUBLE_EQ(MeasureSeconds(c.At(3), 720), 3.0);
    // A tempo offset of +60 plays measure 0 at 180.
    EXPECT_DOUBLE_EQ(MeasureSeconds(c.At(0), 960, 60), 960.0 / (4 * 180));
    // Seconds is already filled in for measures built in memory, without a call to
    // RecomputeSeconds. It is stored as a float, hence the comparison in float precision.
    EXPECT_FLOAT_EQ(ConductorData(c.At(2))->Seconds, 3.0f);
}

TEST_F(TimeBaseSong, SongSecondsTable) {
    struct Case {
        SongPosition at;
        double seconds;
    };
    // Measures 0 to 5 last 2, 2, 3, 3, 1.5 and 0.875 seconds. A position adds up the measures
    // before it and then the part of its own, so {3, 240} is 7.0 plus 240 / 240 = 8.0.
    const Case cases[] = {
        {{0, 0}, 0.0},
        {{1, 0}, 2.0},
        {{2, 480}, 5.0},
        {{2, 720}, 6.0},
        {{3, 0}, 7.0},
        {{3, 240}, 8.0},
        {{4, 0}, 10.0},
        {{5, 0}, 11.5},
        {{6, 0}, 11.5 + 420.0 / 480},
        // Beyond the end: 420-clock measures at 120 go on.
        {{8, 210}, 11.5 + (3 * 420 + 210) / 480.0},
    };
    for (const Case& k : cases) {
        EXPECT_DOUBLE_EQ(SongSeconds(c, k.at), k.seconds) << k.at;
    }
}

TEST(TimeBaseTest, SongSecondsPastTheEndKeepTheLastTempoInForce) {
    MemoryConductor c;
    c.Add(1, 4, 4, 120, 240, {{480, 60}});
    // One second to the change, two after it; the following measures play at 60.
    EXPECT_DOUBLE_EQ(SongSeconds(c, {1, 0}), 3.0);
    // 240 clocks at 60 take 1 second. Going back to the measure's opening tempo of 120 would give
    // 3.5 instead of 4.0.
    EXPECT_DOUBLE_EQ(SongSeconds(c, {1, 240}), 4.0);
    EXPECT_DOUBLE_EQ(SongSeconds(c, {2, 0}), 7.0);
}

TEST(TimeBaseTest, EmptySongUsesTheTemplate) {
    MemoryConductor c;
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.At(5), c.Template());
    // The template is 4/4 at 120: two measures of 2.0 s and half of a third.
    EXPECT_DOUBLE_EQ(SongSeconds(c, {2, 480}), 5.0);
    EXPECT_EQ(AbsoluteClock(c, {3, 10}), 3 * 960 + 10);
    EXPECT_EQ(PositionAtClock(c, 2890), (SongPosition{3, 10}));
}

TEST_F(TimeBaseSong, RecomputeSecondsRefreshesEveryMeasureAndTheTemplate) {
    // A wrong stored value shows that RecomputeSeconds works from meter and tempo and does not
    // keep what it finds.
    ConductorData(c.At(1))->Seconds = 99.0f;
    ConductorData(c.Template())->Tempo = 80;  // 960 / 320: 3.0 s, needs floating point
    ConductorData(c.Template())->ClocksPerMeasure = 720;
    RecomputeSeconds(c);
    EXPECT_FLOAT_EQ(ConductorData(c.At(1))->Seconds, 2.0f);
    EXPECT_FLOAT_EQ(ConductorData(c.At(2))->Seconds, 3.0f);
    // 720 / 320 is 2.25; whole-number division would cut it to 2.
    EXPECT_FLOAT_EQ(ConductorData(c.Template())->Seconds, 720.0f / 320.0f);
}

TEST_F(TimeBaseSong, AbsoluteClocksBothWays) {
    struct Case {
        SongPosition at;
        std::int64_t clock;
    };
    // The measures start at clocks 0, 960, 1920, 2880, 3600 and 4320, and the song ends at 4740.
    // Each row is checked both ways, so the last clock of a measure must not slip into the next,
    // nor a bar line back into the one before.
    const Case cases[] = {
        {{0, 0}, 0},      {{0, 959}, 959}, {{1, 0}, 960},
        {{3, 719}, 3599}, {{4, 0}, 3600},  {{5, 0}, 4320},
        {{5, 419}, 4739}, {{6, 0}, 4740},  {{9, 5}, 4740 + 3 * 420 + 5},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(AbsoluteClock(c, k.at), k.clock) << k.at;
        EXPECT_EQ(PositionAtClock(c, k.clock), k.at) << k.clock;
    }
    // Clocks before the song are held at its start.
    EXPECT_EQ(PositionAtClock(c, -5), (SongPosition{0, 0}));
}

TEST_F(TimeBaseSong, AddClocksAndClocksBetween) {
    // 60 clocks finish measure 0 and the other 40 run into measure 1.
    EXPECT_EQ(AddClocks(c, {0, 900}, 100), (SongPosition{1, 40}));
    EXPECT_EQ(AddClocks(c, {2, 0}, 960 + 720 + 720), (SongPosition{5, 0}));
    EXPECT_EQ(AddClocks(c, {5, 400}, 20 + 420 * 2 + 7), (SongPosition{8, 7}));  // past the end
    // A negative count leaves the position as it is; AddClocks does not move backwards.
    EXPECT_EQ(AddClocks(c, {1, 5}, -10), (SongPosition{1, 5}));
    // Both end positions are counted, so a range from a position to itself is 1 clock long, and a
    // full 4/4 measure runs from 0 to 959.
    EXPECT_EQ(ClocksBetween(c, {1, 10}, {1, 10}), 1);
    EXPECT_EQ(ClocksBetween(c, {0, 0}, {0, 959}), 960);
    EXPECT_EQ(ClocksBetween(c, {0, 900}, {3, 0}), 60 + 960 + 960 + 1);
    EXPECT_EQ(ClocksBetween(c, {5, 0}, {7, 419}), 3 * 420);
    // ClocksBetween (p, AddClocks (p, n - 1)) is n.
    EXPECT_EQ(ClocksBetween(c, {2, 700}, AddClocks(c, {2, 700}, 1999)), 2000);
}

TEST_F(TimeBaseSong, BeatViewOfPositions) {
    EXPECT_EQ(MbcOf(c, {0, 0}), (MbcTime{1, 1, 0}));
    // 959 is three whole beats of 240 and 239 more: beat 4, clock 239.
    EXPECT_EQ(MbcOf(c, {2, 959}), (MbcTime{3, 4, 239}));
    EXPECT_EQ(MbcOf(c, {4, 130}), (MbcTime{5, 2, 10}));  // eighth-note beats
    EXPECT_EQ(MbcOf(c, {5, 419}), (MbcTime{6, 7, 59}));
    // A negative clock is shown as the start of its own measure, not as part of the one before.
    EXPECT_EQ(MbcOf(c, {1, -30}), (MbcTime{2, 1, 0}));
    EXPECT_EQ(PositionOfMbc(c, {3, 4, 239}), (SongPosition{2, 959}));
    EXPECT_EQ(PositionOfMbc(c, {6, 7, 59}), (SongPosition{5, 419}));
    // Beat 4 would start at clock 720, which is already the length of the measure. Fields out of
    // range are refused, not carried over into the next beat or measure.
    EXPECT_EQ(PositionOfMbc(c, {4, 4, 0}), std::nullopt);  // 3/4 has three beats
    EXPECT_EQ(PositionOfMbc(c, {1, 1, 240}), std::nullopt);
    EXPECT_EQ(PositionOfMbc(c, {0, 1, 0}), std::nullopt);
    EXPECT_EQ(PositionOfMbc(c, {10000, 1, 0}), std::nullopt);
    // 9999 is the highest measure accepted. Beat 7 of the repeated 7/16 meter starts at 6 * 60 =
    // 360.
    EXPECT_EQ(PositionOfMbc(c, {9999, 7, 0}), (SongPosition{9998, 360}));  // last meter repeats
}

TEST(MbcTextTest, FormatTable) {
    struct Case {
        int measure, beat, clock;
        const char* text;
    };
    // Fields are filled with zeros to at least 4, 2 and 3 characters. A minus sign counts towards
    // the width, so -1 becomes -001 and -5 becomes -05.
    const Case cases[] = {
        {1, 1, 0, "0001:01:000"},
        {12, 3, 45, "0012:03:045"},
        {9999, 16, 959, "9999:16:959"},
        // Wider values keep their digits instead of running over the neighbouring field.
        {10000, 1, 0, "10000:01:000"},
        {1, 1, 1200, "0001:01:1200"},
        {-1, 1, 0, "-001:01:000"},
        {1, 1, -5, "0001:01:-05"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(FormatMbc(k.measure, k.beat, k.clock), k.text);
    }
    // The widest possible values stay whole.
    EXPECT_EQ(FormatMbc(INT32_MIN, INT32_MIN, INT32_MIN), "-2147483648:-2147483648:-2147483648");
}

TEST(MbcTextTest, ParseRoundTripsAndRefusals) {
    for (MbcTime t : {MbcTime{1, 1, 0}, MbcTime{9999, 16, 959}, MbcTime{123, 4, 56}}) {
        // Parsing knows no conductor, so it checks only the form: beat 16 and clock 959 pass here,
        // and whether they exist in a measure is left to PositionOfMbc.
        EXPECT_EQ(ParseMbc(FormatMbc(t)), t);
    }
    EXPECT_EQ(ParseMbc("3:2:10"), (MbcTime{3, 2, 10}));
    // Exactly three numbers are taken, with no empty field, no blanks, nothing after the last and
    // none too large for an int. Leading zeros are not needed, as 3:2:10 above shows.
    for (const char* bad : {"", "1", "1:2", "1:2:", "1::3", "a:1:0", "1:1:0:0", "1:1:0 ",
                            "99999999999:1:0", " 1:1:0"}) {
        EXPECT_EQ(ParseMbc(bad), std::nullopt) << bad;
    }
}

// The song's own conductor reads the same as one built in memory.
class SongConductorTest : public velmora::testing::SongLayoutTest {};

TEST_F(SongConductorTest, ConversionsReadTheSongsConductor) {
    SongConductor song(ConductorTrack());
    EXPECT_EQ(song.Count(), 0);
    EXPECT_EQ(song.At(3), song.Template());
    // Asking for measure 3 creates measures 0 to 3, which gives the count of 4 below.
    ASSERT_TRUE(EnsureMeasure(kConductorList, 3));
    ASSERT_TRUE(SetTempoChange(1, 480, 60));
    ASSERT_TRUE(SetTempoChange(2, 0, 60));
    ASSERT_TRUE(SetTempoChange(3, 0, 60));
    // Brings the stored Seconds up to date after the tempo edits, as they are compared measure by
    // measure below.
    RecomputeSeconds(song);

    MemoryConductor memory;
    memory.Add(1, 4, 4, 120);
    memory.Add(1, 4, 4, 120, 240, {{480, 60}});
    memory.Add(2, 4, 4, 60);
    EXPECT_EQ(song.Count(), 4);
    EXPECT_EQ(song.At(9), ConductorMeasureAt(9));
    for (int m = 0; m < 4; ++m) {
        EXPECT_FLOAT_EQ(ConductorData(song.At(m))->Seconds, ConductorData(memory.At(m))->Seconds);
    }
    // One position after the tempo change inside measure 1, one in the last measure and one past
    // the end. The last is 2 + 3 + 4 + 4 seconds and two more measures at 60, 21 in all.
    for (SongPosition p : {SongPosition{1, 600}, SongPosition{3, 10}, SongPosition{6, 0}}) {
        EXPECT_DOUBLE_EQ(SongSeconds(song, p), SongSeconds(memory, p)) << p;
        EXPECT_EQ(AbsoluteClock(song, p), AbsoluteClock(memory, p));
    }
}

}  // namespace
}  // namespace velmora
