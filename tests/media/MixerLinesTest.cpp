// The mixer line table built from scripted providers, and the levels written for track volumes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "media/MixerChannels.h"
#include "media/MixerLines.h"

namespace velmora {
namespace {

using mixer::MixerLine;

// Control values by id, plus the ids read in order, so a test can tell whether a level was read
// before it was written.
struct ScriptedControls {
    std::map<std::uint16_t, std::uint32_t> values;
    std::vector<std::uint16_t> reads;
};

// The system's own mixer, which fills the table directly. total may be larger than the table, to
// test the limit.
struct ScriptedSystem : mixer::SystemMixerLines {
    int total = 0;
    ScriptedControls c;
    int TotalLines() override { return total; }
    std::uint16_t GetMixerLineInfo(std::span<MixerLine> table) override {
        // Both bounds are needed: the table may be smaller than the number of lines, or larger.
        for (std::size_t i = 0; i < table.size() && i < static_cast<std::size_t>(total); ++i) {
            table[i].Side = 2;
            table[i].LineId = static_cast<std::uint16_t>(i);
            // Filling the whole field leaves no end of string, so the code that takes over the
            // table has to cut the name itself.
            std::memset(table[i].Name, 'n', sizeof table[i].Name);  // no terminator
        }
        return 7;
    }
    std::uint32_t GetControl(std::uint16_t, std::uint16_t id) override {
        c.reads.push_back(id);
        // An id without a value reads as 0, because the map creates the entry on first use.
        return c.values[id];
    }
    void SetControl(std::uint16_t, std::uint16_t id, std::uint32_t v) override { c.values[id] = v; }
};

// The library provider, whose lines come in two lists. The flags let a test refuse at the
// configuration or at the opening step.
struct ScriptedLibrary : mixer::MixerLibrary {
    bool configured = true;
    bool opens = true;
    std::vector<mixer::MixerLineInfo> first, second;
    ScriptedControls c;
    bool Configured() override { return configured; }
    bool Load() override { return true; }
    bool Open(std::uint16_t& handle) override {
        handle = 3;
        return opens;
    }
    mixer::MixerCaps DeviceCaps() override {
        return {static_cast<int>(first.size()), static_cast<int>(second.size())};
    }
    mixer::MixerLineInfo LineInfo(std::uint16_t, std::uint16_t id) override {
        // Ids from 256 up belong to the second list: 256 is its first line, 257 its second.
        return id >= 256 ? second[id - 256u] : first[id];
    }
    std::uint32_t GetControl(std::uint16_t, std::uint16_t id) override {
        c.reads.push_back(id);
        return c.values[id];
    }
    void SetControl(std::uint16_t, std::uint16_t id, std::uint32_t v) override { c.values[id] = v; }
};

constexpr mixer::MixerLineInfo Stereo(const char* name) {
    return {mixer::kLineStereo, name};
}

struct Entry {
    std::string name;
    int side;
    int lineId;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> Table() {
    std::vector<Entry> out;
    for (int i = 0; i < Mixer().LineCount; ++i) {
        // Building a string from the name relies on the table holding terminated names, whatever
        // the provider wrote.
        const MixerLine& l = Mixer().Table[static_cast<std::size_t>(i)];
        out.push_back({l.Name, l.Side, l.LineId});
    }
    return out;
}

struct MixerFixture : ::testing::Test {
    // The mixer state is global and goes on using the provider it was given, which is a local of
    // the finished test, so it must be let go here.
    void TearDown() override { InitMixerLines(nullptr, nullptr); }
};

TEST_F(MixerFixture, StereoLinesGiveThreeEntriesMonoOneOthersNone) {
    ScriptedLibrary lib;
    // Sides are 0 for left, 1 for right and 2 for both; a mono line is entered as both. A line of
    // neither kind gets no entry but still uses up its id.
    lib.first = {Stereo("Synth"), {mixer::kLineMono, "CD"}, {0, "Odd"}};
    lib.second = {{mixer::kLineMono, "Mic"}};
    InitMixerLines(nullptr, &lib);
    EXPECT_TRUE(Mixer().Present);
    const std::vector<Entry> want = {{"Synth Left", 0, 0},
                                     {"Synth Right", 1, 0},
                                     {"Synth Both", 2, 0},
                                     {"CD", 2, 1},
                                     {"Mic", 2, 256}};
    EXPECT_EQ(Table(), want);
    EXPECT_EQ(MixerLineNames().front(), "Synth Left");
}

TEST_F(MixerFixture, EnumerationStopsOnceTheTableIsNearlyFull) {
    ScriptedLibrary lib;
    // The 28 mono lines fill entries 0 to 27 and the stereo line adds three, making 31. Another
    // stereo line would no longer fit into 32 entries, so enumeration ends there, for the second
    // list as well.
    for (int i = 0; i < 28; ++i) lib.first.push_back({mixer::kLineMono, "M" + std::to_string(i)});
    lib.first.push_back(Stereo("Last"));
    lib.first.push_back({mixer::kLineMono, "Never"});
    lib.second = {{mixer::kLineMono, "NotEither"}};
    InitMixerLines(nullptr, &lib);
    ASSERT_EQ(Mixer().LineCount, 31);
    EXPECT_EQ(Table().back(), (Entry{"Last Both", 2, 28}));
}

TEST_F(MixerFixture, LongNamesAreCutSoTheSideStillFits) {
    ScriptedLibrary lib;
    lib.first = {Stereo("A line name far longer than any table entry holds")};
    InitMixerLines(nullptr, &lib);
    ASSERT_EQ(Mixer().LineCount, 3);
    // An entry holds 39 characters. " Right" needs six of them, so the name is cut to 33.
    EXPECT_EQ(Table()[1].name, std::string("A line name far longer than any t") + " Right");
}

TEST_F(MixerFixture, WhichProviderIsTaken) {
    ScriptedLibrary lib;
    lib.first = {Stereo("Synth")};
    ScriptedSystem none;
    InitMixerLines(&none, &lib);  // a system list of no lines: no mixer, the library untried
    EXPECT_FALSE(Mixer().Present);
    EXPECT_EQ(Mixer().LineCount, 0);

    // A library that opens but has no lines still counts as a mixer, unlike a system list of no
    // lines.
    ScriptedLibrary empty;
    InitMixerLines(nullptr, &empty);
    EXPECT_TRUE(Mixer().Present);
    EXPECT_EQ(Mixer().LineCount, 0);

    empty.configured = false;
    InitMixerLines(nullptr, &empty);
    EXPECT_FALSE(Mixer().Present);
    ScriptedLibrary closed;
    // Configured and loaded, but refusing to open, gives no mixer, and setting a level then fails.
    closed.opens = false;
    InitMixerLines(nullptr, &closed);
    EXPECT_FALSE(Mixer().Present);
    EXPECT_FALSE(SetMixerLevel(0, 64));

    ScriptedSystem many;
    many.total = 40;
    // With both providers offered the system wins, its 40 lines held to the 32 the table has.
    InitMixerLines(&many, &lib);
    EXPECT_TRUE(Mixer().Present);
    EXPECT_EQ(Mixer().LineCount, 32);
    EXPECT_EQ(Mixer().Handle, 7);
    EXPECT_EQ(Table()[0].name, std::string(39, 'n'));
}

TEST_F(MixerFixture, LevelArithmetic) {
    struct Case {
        std::uint8_t side;
        int volume;
        std::uint32_t current;
        std::uint32_t value;
    };
    // A volume is multiplied by 512 to fill a 16-bit half: 127 gives 0xFE00 and 1 gives 0x0200.
    // For one side, the other half is kept from the current value.
    const Case cases[] = {
        {2, 127, 0x12345678, 0xFE00FE00},  // both halves, the current value not used
        {0, 127, 0x12345678, 0xFE005678},  // left: the high half
        {1, 127, 0x12345678, 0x1234FE00},  // right: the low half
        {0, 0, 0x12345678, 0x00005678},   {1, 0, 0x12345678, 0x12340000}, {2, 1, 0, 0x02000200},
        {2, 500, 0, 0xFE00FE00},  // a volume past 127 is held at 127
    };
    for (const Case& c : cases) {
        // The cast prints the side as a number; a std::uint8_t would come out as a character.
        SCOPED_TRACE(testing::Message() << int(c.side) << " " << c.volume);
        EXPECT_EQ(MixerLevelValue(c.side, c.volume, c.current), c.value);
    }
}

TEST_F(MixerFixture, SetMixerLevelReadsOnlyForOneSideAndRefusesUnknownEntries) {
    ScriptedLibrary lib;
    lib.first = {Stereo("Synth")};
    InitMixerLines(nullptr, &lib);
    lib.c.values[0] = 0x11112222;
    // Entry 2 is "Synth Both", which overwrites both halves, so the old value need not be read.
    ASSERT_TRUE(SetMixerLevel(2, 127));
    EXPECT_TRUE(lib.c.reads.empty());
    EXPECT_EQ(lib.c.values[0], 0xFE00FE00u);
    // Entry 0 is the left side: the control is read once, its high half is cleared and the right
    // half's 0xFE00 stays.
    ASSERT_TRUE(SetMixerLevel(0, 0));
    EXPECT_EQ(lib.c.reads.size(), 1u);
    EXPECT_EQ(lib.c.values[0], 0x0000FE00u);
    // A stored program number from a song made elsewhere is no entry of this table.
    EXPECT_FALSE(SetMixerLevel(3, 64));
    EXPECT_FALSE(SetMixerLevel(-1, 64));
    // Three entries give programs 0 to 2, so 3 and -1 fall just outside on either end.
    EXPECT_EQ(HighestMixerProgram(), 2);
}

TEST_F(MixerFixture, MixerChannelsMustBeUnique) {
    TrackRecord tracks[kTrackCount] = {};
    tracks[0].Port = kPortMixerLine;
    tracks[0].Channel = 1;
    tracks[1].Port = 0;  // a MIDI track on channel 2 does not count
    tracks[1].Channel = 2;
    EXPECT_EQ(MixerChannelConflict(tracks, 5, 1), kTextMixerChannelNotUnique);
    // A track does not conflict with itself, so it may keep the channel it has.
    EXPECT_EQ(MixerChannelConflict(tracks, 0, 1), 0);
    EXPECT_EQ(MixerChannelConflict(tracks, 5, 2), 0);
    // The lowest free channel is offered: 1 is taken, while 2 is used only by the MIDI track.
    EXPECT_EQ(FreeMixerChannel(tracks, 5), 2);
    for (int t = 0; t < 16; ++t) {
        tracks[t].Port = kPortMixerLine;
        tracks[t].Channel = static_cast<std::uint8_t>(t + 1);
    }
    // Tracks 0 to 15 now hold channels 1 to 16, leaving nothing for track 20.
    EXPECT_EQ(FreeMixerChannel(tracks, 20), std::nullopt);
    // Track 3's own channel counts as free when it asks, so it gets 4 back.
    EXPECT_EQ(FreeMixerChannel(tracks, 3), 4);
}

}  // namespace
}  // namespace velmora
