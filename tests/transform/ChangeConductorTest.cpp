// Change Conductor over songs: the field checks, the tempo operations with their limits, the
// exact tempos kept where nothing changed them, and re-barring, whose rule is a property: every
// note keeps its absolute clock and its time in seconds.
#include <gtest/gtest.h>

#include <random>

#include "ChangeFixture.h"
#include "NoteHeads.h"
#include "resources/StringTable.h"
#include "song/ConductorDraft.h"
#include "song/ExactTempo.h"
#include "song/Markers.h"
#include "transform/ChangeConductor.h"

namespace velmora::testing {
namespace {

// Fixture for the tests that run the change on a real song. The helpers count measures from 0 and
// read the live conductor track at each call, so calling one again after a run shows the new
// state.
class ChangeConductorTest : public ChangeTest {
protected:
    // The settings are reached through a reference and outlive a test. Assigning a default object
    // stops one test's choices from leaking into the next.
    void SetUp() override {
        ChangeTest::SetUp();
        CurrentConductorSettings() = ConductorSettings{};
    }

    // Both ends are zero-based and inclusive, so Range(0, 3) covers four measures. Everything else
    // keeps its default, and tests rely on that: a run with nothing more set is 100 % of every
    // tempo, and one that sets only Top gets a bottom of 4.
    static ConductorRun Range(int first, int last) {
        ConductorRun run;
        run.First = first;
        run.Last = last;
        return run;
    }
    static MeasureDraft Measure(int n) { return DraftOf(ConductorMeasureAt(n)); }
    // The whole tempos of measure n's points as (clock, tempo).
    static std::vector<std::pair<int, int>> Tempos(int n) {
        // Only whole tempos come out here. A tempo kept in microseconds per quarter has to be read
        // with TempoPointMicros instead.
        std::vector<std::pair<int, int>> out;
        for (const TempoPoint& p : Measure(n).Points) out.emplace_back(p.Clock, p.Tempo);
        return out;
    }
    // Writes the meter straight into the stored measure without re-barring anything, so it must
    // come before notes are placed by clock. The default beat of 240 clocks is a quarter; 7/8 is
    // set with 120, an eighth.
    static void SetMeter(int n, int top, int bottom, int beat = 240) {
        ConductorMeasure* c = ConductorData(ConductorMeasureAt(n));
        c->MeterTop = static_cast<std::uint8_t>(top);
        c->MeterBottom = static_cast<std::uint8_t>(bottom);
        // The length is derived from the meter so that the two can't disagree: 7/8 gives 840
        // clocks, 4/4 gives 960.
        c->ClocksPerMeasure = static_cast<std::uint16_t>(MeterClocks(top, bottom));
        c->ClocksPerBeat = static_cast<std::uint16_t>(beat);
    }

    // Every note as the song plays it: absolute start clock and seconds, whole length.
    struct TimedNote {
        int track;
        std::int64_t clock;
        int status, pitch, velocity, length;
        double seconds;
        // Seconds stay out of the key because they are floating point and need a tolerance, while
        // everything in the key must match exactly. The tuple holds references, so it may not
        // outlive its note.
        auto Key() const { return std::tie(track, clock, status, pitch, velocity, length); }
    };
    // Turns each note head from measure and clock into a position that doesn't depend on bar
    // lines, which makes lists taken before and after a re-barring comparable.
    static std::vector<TimedNote> TimedNotes() {
        SongConductor c(ConductorTrack());
        std::vector<TimedNote> out;
        for (const Head& h : Heads())
            out.push_back({h.track, AbsoluteClock(c, {h.measure, h.time}), h.status, h.pitch,
                           h.velocity, h.length, SongSeconds(c, {h.measure, h.time})});
        // Tests compare two lists index by index, so the order must not depend on how the song
        // stores its events. Moving all notes from some clock onwards by the same non-negative
        // amount keeps this order within a track, so index i still means the same note.
        std::sort(out.begin(), out.end(),
                  [](const TimedNote& a, const TimedNote& b) { return a.Key() < b.Key(); });
        return out;
    }
};

TEST(ChangeConductorInput, TheChecksInOrder) {
    struct Case {
        const char* what;
        ConductorTexts texts;
        // The id of the field that is refused, or 0 when the input passes. The message is a string
        // table id and is compared only for a refusal.
        int failed;
        int message;
    };
    // Starts from measures 1 to 4 and lets the case spoil one thing, so a refusal can only come
    // from that edit.
    auto texts = [](auto edit) {
        ConductorTexts t;
        t.From = "1";
        t.To = "4";
        edit(t);
        return t;
    };
    const Case cases[] = {
        {"defaults", texts([](ConductorTexts&) {}), 0, 0},
        {"measure 0", texts([](ConductorTexts& t) { t.From = "0"; }), kConductorFromId, 145},
        {"measure 10000", texts([](ConductorTexts& t) { t.To = "10000"; }), kConductorToId, 145},
        {"5/6", texts([](ConductorTexts& t) {
             // The meter fields are filled together with the tick that makes them count. The top
             // of 5 is fine, so the check has to get past it and name the bottom.
             t.SetMeter = true;
             t.Top = "5";
             t.Bottom = "6";
         }),
         kConductorBottomId, 156},
        {"17/4", texts([](ConductorTexts& t) {
             t.SetMeter = true;
             t.Top = "17";
         }),
         kConductorTopId, 155},
        {"a dotted whole in 2/4", texts([](ConductorTexts& t) {
             // A 2/4 measure has 480 clocks and a dotted whole lasts 1440, so the beat is longer
             // than the measure. Message 157 covers this case.
             t.SetMeter = true;
             t.Top = "2";
             t.BeatIndex = 1;
         }),
         kConductorBeatBarId, 157},
        {"a quarter in 3/8", texts([](ConductorTexts& t) {
             // Here the beat is short enough but doesn't divide the measure: 3/8 has 360 clocks,
             // one and a half quarters of 240. The failing id is the same as for the beat that is
             // too long, so only the message, 158, tells the two apart.
             t.SetMeter = true;
             t.Top = "3";
             t.Bottom = "8";
         }),
         kConductorBeatBarId, 158},
        {"tempo 301", texts([](ConductorTexts& t) {
             // The operation has to be chosen as well, since each one has tempo fields of its own.
             t.Operation = TempoOperation::Set;
             t.SetTempo = "301";
         }),
         kConductorSetTempoId, 159},
        {"0 %", texts([](ConductorTexts& t) { t.Percent = "0"; }), kConductorPercentId, 2010},
        {"smooth to 1000 %", texts([](ConductorTexts& t) {
             t.Operation = TempoOperation::SmoothPercent;
             t.SmoothPercentTo = "1000";
         }),
         kConductorSmoothPercentToId, 2010},
        {"smooth from 9", texts([](ConductorTexts& t) {
             t.Operation = TempoOperation::Smooth;
             t.SmoothFrom = "9";
         }),
         kConductorSmoothFromId, 159},
        {"low limit 5", texts([](ConductorTexts& t) {
             // The limit is ticked so that its text is read. The last case leaves the high limit
             // unticked with text that is no number, and passes.
             t.LowOn = true;
             t.Low = "5";
         }),
         kConductorLowId, 160},
        {"high limit 400", texts([](ConductorTexts& t) {
             t.HighOn = true;
             t.High = "400";
         }),
         kConductorHighId, 161},
        {"an unticked limit is not read", texts([](ConductorTexts& t) { t.High = "x"; }), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConductorRun run;
        const FieldCheck check = CheckConductorInput(c.texts, run);
        EXPECT_EQ(check.FailedId, c.failed);
        if (c.failed != 0) {
            EXPECT_EQ(check.Message, LoadText(c.message));
        }
    }
}

TEST(ChangeConductorInput, ADottedQuarterBeatShowsTempos) {
    // 6/8 with a dotted quarter beat: 720 clocks, two beats; a shown 60 is stored as 90.
    ConductorTexts t;
    // The measures are typed in reverse and counted from 1. The check puts them in order and makes
    // them zero-based, so 3 and 2 become First 1 and Last 2.
    t.From = "3";
    t.To = "2";
    t.SetMeter = true;
    t.Top = "6";
    t.Bottom = "8";
    t.BeatIndex = 5;
    t.Operation = TempoOperation::Set;
    t.SetTempo = "60";
    ConductorRun run;
    ASSERT_TRUE(CheckConductorInput(t, run).Ok());
    EXPECT_EQ(run.First, 1);
    EXPECT_EQ(run.Last, 2);
    EXPECT_EQ(run.BeatClocks, 360);
    EXPECT_EQ(MeterClocks(run.Top, run.Bottom), 720);
    // Tempos are stored in quarters of 240 clocks: 60 beats of 360 clocks are 60 x 360 / 240 = 90
    // quarters a minute. ShownTempo goes the other way, 90 x 240 / 360 = 60.
    EXPECT_EQ(run.Value, 90);
    EXPECT_EQ(ShownTempo(90, 360), 60);
}

TEST_F(ChangeConductorTest, ASmoothRampGivesEveryBeatItsTempo) {
    MakeSong(6);
    // Four of the six measures, so that there is music after the ramp to check.
    ConductorRun run = Range(0, 3);
    run.Operation = TempoOperation::Smooth;
    run.From = 60;
    run.To = 120;
    ASSERT_EQ(RunChangeConductor(run).Result, SpliceResult::Done);
    // 16 beats from 60 to 120: 60 + k x 60 / 16, truncated.
    EXPECT_EQ(Tempos(0),
              (std::vector<std::pair<int, int>>{{0, 60}, {240, 63}, {480, 67}, {720, 71}}));
    // The last beat is k = 15: 60 + 15 x 60 / 16 = 116.25, stored as 116. The end value itself
    // isn't reached inside the range, because it belongs to the clock where the range ends.
    EXPECT_EQ(Tempos(3).back(), std::make_pair(720, 116));
    // Measure 4 lies outside the range and keeps the single tempo of 120 it was made with.
    EXPECT_EQ(Tempos(4), (std::vector<std::pair<int, int>>{{0, 120}}));
    EXPECT_TRUE(SongModified());
    // Seconds follow the new tempos.
    EXPECT_NEAR(ConductorData(ConductorMeasureAt(0))->Seconds,
                60.0 / 60 + 60.0 / 63 + 60.0 / 67 + 60.0 / 71, 1e-3);
}

TEST_F(ChangeConductorTest, TempoOperationsWithinTheirLimits) {
    struct Case {
        const char* what;
        TempoOperation operation;
        int start;  // the first measure's tempo
        int value, from, to, low, high;
        int tempo;   // of measure 1 after the change
        // A 0 means that no tempo point may be left at clock 480, as after a Set, which gives the
        // whole range one tempo.
        int change;  // its change at clock 480, which starts at 200
    };
    // Limits apply to the result, point by point. 50 % of 15 is 7 and is raised to 10, while the
    // 200 in the same measure becomes 100. 150 % of 200 is 300 and is cut to 250, while 20 becomes
    // 30. The smooth percentage depends on the place in the range: clock 480 is halfway through
    // the 960, so it gets 150 %, and 200 becomes 300.
    const Case cases[] = {
        {"50 % of 20 is 10", TempoOperation::Percent, 20, 50, 0, 0, 10, 300, 10, 100},
        {"50 % of 15 is held at 10", TempoOperation::Percent, 15, 50, 0, 0, 10, 300, 10, 100},
        {"150 % under a high limit", TempoOperation::Percent, 20, 150, 0, 0, 10, 250, 30, 250},
        {"set 90 within a low limit", TempoOperation::Set, 20, 90, 0, 0, 100, 300, 100, 0},
        {"add 5", TempoOperation::Add, 20, 5, 0, 0, 10, 300, 25, 205},
        {"add -100 is held at 10", TempoOperation::Add, 20, -100, 0, 0, 10, 300, 10, 100},
        {"smooth 100 % to 200 %", TempoOperation::SmoothPercent, 20, 0, 100, 200, 10, 300, 20, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh song, since the run before it has rewritten the tempos.
        ClearSong(true);
        MakeSong(2);
        ASSERT_TRUE(SetTempoChange(0, 0, c.start));
        ASSERT_TRUE(SetTempoChange(0, 480, 200));
        ConductorRun run = Range(0, 0);
        run.Operation = c.operation;
        run.Value = c.value;
        run.From = c.from;
        run.To = c.to;
        run.Low = c.low;
        run.High = c.high;
        ASSERT_EQ(RunChangeConductor(run).Result, SpliceResult::Done);
        const auto tempos = Tempos(0);
        EXPECT_EQ(tempos.front().second, c.tempo);
        if (c.change == 0)
            EXPECT_EQ(tempos.size(), 1u);
        else
            EXPECT_EQ(tempos.back(), std::make_pair(480, c.change));
        // The second measure is outside the range.
        EXPECT_EQ(Tempos(1).front().second, 120);
    }
}

TEST_F(ChangeConductorTest, ExactTemposStayWhereTheirWholeTempoStays) {
    MakeSong(3);
    // 75.5 quarters a minute, as a MIDI file can give it.
    const std::uint32_t exact = 794702;
    MeasureBlock* b = ConductorMeasureAt(0);
    // The whole tempo has to agree with the exact one, because the exact value is kept only as
    // long as its whole tempo stays the same.
    ConductorData(b)->Tempo = static_cast<std::uint16_t>(TempoOfQuarterMicros(exact));
    MeasureBlock* withExact = ConductorBlockWithExactTempos(b, {exact});
    ASSERT_NE(withExact, nullptr);
    // The block is replaced by way of its predecessor, so measure 0 is addressed through index -1.
    // The checks below fetch the measure again and don't go through b.
    ReplaceMeasureBlock(kConductorList, MeasureAt(kConductorList, -1), withExact);
    ConductorRun run = Range(0, 2);  // 100 % of every tempo
    ASSERT_EQ(RunChangeConductor(run).Result, SpliceResult::Done);
    EXPECT_EQ(TempoPointMicros(ConductorMeasureAt(0), 0), exact);
    // Doubling changes the whole tempo, so the exact value no longer applies. The expected
    // microseconds come from twice the whole tempo, not from half of the exact value, which would
    // differ by the lost fraction.
    run.Value = 200;
    ASSERT_EQ(RunChangeConductor(run).Result, SpliceResult::Done);
    EXPECT_EQ(TempoPointMicros(ConductorMeasureAt(0), 0),
              QuarterMicrosOfTempo(2 * TempoOfQuarterMicros(exact)));
}

// The rule of re-barring as a property: over random songs (notes across bar lines, tempo
// changes, markers), any range and any meter, every note keeps its absolute clock and its
// seconds; after the range everything moves by the same filling.
TEST_F(ChangeConductorTest, RebarringKeepsEveryNoteInTime) {
    // A fixed seed makes a failing round repeatable; the trace names the round.
    std::mt19937 random(19);
    // 4/4 and 1/1 have the same length as the measures the song starts with, so they cover a
    // change of meter that may leave the bar lines where they were.
    const std::pair<int, int> meters[] = {{3, 4}, {6, 8}, {5, 4}, {7, 16}, {2, 2}, {4, 4}, {1, 1}};
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ClearSong(true);
        const int measures = std::uniform_int_distribution<int>(2, 9)(random);
        MakeSong(measures);
        // Every third round has one measure of 840 clocks among those of 960, so a range can hold
        // measures of different lengths. At least two measures are made, so measure 1 exists.
        if (round % 3 == 1) SetMeter(1, 7, 8, 120);
        // Lengths of up to 2500 clocks are more than two and a half measures of 4/4, so notes
        // often cross several bar lines and also the ends of the range.
        std::uniform_int_distribution<int> clock(0, 959), length(1, 2500);
        std::uniform_int_distribution<int> tempo(40, 250);
        for (int n = 0; n < measures; ++n) {
            ASSERT_TRUE(SetTempoChange(n, 0, tempo(random)));
            if (n % 2 == 0) {
                // The second tempo falls on clocks 100 to 579, always after the one at clock 0 and
                // inside the measure.
                ASSERT_TRUE(SetTempoChange(n, 100 + clock(random) / 2, tempo(random)));
            }
        }
        SongConductor c(ConductorTrack());
        for (int i = 0; i < 40; ++i) {
            const int t = i % 3;
            // Start clocks are drawn over the whole song, up to its last clock, and then turned
            // into measure and clock. This stays valid when measure 1 is shorter than the rest.
            const std::int64_t at = std::uniform_int_distribution<std::int64_t>(
                0, AbsoluteClock(c, {measures, 0}) - 1)(random);
            const SongPosition p = PositionAtClock(c, at);
            // Distinct pitches make every key unique, so two notes can't trade places unnoticed.
            AddNote(t, p.Measure, p.Clock, length(random), 30 + i);  // a pitch of its own
        }
        AddShort(2, measures - 1, 5, 0xB0, 7, 100);
        ASSERT_GE(InsertMarker(measures / 2, 17, "m", kTextMarker), 0);
        CommitPendingChange();
        const std::vector<TimedNote> before = TimedNotes();
        const std::int64_t markerBefore =
            AbsoluteClock(c, {MarkerAt(0)->Measure, MarkerAt(0)->Clock});

        const int first = std::uniform_int_distribution<int>(0, measures - 1)(random);
        const int last = std::uniform_int_distribution<int>(first, measures - 1)(random);
        const auto [top, bottom] = meters[round % std::size(meters)];
        // Taken before the run, while the old bar lines still hold. When last is the final
        // measure, this is the end of the song.
        const std::int64_t rangeEnd = AbsoluteClock(c, {last + 1, 0});
        ConductorRun run = Range(first, last);
        run.SetMeter = true;
        run.Top = top;
        run.Bottom = bottom;
        // 3/4 has 720 clocks and takes a beat of 240; 7/16 has 420, no multiple of 240, and takes
        // 120.
        run.BeatClocks = MeterClocks(top, bottom) % 240 == 0 ? 240 : 120;
        const ConductorOutcome outcome = RunChangeConductor(run);
        ASSERT_EQ(outcome.Result, SpliceResult::Done);
        ExpectSongConsistent();

        const std::int64_t newRangeEnd = AbsoluteClock(c, {first + outcome.Measures, 0});
        // The new measures are whole, so the range is rounded up to the next bar line. Two
        // measures of 4/4 are 1920 clocks; in 5/4 of 1200 they need two measures, 2400 clocks, and
        // the filling is 480. It must stay below one new measure, or a measure too many was made.
        const std::int64_t filling = newRangeEnd - rangeEnd;
        EXPECT_GE(filling, 0);
        EXPECT_LT(filling, MeterClocks(top, bottom));
        for (int n = first; n < first + outcome.Measures; ++n) {
            EXPECT_EQ(ConductorData(ConductorMeasureAt(n))->MeterTop, top);
            EXPECT_EQ(ConductorData(ConductorMeasureAt(n))->ClocksPerMeasure,
                      MeterClocks(top, bottom));
        }
        const std::vector<TimedNote> after = TimedNotes();
        ASSERT_EQ(after.size(), before.size());
        // The filling takes time at whatever tempo holds there, so the shift is learned from the
        // first later note and then required of all the others. The optional tells "no note yet"
        // from a shift of 0.
        std::optional<double> shift;  // seconds the music after the range moved by
        for (std::size_t i = 0; i < before.size(); ++i) {
            TimedNote expected = before[i];
            // Only the start moves. The length stays as it was, even for a note that sounds across
            // the end of the range.
            if (expected.clock >= rangeEnd) expected.clock += filling;
            EXPECT_EQ(after[i].Key(), expected.Key()) << i;
            if (before[i].clock < rangeEnd) {
                EXPECT_NEAR(after[i].seconds, before[i].seconds, 1e-6) << i;
            } else {
                if (!shift) shift = after[i].seconds - before[i].seconds;
                EXPECT_NEAR(after[i].seconds - before[i].seconds, *shift, 1e-6) << i;
            }
        }
        const std::int64_t markerAfter =
            AbsoluteClock(c, {MarkerAt(0)->Measure, MarkerAt(0)->Clock});
        // A marker follows the rule for notes: one exactly at the end of the range moves with the
        // music after it.
        EXPECT_EQ(markerAfter, markerBefore >= rangeEnd ? markerBefore + filling : markerBefore);
    }
}

TEST_F(ChangeConductorTest, FourFourToThreeFourAndBack) {
    MakeSong(4);
    // One note on each beat, on two tracks in turn. 300 clocks is longer than a beat, so the note
    // at clock 480 crosses the 3/4 bar line at 720. The last note is shorter and ends at 3800,
    // inside the song's 3840 clocks.
    for (int i = 0; i < 16; ++i) AddNote(i % 2, i / 4, 240 * (i % 4), i == 15 ? 200 : 300, 60 + i);
    CommitPendingChange();
    const std::vector<TimedNote> before = TimedNotes();
    ConductorRun run = Range(0, 3);
    run.SetMeter = true;
    run.Top = 3;
    ASSERT_EQ(RunChangeConductor(run).Measures, 6);  // 3840 clocks in 720-clock measures
    EXPECT_EQ(SongMeasureCount(), 6);
    // The song now has six measures, so the range has to grow to cover all of it again.
    run.Last = 5;
    run.Top = 4;
    // Six measures of 720 are 4320 clocks, four and a half measures of 960, so five are needed.
    // The filling of the first run stays in the song; only the notes return to where they were.
    ASSERT_EQ(RunChangeConductor(run).Measures, 5);
    const std::vector<TimedNote> back = TimedNotes();
    ASSERT_EQ(back.size(), before.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].Key(), before[i].Key());
        EXPECT_NEAR(back[i].seconds, before[i].seconds, 1e-9);
    }
    // Notes held over the bar lines of 3/4 came back whole: 16 heads, no more.
    EXPECT_EQ(Heads().size(), 16u);
    ExpectSongConsistent();
}

TEST_F(ChangeConductorTest, CancelAtTheLockWarningChangesNothing) {
    MakeSong(3);
    AddNote(0, 1, 0, 200);
    const int m = InsertMarker(2, 0, "locked", kTextMarker);
    ASSERT_GE(m, 0);
    // The locked marker sits in the range that would be re-barred, which is what brings up the
    // warning.
    MarkerAt(m)->Locked = 1;
    CommitPendingChange();
    const std::string before = LiveImage();
    // The answer is queued before the run, which takes it when it asks. The count below makes sure
    // that it asked exactly once.
    lockAnswers.push_back(LockWarnAnswer::Cancel);
    ConductorRun run = Range(0, 2);
    run.SetMeter = true;
    run.Top = 3;
    EXPECT_TRUE(RunChangeConductor(run).Cancelled);
    EXPECT_EQ(lockQuestions, 1);
    EXPECT_EQ(LiveImage(), before);
}

}  // namespace
}  // namespace velmora::testing
