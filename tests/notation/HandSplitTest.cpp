// The hands split by line: chords one hand plays stay on one staff, a line near the split point
// keeps to its staff, notes far from it go by their pitch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScoreFixture.h"
#include "notation/HandSplit.h"
#include "notation/ScoreDump.h"

namespace velmora {
namespace {

// Short names let the expected staves below line up with the notes they belong to.
constexpr int U = kUpperStaff;
constexpr int L = kLowerStaff;

// Entry i of staves answers entry i of notes, so both lists need the same length. A note is time,
// pitch and length, with a staff as fourth value when it is already settled, as for a tie's
// continuation. Cases that leave out history start with no earlier notes.
struct SplitCase {
    const char* what;
    std::vector<SplitNote> notes;
    std::vector<int> staves;
    SplitHistory history{};
};

TEST(HandSplit, StavesFollowChordsAndLines) {
    // All cases split at 60. Pitch 60 itself goes up when it opens a rising scale, but stays down
    // as the top of a chord with 52 and 55. Struck together, 40, 47, 57, 64, 67 part at the widest
    // gap, the 10 semitones between 47 and 57, so 57 goes up although it lies below the split. In
    // the alto case 59 is 4 away from the earlier 55 and 10 from the earlier 69, and stays down.
    const SplitCase cases[] = {
        {"a left-hand chord reaching the split point stays below",
         {{0, 52, 470}, {0, 55, 470}, {0, 60, 470}},
         {L, L, L}},
        {"the same chord under a right-hand note released apart: the hands part above the chord",
         {{0, 52, 470}, {0, 55, 470}, {0, 60, 470}, {0, 67, 110}},
         {L, L, L, U}},
        {"a right-hand line falls past the split point while the left hand holds a chord",
         {{0, 43, 950},
          {0, 48, 950},
          {0, 67, 110},
          {120, 65, 110},
          {240, 64, 110},
          {360, 62, 110},
          {480, 60, 110},
          {600, 59, 110},
          {720, 57, 110}},
         {L, L, U, U, U, U, U, U, U}},
        {"a left-hand line rises past the split point under its held bass",
         {{0, 48, 950},
          {0, 55, 110},
          {120, 57, 110},
          {240, 59, 110},
          {360, 60, 110},
          {480, 62, 110}},
         {L, L, L, L, L, L},
         SplitHistory{{{72}, {36}}, {0, 0}}},
        {"far from the split point pitch decides, whatever the line",
         {{0, 59, 110}, {120, 74, 110}, {240, 45, 110}},
         {L, U, L}},
        {"two hands struck together divide at the wide gap",
         {{0, 40, 470}, {0, 47, 470}, {0, 57, 230}, {0, 64, 230}, {0, 67, 230}},
         {L, L, U, U, U}},
        {"a tie's continuation keeps its staff", {{0, 64, 230, L}, {240, 77, 230}}, {L, U}},
        {"an alto eighth struck with a right-hand sixteenth keeps to the alto's line",
         {{0, 59, 230}, {0, 67, 140}, {120, 69, 140}, {240, 55, 230}, {240, 71, 140}},
         {L, U, U, L, U},
         SplitHistory{{{69}, {55}}, {-120, -240}, {0, 700}}},
        {"a scale from the split point upward stays above",
         {{0, 60, 230}, {240, 62, 230}, {480, 64, 230}, {720, 65, 230}},
         {U, U, U, U}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(ChooseStaves(c.notes, 60, c.history), c.staves) << c.what;
}

// Through import and layout: the chord's top note no longer stands alone on the upper staff,
// and the right hand's line keeps its beams on its own staff.
TEST(HandSplit, TheLaidOutScoreKeepsChordsAndBeamsOnOneStaff) {
    // Eight eighths over a half-note chord. The line dips to 59 twice, at 600 and 840, and must
    // stay on the upper staff both times.
    test::TestScore t;
    t.measures = {{{0, 52, 470},
                   {0, 55, 470},
                   {0, 60, 470},
                   {0, 67, 110},
                   {120, 65, 110},
                   {240, 64, 110},
                   {360, 62, 110},
                   {480, 60, 110},
                   {600, 59, 110},
                   {720, 60, 110},
                   {840, 59, 110}}};
    const ScoreList score = test::BuildTestScore(t);
    const std::string dump = ScoreDumpText(score);
    EXPECT_EQ(test::StaffLines(dump, 1, 'L'),
              (std::vector<std::string>{"0 N E2 - 2 0 - - -", "0 N G2 - 2 0 - - -",
                                        "0 N C3 - 2 0 - - -", "480 R - - 2 0 - - -"}))
        << dump;
    // One line for each eighth of the tune and no rests. The chord's C on this staff would make
    // nine.
    EXPECT_EQ(test::StaffLines(dump, 1, 'U').size(), 8u) << dump;
    for (const ScoreItem& beam : score.ScoreMeasureAt(0)->Items) {
        if (!beam.Live() || !beam.IsBeam()) continue;
        for (const ScoreItem& n : score.ScoreMeasureAt(0)->Items) {
            // Both ends of the span count, so the first and last notes under the beam are checked
            // too. Each live beam must have at least one segment, as the first one supplies the
            // span.
            if (n.Live() && n.IsNote() && n.Has(kBeamed) && n.XPos >= beam.Segments[0].XPos &&
                n.XPos <= beam.Segments[0].EndX &&
                n.InVoice(beam.StaffIndex(), beam.VoiceIndex())) {
                EXPECT_EQ(n.StaffIndex(), beam.StaffIndex());
            }
        }
    }
}

}  // namespace
}  // namespace velmora
