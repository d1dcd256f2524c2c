/*
 * Checks the text form of a song set, one path a line, in both directions. Bytes are parsed into
 * names and the numbers of refused lines, entries are resolved against the set file's folder, and
 * paths are written out and read back. Parsing needs no disk, so its cases form a table that one
 * parameterized test runs through; only the last test makes a file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/SongSetFile.h"

namespace velmora {
namespace {

struct ParseCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> names;
    // Line numbers count from 1, so an overlong second line is reported as 2.
    std::vector<int> refused;
};

class SongSetParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SongSetParse, ReadsTheNamesAndRefusesWhatNamesNoFile) {
    const ParseCase& c = GetParam();
    const SongSetLines lines = ParseSongSet(c.bytes);
    EXPECT_EQ(lines.Names, c.names);
    EXPECT_EQ(lines.Refused, c.refused);
}

// One character over the limit, the shortest line that must be refused. The case LongestLineKept
// sits exactly on the limit.
const std::string kLong(kSongSetLineChars + 1, 'x');

// The function at the end names each test after its case. GoogleTest does not accept spaces or
// punctuation in these names, so the name fields are written as one word.
INSTANTIATE_TEST_SUITE_P(
    Lines, SongSetParse,
    ::testing::Values(
        ParseCase{"CrLf", "/a/one.mid\r\n/b/two.vsg\r\n", {"/a/one.mid", "/b/two.vsg"}, {}},
        ParseCase{"LfOnly", "one.mid\ntwo.mid\n", {"one.mid", "two.mid"}, {}},
        ParseCase{"NoFinalLineEnd", "one.mid\r\ntwo.mid", {"one.mid", "two.mid"}, {}},
        ParseCase{"BlankLinesPassedOver", "\r\none.mid\r\n  \r\n\r\n", {"one.mid"}, {}},
        ParseCase{"OverlongLineRefusedNotCut",
                  "one.mid\r\n" + kLong + "\r\ntwo.mid\r\n",
                  {"one.mid", "two.mid"},
                  {2}},
        ParseCase{"LongestLineKept",
                  std::string(kSongSetLineChars, 'y') + "\r\n",
                  {std::string(kSongSetLineChars, 'y')},
                  {}},
        ParseCase{"ControlCharactersRefused",
                  std::string("a\0b.mid\r\nc\rd.mid\r\nok.mid\r\n", 25),
                  {"ok.mid"},
                  {1, 2}},
        ParseCase{"Empty", "", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SongSetFile, EntriesAreRelativeToTheSetFilesFolderUnlessAbsolute) {
    EXPECT_EQ(SongSetEntryPath("/shows/set.vpl", "/music/a.mid"), "/music/a.mid");
    EXPECT_EQ(SongSetEntryPath("/shows/set.vpl", "a.mid"), "/shows/a.mid");
    EXPECT_EQ(SongSetEntryPath("/shows/set.vpl", "sub/a.mid"), "/shows/sub/a.mid");
    // A set file given without a folder puts nothing in front of the entry, not even a slash,
    // which would turn it into an absolute path.
    EXPECT_EQ(SongSetEntryPath("set.vpl", "a.mid"), "a.mid");
}

TEST(SongSetFile, WritesEachPathWithCrLfAndReadsItBack) {
    const std::vector<std::string> paths = {"/music/a.mid", "/music/b c.vsg"};
    EXPECT_EQ(SongSetText(paths), "/music/a.mid\r\n/music/b c.vsg\r\n");
    const auto file = std::filesystem::temp_directory_path() /
                      ("velmora-set-" + std::to_string(::getpid()) + ".vpl");
    ASSERT_EQ(WriteSongSet(file.string(), paths), FileError::None);
    // Binary mode keeps the CR LF line ends as they were written, on every platform.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(ParseSongSet(bytes).Names, paths);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace velmora
