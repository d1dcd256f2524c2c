/*
 * Checks which events the Change Filter lets through and how its dialog turns typed texts into
 * settings. No song is needed: small builders lay out an event as raw bytes, and these go to
 * PassesChangeFilter with the filter, the place of the measure and the note's whole length. The
 * filters start from one with the pitch test switched off, and a test then ticks what it is about.
 * The dialog tests work on texts alone, through CheckChangeFilterInput and back through
 * ChangeFilterFieldTexts.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "transform/ChangeFilter.h"

namespace velmora {
namespace {

// Ten bytes hold a whole note event. A controller fills the first six and leaves the rest zero.
struct Event {
    std::uint8_t bytes[10]{};
};

// The channel counts from 1 as the user sees it, while the status byte holds it from 0: channel 3
// gives 0x92. The 120 clocks at the end are the length of this piece alone; the whole length is
// handed to the filter separately.
Event Note(int time, int pitch, int velocity = 64, int channel = 1, int attribute = 0) {
    Event e;
    // The casts are needed because brace initialisation does not allow an int variable to be
    // narrowed to 8 or 16 bits.
    const NoteEvent n{static_cast<std::uint16_t>(time),
                      static_cast<std::uint8_t>(0x90 + channel - 1),
                      static_cast<std::uint8_t>(pitch),
                      static_cast<std::uint8_t>(velocity),
                      64,
                      static_cast<std::uint8_t>(attribute),
                      0,
                      120};
    std::memcpy(e.bytes, &n, sizeof n);
    return e;
}

Event Controller(int time, int channel = 1) {
    Event e;
    const ShortEvent s{static_cast<std::uint16_t>(time),
                       static_cast<std::uint8_t>(0xB0 + channel - 1), 7, 100, 0};
    std::memcpy(e.bytes, &s, sizeof s);
    return e;
}

ChangeFilterSettings Nothing() {
    ChangeFilterSettings f;
    f.PitchOn = false;
    return f;
}

// The measure's index within the selection, counted from 0, and its length in clocks: four beats
// of 240.
constexpr FilterPlace kFirst4_4{0, 960};

TEST(ChangeFilterTest, NoteTestsTakeRangesInclusively) {
    struct Case {
        const char* what;
        ChangeFilterSettings filter;
        Event event;
        // The length of the whole note with its tied pieces. It is this value that is held against
        // the range, not the 120 in the event's bytes, so 1900 passes and 2001 does not.
        std::int32_t duration;
        bool passes;
    };
    ChangeFilterSettings pitch = Nothing();
    pitch.PitchOn = true;
    pitch.PitchLow = 60;
    pitch.PitchHigh = 64;
    ChangeFilterSettings velocity = Nothing();
    velocity.VelocityOn = true;
    velocity.VelocityLow = 10;
    velocity.VelocityHigh = 20;
    ChangeFilterSettings duration = Nothing();
    duration.DurationOn = true;
    duration.DurationLow = 100;
    duration.DurationHigh = 2000;
    // Both ends of a range belong to it. The last row has no test ticked and still expects a
    // refusal, because attribute 2 marks a piece that continues an earlier note and a tied note is
    // judged by its head.
    const Case cases[] = {
        {"pitch at the low end", pitch, Note(0, 60), 120, true},
        {"pitch at the high end", pitch, Note(0, 64), 120, true},
        {"pitch below", pitch, Note(0, 59), 120, false},
        {"pitch above", pitch, Note(0, 65), 120, false},
        {"pitch test leaves controllers alone", pitch, Controller(0), 0, true},
        {"velocity inside", velocity, Note(0, 60, 20), 120, true},
        {"velocity below", velocity, Note(0, 60, 9), 120, false},
        {"length with tied pieces counts whole", duration, Note(0, 60), 1900, true},
        {"length past the range", duration, Note(0, 60), 2001, false},
        {"length below the range", duration, Note(0, 60), 99, false},
        {"a continuation piece never passes", Nothing(), Note(0, 60, 64, 1, 2), 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PassesChangeFilter(c.filter, kFirst4_4, c.event.bytes, c.duration), c.passes);
    }
}

// The channel sits in the low half of the status byte for notes and controllers alike, so 0x92 and
// 0xB2 both match a stored channel of 2.
TEST(ChangeFilterTest, ChannelTestTakesEveryKindOfEvent) {
    ChangeFilterSettings f = Nothing();
    f.ChannelOn = true;
    f.Channel = 2;  // shown as 3
    EXPECT_TRUE(PassesChangeFilter(f, kFirst4_4, Note(0, 60, 64, 3).bytes, 120));
    EXPECT_TRUE(PassesChangeFilter(f, kFirst4_4, Controller(0, 3).bytes, 0));
    EXPECT_FALSE(PassesChangeFilter(f, kFirst4_4, Note(0, 60, 64, 1).bytes, 120));
    EXPECT_FALSE(PassesChangeFilter(f, kFirst4_4, Controller(0, 16).bytes, 0));
}

TEST(ChangeFilterTest, EveryNthMeasureCountsFromTheSelectionStart) {
    ChangeFilterSettings f = Nothing();
    f.EveryOn = true;
    f.EveryMeasures = 2;
    // A selection from measure 5: its second, fourth ... measures (6, 8 ...) pass.
    for (int inSelection = 0; inSelection < 6; ++inSelection) {
        SCOPED_TRACE(inSelection);
        // The index counts from 0, so indexes 1, 3 and 5 are the second, fourth and sixth
        // measures.
        EXPECT_EQ(PassesChangeFilter(f, {inSelection, 960}, Note(0, 60).bytes, 120),
                  inSelection % 2 == 1);
    }
}

TEST(ChangeFilterTest, SubBeatsTakeEventsNearTheTickedPositions) {
    ChangeFilterSettings f = Nothing();
    f.SubBeatOn = true;
    f.SubBeatWindow = 0;
    // Four positions to a beat, 60 clocks apart, numbered through the whole measure. A tick counts
    // for its own beat alone: clock 300 is the same sixteenth in beat 2 and must not pass.
    f.SixteenthPositions[1] = true;  // beat 1, second sixteenth: clock 60
    for (int time : {0, 59, 60, 61, 300}) {
        SCOPED_TRACE(time);
        EXPECT_EQ(PassesChangeFilter(f, kFirst4_4, Note(time, 60).bytes, 120), time == 60);
    }
    // The window reaches equally far to both sides and includes its ends: 60 - 10 = 50 and 60 + 10
    // = 70 pass, 71 does not.
    f.SubBeatWindow = 10;
    EXPECT_TRUE(PassesChangeFilter(f, kFirst4_4, Note(50, 60).bytes, 120));
    EXPECT_TRUE(PassesChangeFilter(f, kFirst4_4, Note(70, 60).bytes, 120));
    EXPECT_FALSE(PassesChangeFilter(f, kFirst4_4, Note(71, 60).bytes, 120));
}

TEST(ChangeFilterTest, TripletPositionsSkipTheBeatsAndEndBeforeBeatNine) {
    ChangeFilterSettings f = Nothing();
    f.SubBeatOn = true;
    f.SubBeatWindow = 0;
    // Two positions to a beat, as the beat itself has none: index 5 is beat 5 / 2 = 2 counted from
    // 0, second of the pair. Index 4, at 480 + 80 = 560, stays unticked.
    f.TripletPositions[5] = true;  // beat 3, second inner third: 480 + 160
    EXPECT_TRUE(PassesChangeFilter(f, kFirst4_4, Note(640, 60).bytes, 120));
    EXPECT_FALSE(PassesChangeFilter(f, kFirst4_4, Note(560, 60).bytes, 120));
    // Beat 9 of a 9/4 measure: the triplet test covers eight beats only.
    f.TripletPositions = {};
    f.TripletPositions[16] = true;
    f.TripletPositions[17] = true;
    const FilterPlace nineFour{0, 2160};
    for (int time : {1920 + 80, 1920 + 160})
        EXPECT_FALSE(PassesChangeFilter(f, nineFour, Note(time, 60).bytes, 120));
    // A sixteenth position past the measure's end is never looked at.
    f.SixteenthPositions[20] = true;  // beat 6 in a 4/4 measure
    // Position 20 would be clock 20 x 60 = 1200, past the 960 of this measure. Clock 900 is
    // position 15, which is not ticked.
    EXPECT_FALSE(PassesChangeFilter(f, kFirst4_4, Note(900, 60).bytes, 120));
}

TEST(ChangeFilterTest, DialogChecksEveryFieldInOrder) {
    const ChangeFilterTexts good = ChangeFilterFieldTexts(ChangeFilterSettings{});
    struct Case {
        const char* what;
        std::string ChangeFilterTexts::*field;
        const char* text;
        int failed;
        const char* message;
    };
    // The ranges are tried just past their ends. With C2 as 48 and C4 as 72, G#8 comes to 128, one
    // above the highest pitch.
    const Case cases[] = {
        {"low pitch", &ChangeFilterTexts::PitchLow, "G#8", kFilterPitchLowId,
         "The highlighted pitch is out of range."},
        {"high pitch", &ChangeFilterTexts::PitchHigh, "x", kFilterPitchHighId,
         "The highlighted pitch is out of range."},
        {"low duration", &ChangeFilterTexts::DurationLow, "0", kFilterDurationLowId,
         "The highlighted value must be between 1 - 9999."},
        {"high velocity", &ChangeFilterTexts::VelocityHigh, "128", kFilterVelocityHighId,
         "The highlighted value must be between 1 - 127."},
        {"channel", &ChangeFilterTexts::Channel, "17", kFilterChannelId,
         "The highlighted value must be between 1 - 16."},
        {"every", &ChangeFilterTexts::EveryMeasures, "", kFilterEveryMeasuresId,
         "The highlighted value must be between 1 - 9999."},
        {"window", &ChangeFilterTexts::SubBeatWindow, "121", kFilterWindowId,
         "The highlighted value must be between 0 - 120."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChangeFilterTexts texts = good;
        texts.*c.field = c.text;
        // The window, checked last, is wrong in every row. An earlier bad field must still be the
        // one reported, which shows that the check stops at the first failure.
        texts.SubBeatWindow = c.field == &ChangeFilterTexts::SubBeatWindow ? c.text : "130";
        ChangeFilterSettings result;
        const FieldCheck check = CheckChangeFilterInput(texts, result);
        EXPECT_EQ(check.FailedId, c.failed);
        EXPECT_EQ(check.Message, c.message);
        // A refused input leaves the result as it was passed in.
        EXPECT_EQ(result, ChangeFilterSettings{});
    }
}

TEST(ChangeFilterTest, DialogReadsTheFieldsBack) {
    ChangeFilterTexts texts{"C2", "c4", "10", "480", "1", "100", "16", "3", "0"};
    ChangeFilterSettings result;
    ASSERT_TRUE(CheckChangeFilterInput(texts, result).Ok());
    EXPECT_EQ(result.PitchLow, 48);
    EXPECT_EQ(result.PitchHigh, 72);
    EXPECT_EQ(result.DurationHigh, 480);
    // Typed as 1 to 16, stored as 0 to 15.
    EXPECT_EQ(result.Channel, 15);
    EXPECT_EQ(result.EveryMeasures, 3);
    EXPECT_EQ(result.SubBeatWindow, 0);
    // Lower case is accepted when typed, but the text is written back in capitals.
    EXPECT_EQ(ChangeFilterFieldTexts(result).PitchHigh, "C4");
}

}  // namespace
}  // namespace velmora
