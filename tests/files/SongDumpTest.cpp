// The dump of velmora-cli keeps one item a line, whatever the song's texts hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "SongFixture.h"
#include "files/SongListing.h"
#include "song/MarkerRecord.h"
#include "song/Markers.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

std::string Dump() {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    PrintSongDump(out);
    std::fclose(out);
    std::string dump(text, size);
    std::free(text);
    return dump;
}

class SongDumpTest : public test::SongTest {};

TEST_F(SongDumpTest, TextsWithLineBreaksAndTabsStayOnTheirLine) {
    ASSERT_GE(InsertMarker(0, 0, "Verse\nChorus\tend \\ here\x1b", kTextMarker), 0);
    std::strcpy(GetTrackTable()[0].Name, "Lead\nTwo");
    GetTrackTable()[0].MeasureCount = 0;
    const std::string dump = Dump();
    EXPECT_NE(dump.find("\ttext\tVerse\\nChorus\\tend \\\\ here\\x1B\n"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("track\t1\t\"Lead\\nTwo\""), std::string::npos) << dump;
    // Every line starts with a kind of item or the indentation of one.
    std::size_t start = 0;
    while (start < dump.size()) {
        const std::size_t end = dump.find('\n', start);
        const std::string line = dump.substr(start, end - start);
        EXPECT_TRUE(line.rfind("song\t", 0) == 0 || line.rfind("marker\t", 0) == 0 ||
                    line.rfind("track\t", 0) == 0 || line.rfind("conductor\t", 0) == 0 ||
                    line.rfind("  ", 0) == 0)
            << line;
        start = end + 1;
    }
}

}  // namespace
}  // namespace velmora
