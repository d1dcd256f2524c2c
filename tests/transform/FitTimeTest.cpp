// Fit Time over songs: the stretch reaches its target length to the frame, the tempo question
// and its three answers, a cancelled fit leaving the song as it was, the dialog's length and
// its checks.
#include <gtest/gtest.h>

#include "ChangeFixture.h"
#include "song/ConductorDraft.h"
#include "song/SharedBlocks.h"
#include "song/Smpte.h"
#include "transform/FitTime.h"

namespace velmora::testing {
namespace {

class FitTimeTest : public ChangeTest {
protected:
    // Scripted replies, used up from the front. Once the list is empty the reply is Yes, so a test
    // that scripts nothing agrees to every question.
    std::vector<TempoAnswer> answers;
    std::vector<std::string> asked;
    // The callback works on the fixture's own lists through this, so it must not outlive the test.
    // It records each text before replying, which lets a test count the questions even when the
    // reply cancels the fit.
    TempoQuestion Ask() {
        return [this](const std::string& text) {
            asked.push_back(text);
            if (answers.empty()) return TempoAnswer::Yes;
            const TempoAnswer a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
    }
    // The region runs from clock 0 of the first measure to the last clock of the last one, 959 in
    // a measure of 960. That clock is read from the conductor, so meters must be set before this
    // is called.
    static FitRegion Measures(int first, int last) {
        return FitRegionOf(MakeSelection(
            0, first, 0, 63, last, ConductorData(ConductorMeasureAt(last))->ClocksPerMeasure - 1));
    }
    static std::vector<int> Tempos(int n) {
        std::vector<int> out;
        for (const TempoPoint& p : DraftOf(ConductorMeasureAt(n)).Points) out.push_back(p.Tempo);
        return out;
    }
    // Writes the meter straight into the conductor block, so the clock counts have to be set along
    // with it. In 7/8 a beat is 120 clocks and the measure 7 x 120 = 840. Stored seconds are not
    // touched here, and callers bring them up to date afterwards.
    static void SetMeter(int n, int top, int bottom) {
        ConductorMeasure* c = ConductorData(ConductorMeasureAt(n));
        c->MeterTop = static_cast<std::uint8_t>(top);
        c->MeterBottom = static_cast<std::uint8_t>(bottom);
        c->ClocksPerMeasure = static_cast<std::uint16_t>(MeterClocks(top, bottom));
        c->ClocksPerBeat = static_cast<std::uint16_t>(bottom == 8 ? 120 : 240);
    }
};

TEST_F(FitTimeTest, TheStretchReachesItsTargetToTheFrame) {
    struct Case {
        const char* what;
        int measures;
        int top, bottom;
        int tempo, change;  // base tempo of every measure and a change at its second beat (0 none)
        int first, last;
        std::int64_t target;
    };
    // In the first two cases 8 measures at 120 last 16 s. Reaching 30 s takes a tempo of 120 x 16
    // / 30 = 64, while 13.7 s needs about 140.1, which lies between two whole tempos. The targets
    // keep the needed tempos within 10-300, so no question is expected.
    const Case cases[] = {
        {"4/4 at 120 to 30 s", 8, 4, 4, 120, 0, 0, 7, 30000},
        {"4/4 at 120 to 13.7 s", 8, 4, 4, 120, 0, 0, 7, 13700},
        {"3/4 with changes to 20 s", 10, 3, 4, 96, 140, 0, 9, 20000},
        {"7/8 to 9.4 s", 6, 7, 8, 180, 0, 1, 4, 9400},
        {"a middle stretch to 5 s", 6, 4, 4, 100, 70, 2, 3, 5000},
        {"slower: 4/4 at 200 to 61 s", 12, 4, 4, 200, 150, 0, 11, 61000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSong(true);
        MakeSong(c.measures);
        for (int n = 0; n < c.measures; ++n) {
            // The meter comes first because the second tempo change is placed by ClocksPerBeat:
            // clock 240 in 4/4, clock 120 in 7/8.
            SetMeter(n, c.top, c.bottom);
            ASSERT_TRUE(SetTempoChange(n, 0, c.tempo));
            if (c.change) {
                ASSERT_TRUE(SetTempoChange(n, ConductorData(ConductorMeasureAt(n))->ClocksPerBeat,
                                           c.change));
            }
        }
        // Meters were written directly into the blocks, so the seconds are recomputed before any
        // length is measured.
        SongConductor song(ConductorTrack());
        RecomputeSeconds(song);
        // The last measure's tempos before the fit. They are compared later only where the region
        // ends before that measure, as in the 7/8 case and the middle stretch.
        const std::vector<int> outside = Tempos(c.measures - 1);
        const FitRegion region = Measures(c.first, c.last);
        const FitOutcome outcome = RunFitTime(region, c.target, Ask());
        ASSERT_TRUE(outcome.Changed);
        EXPECT_TRUE(asked.empty());
        EXPECT_TRUE(SongModified());
        // One frame at 30 frames a second is 1000 / 30, about 33.3 ms, and the fitted length may
        // miss the target by that much.
        EXPECT_NEAR(static_cast<double>(FitRegionMilliseconds(region)),
                    static_cast<double>(c.target), 1000.0 / 30);
        // No two tempos in a row are the same.
        for (int n = c.first; n <= c.last; ++n) {
            // The comparison stays inside one measure. Neighbouring measures may well begin with
            // the same tempo, since each holds its own first point.
            const std::vector<int> t = Tempos(n);
            for (std::size_t i = 1; i < t.size(); ++i) EXPECT_NE(t[i], t[i - 1]) << n;
        }
        if (c.last < c.measures - 1) {
            EXPECT_EQ(Tempos(c.measures - 1), outside);
        }
        ExpectSongConsistent();
    }
}

TEST_F(FitTimeTest, DoublingAPassageAt120Gives60) {
    MakeSong(4);
    const FitRegion region = Measures(0, 3);
    // Four measures of four beats at half a second each: 16 x 500 = 8000 ms.
    ASSERT_EQ(FitRegionMilliseconds(region), 8000);
    EXPECT_TRUE(RunFitTime(region, 16000, Ask()).Changed);
    // Comparing the whole list also shows that each measure has a single tempo point, with no
    // extra one added by the fit.
    for (int n = 0; n < 4; ++n) EXPECT_EQ(Tempos(n), std::vector<int>{60});
    EXPECT_EQ(FitRegionMilliseconds(region), 16000);
}

TEST_F(FitTimeTest, TheTempoQuestionAndItsThreeAnswers) {
    struct Case {
        const char* what;
        std::vector<TempoAnswer> answers;
        std::size_t questions;
        bool changed;
    };
    // With no scripted replies each of the three measures asks and gets Yes. One No settles the
    // rest of the passage, and a Cancel on the second question ends the fit there.
    const Case cases[] = {
        {"yes asks at every measure", {}, 3, true},
        {"no asks no more", {TempoAnswer::No}, 1, true},
        {"cancel leaves the song as it was", {TempoAnswer::Yes, TempoAnswer::Cancel}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSong(true);
        MakeSong(3);
        for (int n = 0; n < 3; ++n) ASSERT_TRUE(SetTempoChange(n, 0, 200));
        SongConductor song(ConductorTrack());
        RecomputeSeconds(song);
        // The setup is committed and the modified flag cleared before the image is taken, so that
        // what is checked after a cancel comes from the fit alone.
        CommitPendingChange();
        CurrentSongState().Modified = false;
        const std::string before = LiveImage();
        answers = c.answers;
        // The cases share one fixture object, so questions left from the case before would spoil
        // the count.
        asked.clear();
        // Halving a passage at 200 needs 400.
        const FitOutcome outcome = RunFitTime(Measures(0, 2), 1800, Ask());
        EXPECT_EQ(outcome.Changed, c.changed);
        // This has to stop the test on a wrong count, because the next lines read the first
        // element.
        ASSERT_EQ(asked.size(), c.questions);
        // The text counts measures from 1, so measure 0 is named as measure 1.
        EXPECT_EQ(asked[0], TempoQuestionText(1));
        EXPECT_NE(asked[0].find("(10-300). This occurred at measure 1.  Do you wish"),
                  std::string::npos);
        if (c.changed) {
            // The needed 400 is held at the upper limit of 300, after Yes and after No alike.
            EXPECT_EQ(Tempos(0), std::vector<int>{300});
        } else {
            EXPECT_TRUE(outcome.Cancelled);
            // The first measure was already answered with Yes when the second question is
            // cancelled, so an equal image shows that nothing of that first step stays behind.
            EXPECT_EQ(LiveImage(), before);
            EXPECT_FALSE(SongModified());
        }
    }
}

TEST_F(FitTimeTest, TheCurrentLengthChangesNothing) {
    MakeSong(2);
    CommitPendingChange();
    const std::string before = LiveImage();
    // Two measures at 120 already last 4000 ms. A target of 0 likewise changes nothing.
    EXPECT_FALSE(RunFitTime(Measures(0, 1), 4000, Ask()).Changed);
    EXPECT_FALSE(RunFitTime(Measures(0, 1), 0, Ask()).Changed);
    EXPECT_EQ(LiveImage(), before);
}

TEST_F(FitTimeTest, TheLengthIsShownFromZeroWhateverTheSongsStart) {
    MakeSong(3);
    SetupBlock setup;
    setup.SmpteFormat = kSmpte25;
    setup.FramesPerSecond = 25;
    // A start of 1:02:03:04 would show up in the fields if it were added to the length.
    setup.SmpteStart = PackSmpte({1, 2, 3, 4});
    // Two measures and a half at 120: 5 seconds.
    FitRegion region = Measures(0, 1);
    region.End = {2, 480};
    const FitTimeTexts t = FitTimeOpeningTexts(region, setup);
    EXPECT_EQ(t.Hours, "0");
    EXPECT_EQ(t.Minutes, "0");
    EXPECT_EQ(t.Seconds, "5");
    EXPECT_EQ(t.Frames, "0");
    EXPECT_EQ(setup.SmpteStart, PackSmpte({1, 2, 3, 4}));
}

TEST(FitTimeInput, TheFieldsAndTheTarget) {
    SetupBlock setup;  // 30 frames
    struct Case {
        FitTimeTexts texts;
        int failed;
        std::int64_t target;
    };
    // With 30 frames a second, 1:02:03 and 15 frames are 3723 s + 15/30 s = 3723500 ms. Values
    // past a field's range are refused and not carried over: 75 seconds do not become 1:15, and
    // frame 30 does not become the next second.
    const Case cases[] = {
        {{"0", "0", "30", "0"}, 0, 30000},         {{"1", "2", "3", "15"}, 0, 3723500},
        {{"0", "60", "0", "0"}, kFitMinutesId, 0}, {{"0", "0", "75", "0"}, kFitSecondsId, 0},
        {{"0", "0", "1", "30"}, kFitFramesId, 0},  {{"24", "0", "0", "0"}, kFitHoursId, 0},
        {{"x", "0", "0", "0"}, kFitHoursId, 0},
    };
    for (const Case& c : cases) {
        std::int64_t target = 0;
        const FieldCheck check = CheckFitTimeInput(c.texts, setup, target);
        EXPECT_EQ(check.FailedId, c.failed) << c.texts.Seconds;
        // The target has a meaning only when no field failed.
        if (c.failed == 0) {
            EXPECT_EQ(target, c.target);
        }
    }
}

}  // namespace
}  // namespace velmora::testing
