// The record filter, chase, keyboard and click settings without a window: their places in the
// preferences, OK's checks in order, and the data a start in the middle of a song chases.
#include <gtest/gtest.h>

#include <cstring>

#include "resources/StringTable.h"
#include "setup/ChaseSettings.h"
#include "setup/ClickSettings.h"
#include "setup/KeyboardSettings.h"
#include "setup/RecordFilterSettings.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/MidiMessages.h"
#include "song/SongLayoutFixture.h"

namespace velmora {
namespace {

// Each block has a function that reads it from the preferences image and one that puts it back.
// Reading after putting must give equal settings, and a few bytes are checked directly, because a
// round trip alone would also pass if both functions used the same wrong place.
TEST(InputSettings, EachSettingsBlockGoesBackToTheBytesItCameFrom) {
    const PreferencesImage defaults = DefaultPreferences();
    // The defaults exist twice, as bytes in the image and as the initial values of the structs.
    // These three checks keep them in agreement.
    EXPECT_EQ(RecordFilterOf(defaults), RecordFilterSettings{});
    EXPECT_EQ(ChaseSettingsOf(defaults), ChaseSettings{});
    EXPECT_EQ(ClickSettingsOf(defaults), ClickSettings{});
    const KeyboardSettings keys = KeyboardSettingsOf(defaults);
    EXPECT_EQ(keys.Transport[kKeyPlay].Pitch, 24);
    EXPECT_EQ(keys.Transport[kKeyRecord].Pitch, 28);
    EXPECT_EQ(keys.Step[10].Pitch, 46);
    // The record filter's bytes where the block's map puts them.
    EXPECT_EQ(defaults[290 + 51], 10);  // note value
    // 290 is the start of the record filter's block and the second number is the offset in it. The
    // chase block below starts at 356 in the same way.
    EXPECT_EQ(defaults[290 + 53], 3);   // tuplet 3:2
    EXPECT_EQ(defaults[290 + 16], 1);   // notes
    PreferencesImage image = defaults;
    RecordFilterSettings f;
    f.OnlyChannel = true;
    f.Channel = 15;
    f.KeyPressure = false;
    PutRecordFilter(image, f);
    EXPECT_EQ(image[290 + 48], 1);
    EXPECT_EQ(image[290 + 49], 15);
    EXPECT_EQ(image[290 + 2], 0);
    EXPECT_EQ(RecordFilterOf(image), f);
    ChaseSettings c;
    c.On = true;
    c.Which = ChaseWhich::Except;
    c.Except = {7, 10, 0, 0};
    PutChaseSettings(image, c);
    EXPECT_EQ(image[356 + 18], 1);
    // Except is stored as 3 and its first controller number at offset 29. Other values would make
    // existing preferences read differently.
    EXPECT_EQ(image[356 + 24], 3);
    EXPECT_EQ(image[356 + 29], 7);
    EXPECT_EQ(ChaseSettingsOf(image), c);
    ClickSettings k;
    k.Midi = false;
    k.Beat.Port = 1;
    PutClickSettings(image, k);
    EXPECT_EQ(ClickSettingsOf(image), k);
    // Starts from the default keys, so the round trip covers a full set of pitches and not only
    // the one changed here.
    KeyboardSettings ks = keys;
    ks.UseInTransport = true;
    ks.Transport[kKeyPause].Pitch = 60;
    PutKeyboardSettings(image, ks);
    EXPECT_EQ(KeyboardSettingsOf(image), ks);
}

TEST(RecordFilterCheck, FieldsInOrderAndTheGridOfTheTuplet) {
    struct Case {
        const char* what;
        bool onlyChannel, quantize, tuplet;
        int noteIndex;
        // In this order: channel, grid clocks, tuplet top, tuplet bottom, ahead.
        RecordFilterTexts texts;
        int failed;  // 0: passes
        // Left out in the cases that fail, where it is 0 and is not compared. It is also ignored
        // while quantizing is off.
        int grid;
    };
    // An eighth, index 8, has 120 clocks and a dotted one 180, so 3:2 gives 180 * 2 / 3 = 120 and
    // the typed clocks are replaced. A sixty-fourth has 15, and 16:1 would leave less than one
    // clock, which is refused at the tuplet top. A top of 0 counts as 1 in the last check: 60 * 2
    // / 1 = 120. A field whose box is unchecked may hold anything, as the x for the channel shows.
    const Case cases[] = {
        {"channel 17", true, false, false, 10, {"17", "60", "3", "2", "35"}, kRecFilterChannelId},
        {"channel unchecked", false, false, false, 10, {"x", "60", "3", "2", "35"}, 0, 60},
        {"clocks 0", false, true, false, 10, {"1", "0", "3", "2", "35"}, kRecFilterGridClocksId},
        {"ahead 0", false, true, false, 10, {"1", "60", "3", "2", "0"}, kRecFilterAheadId},
        {"tuplet top 0", false, true, true, 10, {"1", "60", "0", "2", "35"}, kRecFilterTupletTopId},
        {"tuplet bottom 17",
         false,
         true,
         true,
         10,
         {"1", "60", "3", "17", "35"},
         kRecFilterTupletBottomId},
        {"dotted eighth 3:2", false, true, true, 7, {"1", "1", "3", "2", "35"}, 0, 120},
        {"sixty-fourth 16:1",
         false,
         true,
         true,
         14,
         {"1", "60", "16", "1", "35"},
         kRecFilterTupletTopId},
        {"dotted whole 1:16",
         false,
         true,
         true,
         1,
         {"1", "60", "1", "16", "35"},
         kRecFilterTupletTopId},
        {"grid follows the note", false, true, false, 8, {"1", "999", "3", "2", "35"}, 0, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The check boxes and the chosen note travel in this struct and the typed fields in the
        // texts. The check combines both into out.
        RecordFilterSettings boxes;
        boxes.OnlyChannel = c.onlyChannel;
        boxes.QuantizeOn = c.quantize;
        boxes.TupletOn = c.tuplet;
        boxes.NoteIndex = c.noteIndex;
        RecordFilterSettings out;
        const FieldCheck check = CheckRecordFilter(boxes, c.texts, out);
        EXPECT_EQ(check.FailedId, c.failed) << check.Message;
        if (c.failed == 0 && c.quantize) {
            EXPECT_EQ(out.GridClocks, c.grid);
        }
    }
    // A stored top of 0 computes a grid without dividing by it.
    EXPECT_EQ(RecordGridClocks(10, true, 0, 2), 120);
}

TEST(ChaseCheck, TheEightNumbersAreCheckedInOrder) {
    // The first four numbers belong to Only and the last four to Except. The 128 at index 5 is one
    // above the range, so the field reported is the first ID plus 5.
    ChaseTexts texts{"1", "7", "10", "11", "64", "128", "0", "0"};
    ChaseSettings out;
    FieldCheck check = CheckChase(ChaseSettings{}, texts, out);
    EXPECT_EQ(check.FailedId, kChaseFirstNumberId + 5);
    EXPECT_EQ(check.Message, HighlightedRangeMessage(0, 127));
    texts[5] = "65";
    // Has to pass before out is used below. Its Except list is now 64, 65, 0, 0.
    ASSERT_TRUE(CheckChase(ChaseSettings{}, texts, out).Ok());
    EXPECT_EQ(out.Only, (std::array<int, 4>{1, 7, 10, 11}));
    out.Which = ChaseWhich::Only;
    EXPECT_TRUE(ChasesController(out, 7));
    // 64 stands only in the Except list, which has no effect while Which is Only.
    EXPECT_FALSE(ChasesController(out, 64));
    out.Which = ChaseWhich::Except;
    EXPECT_FALSE(ChasesController(out, 65));
    EXPECT_TRUE(ChasesController(out, 7));
}

TEST(KeyboardCheck, AKeyUsedTwiceByFunctionsInUseIsRefused) {
    KeyboardSettings boxes = KeyboardSettingsOf(DefaultPreferences());
    KeyboardTexts texts = KeyboardTextsOf(boxes);
    // Play and Record both C3.
    texts[kKeyPlay] = "C3";
    texts[kKeyRecord] = "C3";
    KeyboardSettings out;
    EXPECT_TRUE(CheckKeyboard(boxes, texts, out).Ok()) << "the transport keys are not in use";
    boxes.UseInTransport = true;
    FieldCheck check = CheckKeyboard(boxes, texts, out);
    // Of two equal keys the later field is reported, so Play is accepted and Record is the one to
    // correct.
    EXPECT_EQ(check.FailedId, KeyFieldId(kKeyRecord));
    EXPECT_EQ(check.Message, LoadText(kTextPitchInUse));
    // A disabled function's key is free.
    boxes.Transport[kKeyRecord].On = false;
    EXPECT_TRUE(CheckKeyboard(boxes, texts, out).Ok());
    // The two groups are tested together: a step key on the Play key.
    boxes.UseInStepInput = true;
    // The texts hold the transport keys first and the step keys after them, so this is the fourth
    // step key. Record is still off, which leaves Play as the key it collides with.
    texts[kTransportKeys + 3] = "C3";
    check = CheckKeyboard(boxes, texts, out);
    EXPECT_EQ(check.FailedId, KeyFieldId(kTransportKeys + 3));
    texts[kTransportKeys + 3] = "no pitch";
    EXPECT_EQ(CheckKeyboard(boxes, texts, out).FailedId, KeyFieldId(kTransportKeys + 3));
}

TEST(KeyboardCheck, TransportKeysNameTheirCommands) {
    KeyboardSettings s = KeyboardSettingsOf(DefaultPreferences());
    EXPECT_FALSE(TransportKeyCommand(s, 24)) << "not in use";
    s.UseInTransport = true;
    // Play is command 0, so a key without a command has to give no value at all; 0 could not be
    // told from Play.
    EXPECT_EQ(TransportKeyCommand(s, s.Transport[kKeyPlay].Pitch), 0);
    EXPECT_EQ(TransportKeyCommand(s, s.Transport[kKeyPause].Pitch), 5);
    EXPECT_EQ(TransportKeyCommand(s, s.Transport[kKeyRewind].Pitch), 3);
    // A single key that is switched off names nothing, even while the transport keys as a whole
    // are in use.
    s.Transport[kKeyStop].On = false;
    EXPECT_FALSE(TransportKeyCommand(s, s.Transport[kKeyStop].Pitch));
}

TEST(ClickCheck, FieldsInTheirOrder) {
    struct Case {
        // Five fields for the bar and then the same five for the beat: port, channel, pitch,
        // velocity, duration.
        ClickTexts texts;
        int failed;
        int message;  // 0: the range message
    };
    // The order of the checks differs between the halves. For the bar the channel comes before the
    // port, so C with 17 reports the channel. For the beat the port comes first, so x with 0
    // reports the port.
    const Case cases[] = {
        {{"A", "17", "A1", "127", "3", "A", "10", "A#1", "64", "2"}, kClickBarChannelId},
        {{"C", "17", "A1", "127", "3", "A", "10", "A#1", "64", "2"}, kClickBarChannelId},
        {{"C", "10", "A1", "127", "3", "A", "10", "A#1", "64", "2"},
         kClickBarPortId,
         kTextPortMustBeAOrB},
        {{"A", "10", "A1", "128", "3", "A", "10", "A#1", "64", "2"}, kClickBarVelocityId},
        {{"A", "10", "A1", "127", "9", "A", "10", "A#1", "64", "2"}, kClickBarDurationId},
        {{"A", "10", "A1", "127", "3", "x", "0", "A#1", "64", "2"},
         kClickBeatPortId,
         kTextPortMustBeAOrB},
        {{"A", "10", "A1", "127", "3", "b", "0", "A#1", "64", "2"}, kClickBeatChannelId},
        {{"a", "10", "A1", "127", "3", "b", "16", "A#1", "64", "2"}, 0},
    };
    for (const Case& c : cases) {
        ClickSettings out;
        const FieldCheck check = CheckClick(true, c.texts, out);
        EXPECT_EQ(check.FailedId, c.failed) << check.Message;
        // For cases with 0 only the failing field is checked, not the wording.
        if (c.message != 0) {
            EXPECT_EQ(check.Message, LoadText(c.message));
        }
        if (c.failed == 0) {
            EXPECT_EQ(out.Beat.Port, 1) << "a port typed as b is B";
            // Channels are typed from 1 and stored from 0, so 16 becomes 15.
            EXPECT_EQ(out.Beat.Channel, 15);
        }
    }
}

// Adds a helper to the song fixture that writes raw short events into a track's measures.
struct ChaseCollect : testing::SongLayoutTest {
    // Returns void because a failing ASSERT leaves the function with a plain return.
    static void AddShort(int track, int measure, int time, int status, int data1, int data2) {
        // The measure has to exist before a gap can be opened in it.
        ASSERT_TRUE(EnsureMeasure(track, measure));
        std::uint8_t* gap = OpenEventGap(track, measure, time, kShortEventSize);
        ASSERT_NE(gap, nullptr);
        const ShortEvent e{static_cast<std::uint16_t>(time), static_cast<std::uint8_t>(status),
                           static_cast<std::uint8_t>(data1), static_cast<std::uint8_t>(data2), 0};
        // Copies bytes because the gap lies inside packed event data and need not be aligned for
        // the struct. The gap was opened for kShortEventSize bytes, so sizeof e must equal that.
        std::memcpy(gap, &e, sizeof e);
    }
};

TEST_F(ChaseCollect, TheLastValueOfEachChasedKindBeforeTheStart) {
    Track(0).Flags |= kTrackPlay;
    // Programs and channels count from 1 in the track and from 0 in the message: program 5 is sent
    // as 4, and channel 2 turns status C0 into C1.
    Track(0).Program = 5;
    Track(0).Channel = 2;  // forced: every event goes out on channel 2
    AddShort(0, 0, 0, 0xB0, 7, 100);
    AddShort(0, 0, 480, 0xB0, 7, 90);
    AddShort(0, 0, 480, 0xB0, 10, 30);
    AddShort(0, 1, 0, 0xE0, 0, 70);
    AddShort(0, 1, 600, 0xB0, 7, 10);  // at the start position: the engine plays it
    AddShort(1, 0, 0, 0xB0, 7, 55);
    Track(1).Flags &= static_cast<std::uint8_t>(~kTrackPlay);  // track 2 does not play
    ChaseSettings s;
    s.On = true;
    std::vector<ChasedMessage> sent = CollectChase(s, 0, 1, 600, true);
    // Six events and a program shrink to four messages. Controller 7 keeps 90, the last value
    // before measure 1, time 600; the 10 at that very position is left out, as is everything from
    // the track that does not play. Controller 10 and the bend have one value each.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].Bytes[0], 0xC1);  // the track's program first
    EXPECT_EQ(sent[0].Bytes[1], 4);
    EXPECT_EQ(sent[1].Bytes[0], 0xB1);
    EXPECT_EQ(sent[1].Bytes[1], 7);
    EXPECT_EQ(sent[1].Bytes[2], 90);
    EXPECT_EQ(sent[2].Bytes[1], 10);
    EXPECT_EQ(sent[3].Bytes[0], 0xE1);
    // Only controller 10: volume and the bend stay.
    s.Which = ChaseWhich::Only;
    // All four places have to hold a number, so 10 is repeated. The repetition does not send the
    // controller twice.
    s.Only = {10, 10, 10, 10};
    // Bend and program have switches of their own, which the choice of controllers does not
    // affect, so both are turned off to leave one message.
    s.PitchBend = false;
    s.ProgramChange = false;
    sent = CollectChase(s, 0, 1, 600, true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Bytes[1], 10);
}

}  // namespace
}  // namespace velmora
