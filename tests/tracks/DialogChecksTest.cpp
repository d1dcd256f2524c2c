// The checks of the shared dialogs, each as a table of field texts and what the dialog does.
#include <gtest/gtest.h>

#include "tracks/DialogChecks.h"

namespace velmora {
namespace {

// The checks turn the texts of dialog fields into values without a window. A field that can't be
// read gives an empty optional or a FieldCheck with the id of the failing field, so the caller
// knows what to refuse and where. Positions are typed with bars and beats counted from 1 and
// clocks from 0, but stored as a measure from 0 and a clock within it. The later tests also turn
// stored values back into texts to show that both directions agree.
TEST(DialogChecksTest, ValueDialogsReadDashAsNone) {
    EXPECT_EQ(ValueFieldNumber("-", 0, 128, true), 0);
    EXPECT_EQ(ValueFieldNumber("-", 0, 128, false), std::nullopt);
    EXPECT_EQ(ValueFieldNumber("128", 0, 128, true), 128);
    EXPECT_EQ(ValueFieldNumber("129", 0, 128, true), std::nullopt);
    EXPECT_EQ(ValueFieldNumber("five", 0, 128, true), std::nullopt);
    // A dash in the volume field gives -1, not the 0 of the value fields above.
    EXPECT_EQ(VolumeFieldNumber("-"), -1);
    EXPECT_EQ(VolumeFieldNumber("127"), 127);
    EXPECT_EQ(VolumeFieldNumber("128"), std::nullopt);
}

TEST(DialogChecksTest, TheScrollBarStepsTowardsTheTopForHigherValues) {
    EXPECT_EQ(ScrollValue(10, 0, 0, 127, 0), 11);
    EXPECT_EQ(ScrollValue(10, 1, 0, 127, 0), 9);
    // Codes 2 and 3 move by 25, so 10 becomes 35 one way, and the other way 10 - 25 stops at the
    // lower limit 0. Code 5 takes the position passed last, and a step up from 127 stays there.
    EXPECT_EQ(ScrollValue(10, 2, 0, 127, 0), 35);
    EXPECT_EQ(ScrollValue(10, 3, 0, 127, 0), 0);
    EXPECT_EQ(ScrollValue(10, 5, 0, 127, 99), 99);
    EXPECT_EQ(ScrollValue(127, 0, 0, 127, 0), 127);
}

TEST(DialogChecksTest, ChannelAndPort) {
    struct Case {
        std::string channel, port;
        int failed;
        ChannelPort result;
    };
    // The port may be typed in either case and is stored as 0 or 1, and a dash for the channel is
    // stored as 0. The rows that fail leave the result empty, since it is not compared.
    const Case cases[] = {
        {"3", "b", 0, {3, 1}},          {"-", "A", 0, {0, 0}},      {"16", "B", 0, {16, 1}},
        {"17", "A", kChannelField, {}}, {"2", "C", kPortField, {}}, {"2", "", kPortField, {}},
    };
    for (const Case& c : cases) {
        // Both members start at -5, which no row expects, so a value that was not written would
        // show.
        ChannelPort out{-5, -5};
        const FieldCheck check = CheckChannelPort({c.channel, c.port}, out);
        EXPECT_EQ(check.FailedId, c.failed) << c.channel << c.port;
        if (c.failed == kPortField) {
            EXPECT_EQ(check.Message, "Port Must be A or B.");
        }
        if (c.failed == 0) {
            EXPECT_EQ(out.Channel, c.result.Channel);
            EXPECT_EQ(out.Port, c.result.Port);
        }
    }
}

// The same meter for every measure: four beats of 240 clocks, 960 in all.
MeasureMeter FourFour(int) {
    return {4, 240};
}

TEST(DialogChecksTest, PunchOutMustFollowInAndIsStoredOneClockEarlier) {
    struct Case {
        PunchFields fields;
        int failed;
        std::string message;
        PunchPoints stored;
    };
    // The failing field is the first one where the out time falls short: the beat when 1 comes
    // before 2, whatever the clocks, and the clock when everything is equal. Taking one clock off
    // 3:1:1 gives clock 0 of measure 2, and off 4:1:0 it goes back over the bar line to clock 959
    // of measure 2.
    const Case cases[] = {
        {{"3", "1", "0", "3", "1", "0"}, 1310, "Out time must be greater than in time.", {}},
        {{"3", "2", "0", "3", "1", "5"}, 1309, "Out time must be greater than in time.", {}},
        {{"3", "1", "0", "3", "1", "1"}, 0, "", {{2, 0}, {2, 0}}},
        {{"3", "1", "0", "4", "1", "0"}, 0, "", {{2, 0}, {2, 959}}},
        {{"0", "1", "0", "4", "1", "0"}, 1304, "Bar must be between 1 - 9999.", {}},
        {{"3", "5", "0", "4", "1", "0"}, 1305, "Beat must be between 1 - 4.", {}},
        {{"3", "1", "0", "4", "1", "240"}, 1310, "Clock must be between 0 - 239.", {}},
    };
    for (const Case& c : cases) {
        PunchPoints out;
        const FieldCheck check = CheckPunch(c.fields, FourFour, out);
        EXPECT_EQ(check.FailedId, c.failed) << c.fields.OutBar << ":" << c.fields.OutClock;
        EXPECT_EQ(check.Message, c.message);
        if (c.failed == 0) {
            EXPECT_EQ(out.In, c.stored.In);
            EXPECT_EQ(out.Out, c.stored.Out);
            // Going back to texts must add the clock again, so the user sees what was typed.
            const PunchFields shown = PunchFieldsOf(out, FourFour);
            EXPECT_EQ(shown.OutBar, c.fields.OutBar);
            EXPECT_EQ(shown.OutClock, c.fields.OutClock);
        }
    }
}

TEST(DialogChecksTest, TheNoteEditorChecksEveryFieldInOrder) {
    // Clock 250 is one beat of 240 and 10 clocks, shown as beat 2, clock 10. The length 1210 is
    // 960 + 240 + 10, shown as 1, 1 and 10, because durations are counts and do not start at 1.
    const NoteValues note{{1, 250}, 61, 90, 40, 1210, 3};
    const NoteFields fields = NoteFieldsOf(note, FourFour);
    EXPECT_EQ(fields.Bar, "2");
    EXPECT_EQ(fields.Beat, "2");
    EXPECT_EQ(fields.Clock, "10");
    EXPECT_EQ(fields.Key, "C#3");
    EXPECT_EQ(fields.DurationMeasures, "1");
    EXPECT_EQ(fields.DurationBeats, "1");
    EXPECT_EQ(fields.DurationClocks, "10");
    NoteValues back;
    ASSERT_TRUE(CheckNote(fields, FourFour, back).Ok());
    EXPECT_EQ(back.Start, note.Start);
    EXPECT_EQ(back.Length, 1210);
    EXPECT_EQ(back.Pitch, 61);

    struct Case {
        void (*spoil)(NoteFields&);
        int failed;
    };
    // The last row spoils two fields and expects the beat's id, which shows that checking stops at
    // the first bad field.
    const Case cases[] = {
        {[](NoteFields& f) { f.Key = "H9"; }, 2206},
        {[](NoteFields& f) { f.OnVelocity = "0"; }, 2207},
        {[](NoteFields& f) { f.OffVelocity = "128"; }, 2208},
        {[](NoteFields& f) { f.Channel = "0"; }, 2212},
        {[](NoteFields& f) { f.DurationMeasures = f.DurationBeats = f.DurationClocks = "0"; },
         2211},
        {[](NoteFields& f) {
             f.Beat = "x";
             f.Channel = "0";
         },
         2204},
    };
    for (const Case& c : cases) {
        // Each row spoils a fresh copy, so its fault is the only one in the fields.
        NoteFields spoilt = fields;
        c.spoil(spoilt);
        NoteValues out;
        EXPECT_EQ(CheckNote(spoilt, FourFour, out).FailedId, c.failed);
    }
}

}  // namespace
}  // namespace velmora
