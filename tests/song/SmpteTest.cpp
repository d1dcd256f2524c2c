/*
 * Checks the arithmetic between packed SMPTE labels, frame counts, milliseconds and song
 * positions. The setup block gives the format and the label at which the song starts. A position
 * becomes a time through the conductor's tempos and then a label counted from that start;
 * PositionAtSmpte goes the opposite way. Drop frame needs its own cases because it skips some
 * labels, so a label and the number of real frames behind it drift apart.
 */
#include <gtest/gtest.h>

#include "song/Smpte.h"

namespace velmora {
namespace {

// The format is also the index into kRates, so it must be 0 to 3. Drop frame gets 30 as well,
// since its labels count 30 to the second although it runs at 29.97.
SetupBlock MakeSetup(std::uint8_t format, std::uint32_t start = 0) {
    static constexpr std::uint8_t kRates[4] = {24, 25, 30, 30};
    SetupBlock s;
    s.SmpteFormat = format;
    s.FramesPerSecond = kRates[format];
    s.SmpteStart = start;
    return s;
}

std::uint32_t Smpte(int h, int m, int s, int f) {
    return PackSmpte({h, m, s, f});
}

TEST(SmpteTest, PackedLayoutAndText) {
    EXPECT_EQ(Smpte(1, 2, 3, 4), 0x01020304u);
    // One byte per field from the top: 0x17 is 23, 0x38 is 56, 0x3B is 59 and 0x1D is 29.
    EXPECT_EQ(UnpackSmpte(0x17383B1Du), (SmpteTime{23, 56, 59, 29}));
    EXPECT_EQ(FormatSmpte(0), "00:00:00:00");
    EXPECT_EQ(FormatSmpte(Smpte(1, 2, 3, 4)), "01:02:03:04");
    // Formatting does not check ranges, and a field above 99 takes three digits rather than being
    // cut.
    EXPECT_EQ(FormatSmpte(0xFFFFFFFFu), "255:255:255:255");
}

TEST(SmpteTest, FrameCountInEveryFormat) {
    struct Case {
        std::uint8_t format;
        std::uint32_t label;
        std::int64_t frames;
    };
    // In drop frame an hour has 108,000 labels at 30 per second, less two for each of the 54
    // minutes that are not a multiple of ten, which gives 107,892.
    const Case cases[] = {
        {kSmpte24, Smpte(0, 0, 1, 0), 24},
        {kSmpte24, Smpte(1, 0, 0, 23), 86423},
        {kSmpte25, Smpte(0, 1, 0, 0), 1500},
        {kSmpte30, Smpte(0, 1, 0, 2), 1802},
        {kSmpte30, Smpte(0, 10, 0, 0), 18000},
        // Drop frame: 00:01:00:00 and :01 do not exist; :02 follows 00:00:59:29.
        {kSmpte30Drop, Smpte(0, 0, 59, 29), 1799},
        {kSmpte30Drop, Smpte(0, 1, 0, 2), 1800},
        {kSmpte30Drop, Smpte(0, 2, 0, 2), 3598},
        {kSmpte30Drop, Smpte(0, 9, 59, 29), 17981},
        {kSmpte30Drop, Smpte(0, 10, 0, 0), 17982},  // tenth minutes keep their labels
        {kSmpte30Drop, Smpte(0, 10, 0, 1), 17983},
        {kSmpte30Drop, Smpte(0, 11, 0, 2), 17982 + 1800},
        {kSmpte30Drop, Smpte(1, 0, 0, 0), 107892},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(FrameCount(k.label, MakeSetup(k.format)), k.frames)
            << int(k.format) << " " << FormatSmpte(k.label);
    }
}

TEST(SmpteTest, LabelsOfTimes) {
    struct Case {
        std::uint8_t format;
        std::uint32_t start;
        std::int64_t ms;
        std::uint32_t label;
    };
    // Times go to the nearest frame and are added to the start: 61,040 ms at 25 is 1,526 frames,
    // or 1 minute, 1 second and 1 frame.
    const Case cases[] = {
        {kSmpte24, 0, 0, Smpte(0, 0, 0, 0)},
        {kSmpte24, 0, 1500, Smpte(0, 0, 1, 12)},
        {kSmpte24, 0, 999, Smpte(0, 0, 1, 0)},  // 23.98 frames round up and carry
        {kSmpte25, Smpte(1, 0, 0, 0), 0, Smpte(1, 0, 0, 0)},
        {kSmpte25, Smpte(1, 0, 0, 0), 61040, Smpte(1, 1, 1, 1)},
        {kSmpte30, 0, 3600 * 1000 - 1, Smpte(1, 0, 0, 0)},
        {kSmpte30, Smpte(0, 59, 59, 29), 34, Smpte(1, 0, 0, 0)},
        // Drop frame: real frame 1,800 is labelled 00:01:00:02, 17,982 is 00:10:00:00.
        {kSmpte30Drop, 0, std::int64_t(1800 * 1000 / 29.97 + 1), Smpte(0, 1, 0, 2)},
        {kSmpte30Drop, 0, std::int64_t(1799 * 1000 / 29.97 + 1), Smpte(0, 0, 59, 29)},
        {kSmpte30Drop, 0, std::int64_t(17982 * 1000 / 29.97 + 1), Smpte(0, 10, 0, 0)},
        {kSmpte30Drop, Smpte(0, 1, 0, 2), 0, Smpte(0, 1, 0, 2)},
    };
    for (const Case& k : cases) {
        SetupBlock s = MakeSetup(k.format, k.start);
        EXPECT_EQ(FormatSmpte(SmpteAtMilliseconds(k.ms, s)), FormatSmpte(k.label))
            << int(k.format) << " at " << k.ms << " ms";
    }
    // A time before zero gives label 0 instead of wrapping to a huge unsigned value.
    EXPECT_EQ(SmpteAtMilliseconds(-50, MakeSetup(kSmpte25)), 0u);
}

TEST(SmpteTest, DropFrameLabelsAreConsistentWithFrameCount) {
    SetupBlock s = MakeSetup(kSmpte30Drop);
    std::int64_t previous = -1;
    // Eleven minutes take in nine minutes that skip labels and the tenth, which does not. A step
    // of 97 ms is about 2.9 frames, so the samples fall at varying points within a frame.
    for (std::int64_t ms = 0; ms < 11 * 60 * 1000; ms += 97) {
        std::uint32_t label = SmpteAtMilliseconds(ms, s);
        SmpteTime t = UnpackSmpte(label);
        ASSERT_FALSE(t.Seconds == 0 && t.Frames < 2 && t.Minutes % 10 != 0)
            << "skipped label " << t;
        std::int64_t frames = FrameCount(label, s);
        ASSERT_GE(frames, previous);
        // Rounding to the nearest frame is off by up to half a frame; the extra 0.01 allows for
        // floating-point error.
        ASSERT_NEAR(static_cast<double>(frames), ms * 29.97 / 1000, 0.51);
        previous = frames;
    }
}

TEST(SmpteTest, PositionsAndTimeCodeBothWays) {
    // Measures 0 and 1 last 2 s each, measure 2 lasts 1 s at 120 and 2 s at 60, and measures 3 and
    // 4 last 2 s each, so the song ends at 11 s.
    MemoryConductor c;
    c.Add(2, 4, 4, 120);
    c.Add(1, 4, 4, 120, 240, {{480, 60}});
    c.Add(2, 3, 4, 90);
    for (std::uint8_t format : {kSmpte24, kSmpte25, kSmpte30, kSmpte30Drop}) {
        SetupBlock s = MakeSetup(format, Smpte(1, 0, 0, 0));
        EXPECT_EQ(SmpteAt(c, {0, 0}, s), Smpte(1, 0, 0, 0));
        // A label before the start gives the first position of the song.
        EXPECT_EQ(PositionAtSmpte(c, Smpte(0, 59, 0, 0), s), (SongPosition{0, 0}));
        // Frame-exact positions come back to the same place.
        for (SongPosition p : {SongPosition{1, 0}, SongPosition{2, 0}, SongPosition{2, 480},
                               SongPosition{3, 0}, SongPosition{4, 360}, SongPosition{7, 0}}) {
            std::uint32_t label = SmpteAt(c, p, s);
            SongPosition back = PositionAtSmpte(c, label, s);
            // The comparison is in seconds because a label marks only whole frames; at 29.97 a
            // whole second falls between two, so the clock may come back slightly different.
            double error = SongSeconds(c, back) - SongSeconds(c, p);
            EXPECT_LT(std::abs(error), 1.0 / 29.97) << int(format) << " " << p << " " << back;
        }
    }
    SetupBlock s = MakeSetup(kSmpte25);
    EXPECT_EQ(SmpteAt(c, {2, 480}, s), Smpte(0, 0, 5, 0));
    EXPECT_EQ(PositionAtSmpte(c, Smpte(0, 0, 5, 0), s), (SongPosition{2, 480}));
    EXPECT_EQ(PositionAtSmpte(c, Smpte(0, 0, 6, 0), s), (SongPosition{2, 720}));
    // Beyond the end at 90: 720-clock measures of 2 s each.
    EXPECT_EQ(PositionAtSmpte(c, Smpte(0, 0, 16, 0), s), (SongPosition{7, 360}));
    EXPECT_EQ(PositionAtSmpte(c, Smpte(0, 0, 17, 0), s), (SongPosition{8, 0}));
    // 255 hours would be about 459,000 measures of 2 s, so the result stops at measure 32767,
    // clock 0.
    EXPECT_EQ(PositionAtSmpte(c, Smpte(255, 0, 0, 0), s), (SongPosition{32767, 0}));
}

TEST(SmpteTest, TempoOffsetRaisesEveryTempoBothWays) {
    MemoryConductor c;
    c.Add(2, 4, 4, 120);
    c.Add(1, 4, 4, 120, 240, {{480, 60}});
    SetupBlock s = MakeSetup(kSmpte25);
    // At +60 the first measures play at 180 and the change at 120: 4/3 s per measure.
    EXPECT_EQ(SmpteAt(c, {1, 0}, s, 60), SmpteAtMilliseconds(1333, s));
    // Measure 2: 480 clocks at 180 (2/3 s), 480 at 120 (1 s).
    EXPECT_EQ(SmpteAt(c, {3, 0}, s, 60), SmpteAtMilliseconds(4333, s));
    for (SongPosition p : {SongPosition{1, 0}, SongPosition{2, 720}, SongPosition{4, 100}}) {
        // The same offset must go into both directions and into SongSeconds, or the times would
        // come from different tempos.
        SongPosition back = PositionAtSmpte(c, SmpteAt(c, p, s, 60), s, 60);
        EXPECT_LT(std::abs(SongSeconds(c, back, 60) - SongSeconds(c, p, 60)), 1.0 / 25) << p;
    }
}

TEST(SmpteTest, TimeLeftPastALastMeasureWithTempoChangesCarriesOn) {
    MemoryConductor c;
    c.Add(1, 4, 4, 120, 240, {{480, 60}});  // 3 s, then 60 per quarter
    SetupBlock s = MakeSetup(kSmpte25);
    // One second at 120 covers 480 clocks and the next, at 60, covers 240. Past the measure's 3 s
    // the tempo stays at 60, so a measure takes 4 s: 5 s is halfway through measure 1 and 7 s
    // starts measure 2.
    EXPECT_EQ(PositionAtSmpte(c, Smpte(0, 0, 2, 0), s), (SongPosition{0, 720}));
    EXPECT_EQ(PositionAtSmpte(c, Smpte(0, 0, 5, 0), s), (SongPosition{1, 480}));
    EXPECT_EQ(PositionAtSmpte(c, Smpte(0, 0, 7, 0), s), (SongPosition{2, 0}));
}

TEST(SmpteTest, TransportSmpteUsesTheBeatOfThePosition) {
    MemoryConductor c;
    c.Add(4, 6, 8, 120, 120);
    TransportState transport;
    transport.Measure = 1;
    // The beat counts from zero here, so the clock in the measure is 3 * 120 + 60 = 420.
    transport.Beat = 3;
    transport.BeatClock = 60;
    SetupBlock s = MakeSetup(kSmpte30);
    TransportSmpte(c, transport, s);
    // 720 + 420 clocks at 480 per second.
    EXPECT_EQ(FormatSmpte(transport.Smpte.load()), FormatSmpte(SmpteAtMilliseconds(2375, s)));
}

TEST(SmpteTest, ParseChecksRanges) {
    SetupBlock s25 = MakeSetup(kSmpte25);
    SetupBlock drop = MakeSetup(kSmpte30Drop);
    EXPECT_EQ(ParseSmpte("01:02:03:24", s25), Smpte(1, 2, 3, 24));
    EXPECT_EQ(ParseSmpte(FormatSmpte(Smpte(23, 59, 59, 24)), s25), Smpte(23, 59, 59, 24));
    // The frame limit follows the setup's rate, so 24 is the last frame at 25 per second.
    EXPECT_EQ(ParseSmpte("00:00:00:25", s25), std::nullopt);
    EXPECT_EQ(ParseSmpte("00:60:00:00", s25), std::nullopt);
    EXPECT_EQ(ParseSmpte("24:00:00:00", s25), std::nullopt);
    EXPECT_EQ(ParseSmpte("00:00:00", s25), std::nullopt);
    EXPECT_EQ(ParseSmpte("00:00:-1:00", s25), std::nullopt);
    // Drop frame has no such label, so it is refused although each field is in range; the tenth
    // minute does have its frame 0.
    EXPECT_EQ(ParseSmpte("00:01:00:00", drop), std::nullopt);
    EXPECT_EQ(ParseSmpte("00:01:00:02", drop), Smpte(0, 1, 0, 2));
    EXPECT_EQ(ParseSmpte("00:10:00:00", drop), Smpte(0, 10, 0, 0));
}

}  // namespace
}  // namespace velmora
