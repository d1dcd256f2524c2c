// The initialization-file reader and writer on ordinary and hostile files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ProfileFile.h"

namespace velmora {
namespace {

TEST(ProfileFileTest, SectionsAndKeysMatchWithoutCase) {
    // Blanks around the equals sign and the blank and carriage return at the line's end must go,
    // so "TITLE = My Synth \r" reads back as "My Synth".
    const ProfileFile p = ProfileFile::Parse(
        "; comment\r\n[Device]\r\nTITLE = My Synth \r\nabbreviation=MS\r\n\r\n[other]\nTitle=x\n");
    EXPECT_EQ(p.Get("DEVICE", "title"), "My Synth");
    EXPECT_EQ(p.Get("device", "ABBREVIATION"), "MS");
    EXPECT_EQ(p.Get("OTHER", "TITLE"), "x");
    EXPECT_EQ(p.Get("DEVICE", "0"), std::nullopt);
    EXPECT_EQ(p.Get("NONE", "TITLE"), std::nullopt);
}

TEST(ProfileFileTest, HostileTextIsReadSafely) {
    struct Case {
        std::string text;
        std::string key;
        std::optional<std::string> value;
    };
    // The first text gives its length, 10, because a string built from a plain literal would end
    // at the NUL. A lone 0xE9 is not valid UTF-8, so it comes back as the two bytes C3 A9. A line
    // splits at its first equals sign, which leaves "=2" as the value of B.
    const Case cases[] = {
        {std::string("[D]\nA=x\0y\n", 10), "A", "xy"},  // NUL bytes dropped
        {"[D]\nA=Caf\xe9\n", "A", "Caf\xc3\xa9"},       // Latin-1 read as such
        {"[D]\nA=Caf\xc3\xa9\n", "A", "Caf\xc3\xa9"},   // UTF-8 kept
        {"[D\nA=1\n", "A", std::nullopt},               // a broken header owns nothing
        {"A=1\n[D]\n", "A", std::nullopt},              // lines before any section
        {"[D]\nA=1\nA=2\n", "A", "1"},                  // the first of two keys
        {"[D]\n=1\nnoequals\nB==2\n", "B", "=2"},
        {"\xEF\xBB\xBF[D]\nA=1", "A", "1"},  // byte-order mark, no last newline
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileFile::Parse(c.text).Get("D", c.key), c.value) << c.text;
    }
}

TEST(ProfileFileTest, WrittenValuesCannotStartLinesOrSections) {
    ProfileFile p;
    // Without its line breaks the value stays on one line, where "[DEVICES]" is plain text and
    // opens no section.
    p.Set("DEVICE", "TITLE", "Evil\r\n[DEVICES]\r\n0=Owned");
    // Only the leading bracket is lost, since a closing one cannot start a header.
    p.Set("DEVICE", "1", "[Section]");
    // With "]" and "=" dropped, this lands in section DEVICE under KEY.
    p.Set("DEV]ICE", "K=EY", "v");
    const ProfileFile back = ProfileFile::Parse(p.Text());
    EXPECT_EQ(back.Get("DEVICE", "TITLE"), "Evil[DEVICES]0=Owned");
    EXPECT_FALSE(back.HasSection("DEVICES"));
    EXPECT_EQ(back.Get("DEVICE", "1"), "Section]");
    EXPECT_EQ(back.Get("DEVICE", "KEY"), "v");
}

TEST(ProfileFileTest, FilesAreWrittenWholeAndMissingOrHugeFilesReadEmpty) {
    // The process id keeps runs at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmora-profile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "A.INI").string();
    ProfileFile p;
    p.Set("S", "K", "V");
    ASSERT_EQ(p.Write(path), FileError::None);
    bool found = false;
    EXPECT_EQ(ProfileFile::Read(path, &found).Get("S", "K"), "V");
    EXPECT_TRUE(found);
    // found is still true from the read before, so this also shows that a failed read resets it.
    EXPECT_FALSE(ProfileFile::Read((dir / "missing.ini").string(), &found).Get("S", "K"));
    EXPECT_FALSE(found);
    {
        std::ofstream huge(dir / "huge.ini", std::ios::binary);
        // Eight bytes over the limit. K=V stands at the front, so a reader that merely cut the
        // file short would still find it.
        huge << "[S]\nK=V\n" << std::string(kProfileFileLimit, 'x');
    }
    EXPECT_EQ(ProfileFile::Read((dir / "huge.ini").string(), &found).Get("S", "K"), std::nullopt);
    EXPECT_FALSE(found);
    EXPECT_EQ(p.Write((dir / "no-such-folder" / "B.INI").string()), FileError::NotFound);
    std::filesystem::remove_all(dir);
}

TEST(ProfileFileTest, CuttingKeepsWholeCharacters) {
    EXPECT_EQ(CutUtf8("abc", 2), "ab");
    // The limit counts bytes: é fills the second and third, so a cut at 2 drops it whole.
    EXPECT_EQ(CutUtf8("a\xc3\xa9z", 2), "a");
    EXPECT_EQ(CutUtf8("a\xc3\xa9z", 3), "a\xc3\xa9");
}

}  // namespace
}  // namespace velmora
