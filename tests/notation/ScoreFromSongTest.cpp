#include <gtest/gtest.h>

#include <string>

#include "ScoreFixture.h"
#include "files/SongFiles.h"
#include "notation/BuildScore.h"
#include "notation/LayoutScore.h"
#include "notation/ScoreDump.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/Events.h"
#include "song/Measures.h"

namespace velmora {
namespace {

std::string Corpus(const char* name) {
    return std::string(VELMORA_CORPUS_DIR) + "/" + name;
}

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
              (std::vector<std::string>{"0 N E3 - 8 1 - - 1", "180 N D3 - 16 0 - - 1",
                                        "240 N C3 - 8 0 - - 2", "360 N D3 - 8 0 - - 2",
                                        "480 N E3 - 8 0 - - 3", "600 N E3 - 8 0 - - 3",
                                        "720 N E3 - 4 0 - - -"}));
    // The C held under the closing chord is written as a second voice: a half note after a
    // half rest, the chord after a quarter rest in the first.
    EXPECT_EQ(test::StaffLines(dump, 4, 'U'),
              (std::vector<std::string>{"0 N D3 - 8 0 - - 1", "0 R - - 2 0 - - -",
                                        "120 N D3 - 8 0 - - 1", "240 N E3 - 8 0 - - 1",
                                        "360 N D3 - 8 0 - - 1", "480 R - - 4 0 - - -",
                                        "480 N C3 - 2 0 - - -", "720 N E3 - 4 0 - - -",
                                        "720 N G3 - 4 0 - - -", "720 N C4 - 4 0 - - -"}));
    EXPECT_EQ(test::StaffLines(dump, 4, 'L'), (std::vector<std::string>{"0 R - - 1 0 - - -"}));
}

TEST(ScoreFromSong, RangeSplitPointAndChordOrder) {
    // Measure 2 alone, split above the notes: everything on the lower staff.
    const std::string dump = DumpOf("test-c-major-scale.mid", {0, 1, 1}, 60, 73);
    EXPECT_EQ(test::StaffLines(dump, 2, 'L'),
              (std::vector<std::string>{"0 N G3 - 4 0 - - -", "240 N A3 - 4 0 - - -",
                                        "480 N B3 - 4 0 - - -", "720 N C4 - 4 0 - - -"}));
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

namespace velmora {
namespace {

// A track written with the song's own operations: the key comes from the conductor, the split
// point from the track, a note over the bar line from its chain of pieces.
TEST(ScoreFromSong, TrackOfTheSongWithKeySplitAndTies) {
    ClearSong(true);
    ASSERT_TRUE(EnsureMeasure(0, 1));
    ConductorData(ConductorMeasureAt(0))->KeySignature = 9;  // D major
    ConductorData(ConductorMeasureAt(1))->KeySignature = 2;  // Bb major
    Track(0).SplitPoint = 50;
    auto note = [](int time, int pitch) {
        NoteSpec n;
        n.Time = time;
        n.Pitch = static_cast<std::uint8_t>(pitch);
        return n;
    };
    ASSERT_TRUE(InsertNote(0, 0, note(0, 66), 230, 0, 0));    // F# in D major: no sign
    ASSERT_TRUE(InsertNote(0, 0, note(240, 65), 230, 0, 0));  // F natural
    ASSERT_TRUE(InsertNote(0, 0, note(480, 49), 230, 0, 0));  // below the split: lower staff, C#
    ASSERT_TRUE(InsertNote(0, 0, note(720, 70), 480, 0, 0));  // into the next measure
    ASSERT_TRUE(InsertNote(0, 1, note(480, 70), 230, 0, 0));  // Bb in Bb major: no sign

    NotationSettings settings;
    ScoreList score;
    ASSERT_TRUE(BuildScore(score, {0, 0, 2}, settings));
    LayoutScore(score, settings);
    const std::string dump = ScoreDumpText(score);
    EXPECT_EQ(test::StaffLines(dump, 1, 'U'),
              (std::vector<std::string>{"0 N F#3 - 4 0 - - -", "240 N F3 n 4 0 - - -",
                                        "480 R - - 4 0 - - -", "720 N A#3 # 4 0 - tie -"}));
    EXPECT_EQ(test::StaffLines(dump, 1, 'L'),
              (std::vector<std::string>{"0 R - - 2 0 - - -", "480 N C#2 - 4 0 - - -",
                                        "720 R - - 4 0 - - -"}));
    EXPECT_EQ(test::StaffLines(dump, 2, 'U'),
              (std::vector<std::string>{"0 N Bb3 - 4 0 - - -", "240 R - - 4 0 - - -",
                                        "480 N Bb3 - 4 0 - - -", "720 R - - 4 0 - - -"}));

    // The split point given for the view wins over the track's.
    ASSERT_TRUE(BuildScore(score, {0, 0, 1}, settings, 67));
    LayoutScore(score, settings);
    EXPECT_EQ(test::StaffLines(ScoreDumpText(score), 1, 'L').size(), 4u);
    ClearSong(true);
}

}  // namespace
}  // namespace velmora
