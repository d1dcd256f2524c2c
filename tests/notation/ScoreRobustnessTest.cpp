#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "ScoreFixture.h"
#include "notation/PitchSpelling.h"

namespace velmora {
namespace {

using test::BuildTestScore;
using test::StaffLines;
using test::TestMeter;
using test::TestNote;
using test::TestScore;

// Played-in measures of every meter and transcribe value: every played pitch is written in its
// measure, and the written onsets of each staff run forward.
TEST(ScoreRobustness, RandomPerformancesKeepEveryNote) {
    std::mt19937 random(20261222);
    const TestMeter meters[] = {{4, 4}, {3, 4}, {2, 4}, {6, 8}, {2, 2}, {7, 8}, {5, 4}, {12, 8}, {3, 8}, {1, 4}};
    for (int round = 0; round < 400; ++round) {
        TestScore t;
        t.meter = meters[round % std::size(meters)];
        t.transcribe = kTranscribeValues[(round / 10) % 6];
        t.key = round % kKeyCount;
        t.split = 40 + round % 40;
        t.octave = round % 5 - 2;
        const int cpm = t.meter.top * 960 / t.meter.bottom;
        std::vector<TestNote> notes;
        const int count = static_cast<int>(random() % 24);
        for (int k = 0; k < count; ++k) {
            int time = static_cast<int>(random() % cpm);
            notes.push_back({time, 30 + static_cast<int>(random() % 70), 1 + static_cast<int>(random() % (cpm - time))});
        }
        std::sort(notes.begin(), notes.end(), [](const TestNote& a, const TestNote& b) { return a.time < b.time; });
        t.measures = {notes};
        ScoreList score = BuildTestScore(t);
        const std::string dump = ScoreDumpText(score);
        std::set<int> written;
        for (const ScoreItem& it : score.ScoreMeasureAt(0)->Items) {
            if (it.Live() && it.IsNote()) written.insert(it.DisplayPitch);
        }
        for (const TestNote& n : notes) {
            int dp = ClampDisplayPitch(n.pitch + 12 * t.octave);
            EXPECT_TRUE(written.count(dp)) << "round " << round << " pitch " << n.pitch << " at " << n.time << "\n"
                                           << dump;
        }
        for (char staff : {'U', 'L'}) {
            int last = -1;
            auto lines = StaffLines(dump, 1, staff);
            EXPECT_FALSE(lines.empty()) << "round " << round;  // at least a rest
            for (const std::string& line : lines) {
                int onset = std::stoi(line);
                EXPECT_GE(onset, last) << "round " << round << "\n" << dump;
                last = onset;
            }
        }
    }
}

}  // namespace
}  // namespace velmora
