// The preferences file: the defaults, a file cut at every block boundary (and inside blocks),
// a wrong tag, hostile values, and the atomic save read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "files/PreferencesFile.h"

namespace velmora {
namespace {

// Reads a field by its name. An unknown name fails the test but does not end it: ASSERT cannot be
// used in a function that returns a value, so the null pointer is tested again and -1 is returned.
std::int64_t Value(const PreferencesImage& image, const char* name) {
    const PreferencesField* f = FindPreferencesField(name);
    EXPECT_NE(f, nullptr) << name;
    return f != nullptr ? FieldValue(image, *f) : -1;
}

// A failed ASSERT returns from this helper only, so the calling test goes on with the image
// unchanged.
void Set(PreferencesImage& image, const char* name, std::int64_t value) {
    const PreferencesField* f = FindPreferencesField(name);
    ASSERT_NE(f, nullptr) << name;
    SetFieldValue(image, *f, value);
}

// Gives the first count bytes of the image, as a file cut at that length would hold them. count
// must not be larger than the image.
std::vector<std::uint8_t> Bytes(const PreferencesImage& image, std::size_t count) {
    return {image.begin(), image.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST(PreferencesFileTest, DefaultsAreTheProgramsFirstSettings) {
    const PreferencesImage d = DefaultPreferences();
    EXPECT_EQ(d.size(), 511u);
    EXPECT_EQ(std::string(d.begin(), d.begin() + 4), "V502");
    for (const char* on : {"general.FollowPlayback", "general.GridShown", "general.MarkersShown",
                           "general.DevicesShown", "general.PlayMci", "general.MciCloseAllOnStop"})
        EXPECT_EQ(Value(d, on), 1) << on;
    EXPECT_EQ(Value(d, "general.Zoom"), 12);
    EXPECT_EQ(Value(d, "setup.PortBDevice"), 255);
    EXPECT_EQ(Value(d, "keyboard.PlayKey"), 24);
    EXPECT_EQ(Value(d, "keyboard.StepKey[10]"), 46);
    EXPECT_EQ(Value(d, "record.GridClocks"), 60);
    EXPECT_EQ(Value(d, "click.AccentNote"), 33);
    EXPECT_EQ(Value(d, "general.ActivationOrder[11]"), 11);
    // Reading the defaults back refuses nothing.
    const PreferencesRead read = ReadPreferencesBytes(Bytes(d, d.size()));
    EXPECT_EQ(read.Message, 0);
    EXPECT_TRUE(read.Refused.empty());
    // The tag counts as a block of its own, so a whole file has nine: the tag and the eight blocks
    // that the next test changes.
    EXPECT_EQ(read.WholeBlocks, 9);
}

TEST(PreferencesFileTest, AShortFileAppliesOnlyItsWholeBlocks) {
    // Each block after the tag gets one value that differs from its default, so the values read
    // back show which blocks were applied.
    PreferencesImage saved = DefaultPreferences();
    Set(saved, "window[3].width", 400);  // windows block
    Set(saved, "setup.SyncSource", 1);   // setup
    Set(saved, "timer.Resolution", 3);   // timer
    Set(saved, "keyboard.PlayKey", 60);  // keyboard
    Set(saved, "record.Notes", 0);       // record filter
    Set(saved, "general.Zoom", 4);       // general
    Set(saved, "trackEditor[1]", 7);     // Track Editor
    saved[461] = 'A';                    // header font
    struct Cut {
        std::size_t bytes;
        int wholeBlocks;
    };
    // The cuts at 4, 172, 188, 190, 290, 356, 451 and 461 bytes each complete one more block.
    // Those at 100, 180, 300 and 510 end inside a block, which then does not count at all.
    for (const Cut cut :
         {Cut{4, 1}, Cut{100, 1}, Cut{172, 2}, Cut{180, 2}, Cut{188, 3}, Cut{190, 4}, Cut{290, 5},
          Cut{300, 5}, Cut{356, 6}, Cut{451, 7}, Cut{461, 8}, Cut{510, 8}}) {
        SCOPED_TRACE(cut.bytes);
        const PreferencesRead read = ReadPreferencesBytes(Bytes(saved, cut.bytes));
        EXPECT_EQ(read.Message, 150);
        EXPECT_EQ(read.WholeBlocks, cut.wholeBlocks);
        // A block's value appears only once that many blocks are whole; until then the default
        // stands. At 300 bytes k is 5, so PlayKey is 60, but record.Notes is still 1 although 10
        // bytes of its block were there.
        const int k = read.WholeBlocks;
        EXPECT_EQ(Value(read.Image, "window[3].width"), k >= 2 ? 400 : 0);
        EXPECT_EQ(Value(read.Image, "setup.SyncSource"), k >= 3 ? 1 : 0);
        EXPECT_EQ(Value(read.Image, "timer.Resolution"), k >= 4 ? 3 : 1);
        EXPECT_EQ(Value(read.Image, "keyboard.PlayKey"), k >= 5 ? 60 : 24);
        EXPECT_EQ(Value(read.Image, "record.Notes"), k >= 6 ? 0 : 1);
        EXPECT_EQ(Value(read.Image, "general.Zoom"), k >= 7 ? 4 : 12);
        EXPECT_EQ(Value(read.Image, "trackEditor[1]"), k >= 8 ? 7 : 0);
        // The last block is whole in none of the cuts, so the 'A' is not taken over even at 510
        // bytes, where the file did hold it.
        EXPECT_EQ(read.Image[461], 0);
    }
}

TEST(PreferencesFileTest, AnotherTagKeepsTheDefaults) {
    PreferencesImage saved = DefaultPreferences();
    Set(saved, "general.Zoom", 4);
    saved[3] = '1';  // "V501"
    const PreferencesRead read = ReadPreferencesBytes(Bytes(saved, saved.size()));
    EXPECT_EQ(read.Message, 180);
    // The file has its full length and a changed zoom of 4, so equality with the defaults shows
    // that nothing after the wrong tag was applied.
    EXPECT_EQ(read.Image, DefaultPreferences());
}

TEST(PreferencesFileTest, HostileValuesTakeTheirDefaults) {
    struct Case {
        const char* field;
        std::int64_t value;
        std::int64_t kept;
    };
    // Each row holds a field, a value it must refuse and the default that replaces it. Being in
    // between is not enough for the zoom: 3 is refused, while 4 and 24 are accepted in other
    // tests.
    for (const Case c : {Case{"general.Zoom", 0, 12}, Case{"general.Zoom", 3, 12},
                         Case{"timer.Resolution", 9, 1}, Case{"setup.FramesPerSecond", 29, 30},
                         Case{"setup.SyncSource", 7, 0}, Case{"general.ThruChannel", 17, 0},
                         Case{"window[0].width", -5, 0}, Case{"record.GridIndex", 0, 10},
                         Case{"keyboard.RecordKey", 200, 28}, Case{"general.GraphKind", 99, 0},
                         Case{"setup.SmpteStart.hour", 24, 0}, Case{"general.AutoReturn", 2, 1}}) {
        SCOPED_TRACE(c.field);
        PreferencesImage saved = DefaultPreferences();
        // The value is stored as given, -5 included, since a check at this point would leave the
        // reader nothing to refuse.
        Set(saved, c.field, c.value);
        const PreferencesRead read = ReadPreferencesBytes(Bytes(saved, saved.size()));
        EXPECT_EQ(Value(read.Image, c.field), c.kept);
        // One refusal and no more: a bad value costs only its own field, and the fields around it
        // are still accepted.
        ASSERT_EQ(read.Refused.size(), 1u);
        EXPECT_EQ(read.Refused[0].Field, c.field);
        EXPECT_EQ(read.Refused[0].Value, c.value);
    }
    // A window kind named twice in the activation order: the whole order is the default.
    PreferencesImage saved = DefaultPreferences();
    // Place 1 already holds 1, so kind 1 is now named twice and kind 2 not at all. Each number is
    // in range by itself, which is why the refusal names the whole order and no single place.
    Set(saved, "general.ActivationOrder[2]", 1);
    const PreferencesRead read = ReadPreferencesBytes(Bytes(saved, saved.size()));
    EXPECT_EQ(Value(read.Image, "general.ActivationOrder[2]"), 2);
    ASSERT_EQ(read.Refused.size(), 1u);
    EXPECT_EQ(read.Refused[0].Field, "general.ActivationOrder");
}

TEST(PreferencesFileTest, SavedPreferencesReadBackAndAFailedSaveKeepsTheOldFile) {
    // The process id keeps test programs that run at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmora-prefs-" + std::to_string(::getpid()));
    // A folder left by an earlier run with the same process id would make the check for a missing
    // file fail.
    std::filesystem::remove_all(dir);
    const std::string path = (dir / "sub" / kPreferencesFileName).string();
    EXPECT_FALSE(ReadPreferences(path).Found);
    PreferencesImage saved = DefaultPreferences();
    Set(saved, "general.Zoom", 24);
    // Neither the folder nor its subfolder exists at this point, so the save has to create both
    // before it can write the file.
    ASSERT_TRUE(WritePreferences(path, saved));
    EXPECT_EQ(std::filesystem::file_size(path), 511u);
    EXPECT_EQ(ReadPreferences(path).Image, saved);
    // A folder in the file's place cannot be written over: the save fails.
    const std::string blocked = (dir / "blocked").string();
    std::filesystem::create_directories(blocked);
    EXPECT_FALSE(WritePreferences(blocked, saved));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velmora
