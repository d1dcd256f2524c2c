// Two voices on a staff: held notes under (or over) a moving line keep their length in a voice of
// their own, with stems opposite to the line's and rests of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScoreFixture.h"
#include "notation/ScoreDump.h"
#include "notation/Transcription.h"

namespace velmora {
namespace {

using test::BuildTestScore;
using test::StaffLines;
using test::TestNote;
using test::TestScore;

struct VoiceCase {
    const char* what;
    std::vector<TestNote> notes;  // one 4/4 measure
    char staff;
    // The staff's dump lines with the voice column: onset kind pitch acc value dots tuplet tie
    // beam voice.
    std::vector<std::string> lines;
};

TEST(Voices, HeldNotesGoToASecondVoice) {
    const VoiceCase cases[] = {
        {"a held half note under moving eighths of the left hand",
         {{0, 36, 470},
          {0, 43, 100},
          {120, 45, 100},
          {240, 47, 100},
          {360, 48, 100},
          {480, 36, 470},
          {480, 43, 220},
          {720, 45, 220}},
         'L',
         {"0 N G1 - 8 0 - - 1 1", "0 N C1 - 2 0 - - - 2", "120 N A1 - 8 0 - - 1 1",
          "240 N B1 - 8 0 - - 1 1", "360 N C2 - 8 0 - - 1 1", "480 N G1 - 4 0 - - - 1",
          "480 N C1 - 2 0 - - - 2", "720 N A1 - 4 0 - - - 1"}},
        {"legato sixteenths that overlap a little are one line, no held note",
         {{0, 72, 80}, {60, 74, 80}, {120, 76, 80}, {180, 77, 80}, {240, 79, 720}},
         'U',
         {"0 N C4 - 16 0 - - 1 1", "60 N D4 - 16 0 - - 1 1", "120 N E4 - 16 0 - - 1 1",
          "180 N F4 - 16 0 - - 1 1", "240 N G4 - 2 1 - - - 1"}},
        {"a held note over a moving inner line: the second voice is the higher one",
         {{0, 84, 950}, {0, 72, 230}, {240, 74, 230}, {480, 76, 230}, {720, 77, 230}},
         'U',
         {"0 N C4 - 4 0 - - - 1", "0 N C5 - 1 0 - - - 2", "240 N D4 - 4 0 - - - 1",
          "480 N E4 - 4 0 - - - 1", "720 N F4 - 4 0 - - - 1"}},
        {"the second voice writes rests where it is silent",
         {{0, 76, 230}, {240, 74, 230}, {480, 64, 470}, {480, 72, 230}, {720, 71, 230}},
         'U',
         {"0 N E4 - 4 0 - - - 1", "0 R - - 2 0 - - - 2", "240 N D4 - 4 0 - - - 1",
          "480 N C4 - 4 0 - - - 1", "480 N E3 - 2 0 - - - 2", "720 N B3 - 4 0 - - - 1"}},
        {"a whole note with two short notes late in it",
         {{0, 36, 955}, {780, 48, 55}, {900, 50, 55}},
         'L',
         {"0 R - - 2 0 - - - 1", "0 N C1 - 1 0 - - - 2", "480 R - - 4 0 - - - 1",
          "720 R - - 16 0 - - - 1", "780 N C2 - 8 0 - - 1 1", "900 N D2 - 16 0 - - 1 1"}},
        {"notes held to the bar line one after another: only the first takes the second voice",
         {{0, 48, 950}, {240, 52, 710}, {480, 55, 470}, {600, 57, 100}},
         'L',
         {"0 R - - 4 0 - - - 1", "0 N C2 - 1 0 - - - 2", "240 N E2 - 4 0 - - - 1",
          "480 N G2 - 8 0 - - 1 1", "600 N A2 - 8 0 - - 1 1", "720 R - - 4 0 - - - 1"}},
    };
    for (const VoiceCase& c : cases) {
        TestScore t;
        t.measures = {c.notes};
        const std::string dump = ScoreDumpText(BuildTestScore(t), true);
        EXPECT_EQ(StaffLines(dump, 1, c.staff), c.lines) << c.what << "\n" << dump;
    }
}

// The stems of each voice go to its own side, and each voice's rests clear the other voice's
// heads; the plain dump keeps its eleven columns.
TEST(Voices, StemsRestsAndTheElevenColumns) {
    TestScore t;
    t.measures = {{{0, 76, 230}, {240, 74, 230}, {480, 64, 470}, {480, 72, 230}, {720, 71, 230}}};
    const ScoreList score = BuildTestScore(t);
    const ScoreMeasure& m = *score.ScoreMeasureAt(0);
    int lowestFirst = 100;
    for (const ScoreItem& it : m.Items) {
        if (!it.Live() || !it.IsWrittenNote()) continue;
        EXPECT_EQ(it.StemDown(), it.VoiceIndex() == kSecondVoice) << int(it.DisplayPitch);
        if (it.VoiceIndex() == kFirstVoice && it.WrittenTime < 480)
            lowestFirst = std::min(lowestFirst, static_cast<int>(it.YPos));
    }
    int secondRests = 0;
    for (const ScoreItem& it : m.Items) {
        if (!it.Live() || !it.IsRest() || it.VoiceIndex() != kSecondVoice) continue;
        ++secondRests;
        // A half rest is a step high: its top stays two steps under the lowest head above it.
        EXPECT_LE(it.YPos + 1, lowestFirst - 2);
    }
    EXPECT_EQ(secondRests, 1);
    const std::string plain = ScoreDumpText(score);
    for (std::size_t at = 0; at < plain.size();) {
        const std::size_t end = plain.find('\n', at);
        const std::string line = plain.substr(at, end - at);
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 10) << line;
        at = end + 1;
    }
}

}  // namespace
}  // namespace velmora
