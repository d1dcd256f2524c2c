#include <gtest/gtest.h>

#include <string>

#include "ScoreFixture.h"
#include "files/SongFiles.h"
#include "notation/BuildScore.h"
#include "notation/LayoutScore.h"
#include "notation/ScoreDump.h"
#include "song/Measures.h"

namespace velmora {
namespace {

std::string Corpus(const char* name) { return std::string(VELMORA_CORPUS_DIR) + "/" + name; }

std::string DumpOf(const char* file, ScoreRange range, int transcribe = 60, int split = 0) {
    SongFileOutcome outcome = LoadSongFile(Corpus(file));
    EXPECT_TRUE(outcome.Ok) << file;
    NotationSettings settings;
    settings.TranscribeValue = transcribe;
    ScoreList score;
    EXPECT_TRUE(BuildScore(score, range, settings, split));
    LayoutScore(score, settings);
    return ScoreDumpText(score);
}

TEST(ScoreFromSong, GoldenCMajorScale) {
    EXPECT_EQ(DumpOf("test-c-major-scale.mid", {0, 0, 9999}),
              "1\tU\t0\tN\tC3\t-\t4\t0\t-\t-\t-\n"
              "1\tU\t240\tN\tD3\t-\t4\t0\t-\t-\t-\n"
              "1\tU\t480\tN\tE3\t-\t4\t0\t-\t-\t-\n"
              "1\tU\t720\tN\tF3\t-\t4\t0\t-\t-\t-\n"
              "1\tL\t0\tR\t-\t-\t1\t0\t-\t-\t-\n"
              "2\tU\t0\tN\tG3\t-\t4\t0\t-\t-\t-\n"
              "2\tU\t240\tN\tA3\t-\t4\t0\t-\t-\t-\n"
              "2\tU\t480\tN\tB3\t-\t4\t0\t-\t-\t-\n"
              "2\tU\t720\tN\tC4\t-\t4\t0\t-\t-\t-\n"
              "2\tL\t0\tR\t-\t-\t1\t0\t-\t-\t-\n"
              "3\tU\t0\tR\t-\t-\t1\t0\t-\t-\t-\n"
              "3\tL\t0\tR\t-\t-\t1\t0\t-\t-\t-\n");
}

// A recorded tune with dotted rhythms, repeated notes, beams and a closing chord.
TEST(ScoreFromSong, GoldenKaraokeTune) {
    const std::string dump = DumpOf("test-karaoke-kar.mid", {1, 0, 9999});
    EXPECT_EQ(test::StaffLines(dump, 1, 'U'),
              (std::vector<std::string>{"0 N E3 - 8 1 - - 1", "180 N D3 - 16 0 - - 1", "240 N C3 - 8 0 - - 2",
                                        "360 N D3 - 8 0 - - 2", "480 N E3 - 8 0 - - 3", "600 N E3 - 8 0 - - 3",
                                        "720 N E3 - 4 0 - - -"}));
    EXPECT_EQ(test::StaffLines(dump, 4, 'U'),
              (std::vector<std::string>{"0 N D3 - 8 0 - - 1", "120 N D3 - 8 0 - - 1", "240 N E3 - 8 0 - - 1",
                                        "360 N D3 - 8 0 - - 1", "480 N C3 - 4 0 - - -", "720 N E3 - 4 0 - - -",
                                        "720 N G3 - 4 0 - - -", "720 N C4 - 4 0 - - -"}));
    EXPECT_EQ(test::StaffLines(dump, 4, 'L'), (std::vector<std::string>{"0 R - - 1 0 - - -"}));
}

TEST(ScoreFromSong, RangeSplitPointAndChordOrder) {
    // Measure 2 alone, split above the notes: everything on the lower staff.
    const std::string dump = DumpOf("test-c-major-scale.mid", {0, 1, 1}, 60, 73);
    EXPECT_EQ(test::StaffLines(dump, 2, 'L'),
              (std::vector<std::string>{"0 N G3 - 4 0 - - -", "240 N A3 - 4 0 - - -", "480 N B3 - 4 0 - - -",
                                        "720 N C4 - 4 0 - - -"}));
    EXPECT_EQ(test::StaffLines(dump, 2, 'U'), (std::vector<std::string>{"0 R - - 1 0 - - -"}));
    EXPECT_EQ(test::StaffLines(dump, 1, 'U').size(), 0u);

    // Ranges past the track's end, empty tracks and bad tracks.
    ScoreList score;
    NotationSettings settings;
    EXPECT_TRUE(BuildScore(score, {0, 7, 3}, settings));
    EXPECT_EQ(score.Count(), 0);
    EXPECT_TRUE(BuildScore(score, {5, 0, 3}, settings));
    EXPECT_EQ(score.Count(), 0);
    EXPECT_FALSE(BuildScore(score, {64, 0, 3}, settings));
    EXPECT_FALSE(BuildScore(score, {0, -1, 3}, settings));

    // Simultaneous notes stand high to low in the song once the score was built.
    DumpOf("test-multichannel-chords-0.mid", {0, 0, 1});
    const MeasureBlock* first = MeasureAt(0, 0);
    ASSERT_NE(first, nullptr);
    const std::uint8_t* e = first->Data();
    EXPECT_EQ(e[3], 67);
    EXPECT_EQ(e[13], 64);
    EXPECT_EQ(e[23], 60);
}

}  // namespace
}  // namespace velmora
