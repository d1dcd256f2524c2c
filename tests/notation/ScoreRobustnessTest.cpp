#include <gtest/gtest.h>

#include <map>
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

// The written length of a staff's measure: the onset of its last column plus that value, or
// 0 for a measure holding only the empty-measure rest.
int WrittenLength(const std::vector<std::string>& lines) {
    if (lines.size() == 1 && lines[0] == "0 R - - 1 0 - - -") return 0;
    int end = 0;
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string kind, pitch, sign, dots, tuplet;
        int onset = 0, value = 1;
        fields >> onset >> kind >> pitch >> sign >> value >> dots >> tuplet;
        int clocks = 960 / value;
        clocks = dots == "1" ? clocks * 3 / 2 : dots == "2" ? clocks * 7 / 4 : clocks;
        if (tuplet == "3:2") clocks = clocks * 2 / 3;
        end = std::max(end, onset + clocks);
    }
    return end;
}

// Played-in measures of every meter and transcribe value: every played pitch is written in its
// measure, the written onsets of each staff run forward and no note is written past the bar line.
TEST(ScoreRobustness, RandomPerformancesKeepEveryNote) {
    std::mt19937 random(20261222);
    const TestMeter meters[] = {{4, 4}, {3, 4}, {2, 4},  {6, 8}, {2, 2},
                                {7, 8}, {5, 4}, {12, 8}, {3, 8}, {1, 4}};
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
            notes.push_back({time, 30 + static_cast<int>(random() % 70),
                             1 + static_cast<int>(random() % (cpm - time))});
        }
        std::sort(notes.begin(), notes.end(),
                  [](const TestNote& a, const TestNote& b) { return a.time < b.time; });
        t.measures = {notes};
        ScoreList score = BuildTestScore(t);
        std::string dump = ScoreDumpText(score);
        std::ostringstream played;
        played << t.meter.top << "/" << t.meter.bottom << " res " << t.transcribe << " key "
               << t.key << " split " << t.split << " octave " << t.octave << ":";
        for (const TestNote& n : notes)
            played << " {" << n.time << "," << n.pitch << "," << n.duration << "}";
        dump = played.str() + "\n" + dump;
        std::set<int> written;
        for (const ScoreItem& it : score.ScoreMeasureAt(0)->Items) {
            if (it.Live() && it.IsNote()) written.insert(it.DisplayPitch);
        }
        for (const TestNote& n : notes) {
            int dp = ClampDisplayPitch(n.pitch + 12 * t.octave);
            EXPECT_TRUE(written.count(dp))
                << "round " << round << " pitch " << n.pitch << " at " << n.time << "\n"
                << dump;
        }
        for (char staff : {'U', 'L'}) {
            int last = -1;
            auto lines = StaffLines(dump, 1, staff);
            EXPECT_FALSE(lines.empty()) << "round " << round;  // at least a rest
            const int written = WrittenLength(lines);
            // Measures add up on the common grids; triplets are found note by note and may
            // leave a gap that only a value below a 64th could fill.
            const bool triplets = dump.find("3:2") != std::string::npos;
            if (written != 0 && t.transcribe >= 60 && t.transcribe <= 240 && !triplets) {
                EXPECT_EQ(written, cpm) << "round " << round << "\n" << dump;
            }
            for (const std::string& line : lines) {
                int onset = std::stoi(line);
                std::istringstream fields(line);
                std::string o, kind, pitch, sign, dots, tuplet;
                int value = 0;
                fields >> o >> kind >> pitch >> sign >> value >> dots >> tuplet;
                // A written note never runs past the bar line. (At the 64th grid a dotted 64th
                // has no whole number of clocks, so onsets there are only near.)
                if (kind == "N" && tuplet == "-" && t.transcribe >= 30) {
                    int clocks = 960 * 4 / value / 4;
                    clocks = dots == "1" ? clocks * 3 / 2 : dots == "2" ? clocks * 7 / 4 : clocks;
                    EXPECT_LE(onset + clocks, cpm) << "round " << round << ": " << line << "\n"
                                                   << dump;
                }
                EXPECT_GE(onset, last) << "round " << round << "\n" << dump;
                last = onset;
            }
        }
    }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Notes held over bar lines, stored as the song stores them (a piece per measure, tied by the
// attribute bits): every measure of every staff is written, forward, within its bar lines.
TEST(ScoreRobustness, RandomTiesOverBarLines) {
    std::mt19937 random(4711);
    const TestMeter meters[] = {{4, 4}, {3, 4}, {6, 8}, {2, 2}, {5, 8}};
    for (int round = 0; round < 200; ++round) {
        TestScore t;
        t.meter = meters[round % std::size(meters)];
        t.transcribe = kTranscribeValues[(round / 5) % 5];  // 480 ... 30
        const int cpm = t.meter.top * 960 / t.meter.bottom;
        const int measures = 3;
        t.measures.assign(measures, {});
        const int count = static_cast<int>(random() % 16);
        for (int k = 0; k < count; ++k) {
            int m = static_cast<int>(random() % measures);
            int time = static_cast<int>(random() % cpm);
            int length = 1 + static_cast<int>(random() % (2 * cpm));
            int pitch = 36 + static_cast<int>(random() % 48);
            int attribute = 0;
            while (length > 0 && m < measures) {
                int piece = std::min(length, cpm - time);
                length -= piece;
                if (length > 0 && m + 1 < measures) attribute |= kContinuesToNext;
                t.measures[static_cast<std::size_t>(m)].push_back({time, pitch, piece, attribute});
                attribute = kContinuedFromPrevious;
                time = 0;
                ++m;
            }
        }
        for (auto& notes : t.measures) {
            std::stable_sort(notes.begin(), notes.end(),
                             [](const TestNote& a, const TestNote& b) { return a.time < b.time; });
        }
        std::ostringstream played;
        played << t.meter.top << "/" << t.meter.bottom << " res " << t.transcribe << ":";
        for (const auto& notes : t.measures) {
            played << " |";
            for (const TestNote& n : notes)
                played << " {" << n.time << "," << n.pitch << "," << n.duration << ","
                       << n.attribute << "}";
        }
        const std::string dump = played.str() + "\n" + ScoreDumpText(BuildTestScore(t));
        for (int m = 1; m <= measures; ++m) {
            for (char staff : {'U', 'L'}) {
                auto lines = StaffLines(dump, m, staff);
                EXPECT_FALSE(lines.empty()) << "round " << round << " measure " << m << "\n"
                                            << dump;
                int written = WrittenLength(lines);
                if (written != 0) {
                    EXPECT_EQ(written, cpm) << "round " << round << " measure " << m << "\n"
                                            << dump;
                }
                int last = -1;
                for (const std::string& line : lines) {
                    int onset = std::stoi(line);
                    EXPECT_GE(onset, last) << "round " << round << "\n" << dump;
                    EXPECT_LT(onset, cpm) << "round " << round << "\n" << dump;
                    last = onset;
                }
            }
        }
    }
}

// Thousands of notes in one measure, hundreds at each sixteenth: each staff writes at most 32
// notes a column, keeps the outer voices of every position, and its measure still adds up.
TEST(ScoreRobustness, ThousandsOfNotesInAMeasure) {
    TestScore t;
    std::vector<TestNote> notes;
    for (int position = 0; position < 16; ++position) {
        for (int k = 0; k < 250; ++k)
            notes.push_back({position * 60, (k * 37 + position) % 128, 50});
    }
    t.measures = {notes};
    ScoreList score = BuildTestScore(t);
    const ScoreMeasure& m = *score.ScoreMeasureAt(0);
    std::map<std::pair<int, int>, int> perColumn;
    std::set<int> pitches;
    for (const ScoreItem& it : m.Items) {
        if (!it.Live() || !it.IsNote()) continue;
        ASSERT_TRUE(it.IsWrittenNote());
        ++perColumn[{it.StaffIndex(), it.XPos}];
        pitches.insert(it.DisplayPitch);
    }
    for (const auto& [column, count] : perColumn) EXPECT_LE(count, 32);
    EXPECT_TRUE(pitches.count(0) && pitches.count(127) && pitches.count(59) && pitches.count(60));
    const std::string dump = ScoreDumpText(score);
    EXPECT_EQ(WrittenLength(StaffLines(dump, 1, 'U')), 960);
    EXPECT_EQ(WrittenLength(StaffLines(dump, 1, 'L')), 960);
}

// Conductor values from a damaged file: no clocks, no beat, no meter. The measure reads as 4/4.
TEST(ScoreRobustness, DamagedMetersLayOutAsFourFour) {
    struct Damage {
        int clocks, beat, top, bottom;
    } damages[] = {
        {0, 240, 4, 4}, {960, 0, 4, 4}, {960, 240, 0, 4}, {960, 240, 4, 0}, {0, 0, 0, 0}};
    const std::vector<TestNote> notes = {
        {0, 72, 100}, {120, 74, 100}, {240, 76, 300}, {700, 48, 250}};
    TestScore plain;
    plain.measures = {notes, notes};
    const std::string expected = ScoreDumpText(BuildTestScore(plain));
    for (const Damage& d : damages) {
        ScoreList score;
        score.Reset(2);
        std::vector<test::TestMeasure> blocks;
        for (int i = 0; i < 2; ++i) blocks.emplace_back(notes);
        ConductorMeasure c = test::MakeConductor({4, 4});
        c.ClocksPerMeasure = static_cast<std::uint16_t>(d.clocks);
        c.ClocksPerBeat = static_cast<std::uint16_t>(d.beat);
        c.MeterTop = static_cast<std::uint8_t>(d.top);
        c.MeterBottom = static_cast<std::uint8_t>(d.bottom);
        ImportSettings import;
        import.TranscribeValue = 60;
        for (int i = 0; i < 2; ++i) {
            SetMeasureHeader(*score.ScoreMeasureAt(i), c);
            score.ScoreMeasureAt(i)->SongMeasure = i;
        }
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(ImportMeasure(score, i, blocks[static_cast<std::size_t>(i)].Block(),
                                      i > 0 ? &blocks[0].Block() : nullptr, 0, import, i == 0));
        }
        LayoutScore(score, NotationSettings{});
        EXPECT_EQ(ScoreDumpText(score), expected)
            << d.clocks << " " << d.beat << " " << d.top << "/" << d.bottom;
    }
}

// The octave view at its ends and split points at the ends of the keyboard: every note is
// written on the staff its display pitch belongs to, held inside the keyboard.
TEST(ScoreRobustness, OctaveViewAndSplitPointAtTheirEnds) {
    for (int octave : {-2, 2}) {
        for (int split : {1, 60, 127}) {
            TestScore t;
            t.octave = octave;
            t.split = split;
            t.measures = {{{0, 0, 230},
                           {0, 1, 230},
                           {240, 60, 230},
                           {480, 126, 230},
                           {480, 127, 230},
                           {720, 64, 230}}};
            ScoreList score = BuildTestScore(t);
            int written = 0;
            for (const ScoreItem& it : score.ScoreMeasureAt(0)->Items) {
                if (!it.Live() || !it.IsNote()) continue;
                ++written;
                EXPECT_TRUE(it.IsWrittenNote());
                EXPECT_EQ(it.StaffIndex(), it.DisplayPitch < split ? kLowerStaff : kUpperStaff);
            }
            EXPECT_EQ(written, 6) << "octave " << octave << " split " << split;
            const std::string dump = ScoreDumpText(score);
            for (char staff : {'U', 'L'}) {
                int length = WrittenLength(StaffLines(dump, 1, staff));
                EXPECT_TRUE(length == 0 || length == 960)
                    << "octave " << octave << " split " << split << "\n"
                    << dump;
            }
        }
    }
}

// A triplet whose window also holds a note outside its three slots is not written as one: the
// notes stay in plain values and the measure adds up.
TEST(ScoreRobustness, TripletWindowWithAStrayNote) {
    TestScore t;
    t.meter = {2, 4};
    t.key = 2;
    t.split = 52;
    t.measures = {{{46, 38, 123},
                   {250, 97, 52},
                   {276, 42, 65},
                   {283, 86, 166},
                   {313, 66, 30},
                   {349, 32, 64},
                   {387, 92, 73},
                   {392, 59, 53},
                   {398, 72, 62},
                   {441, 58, 6}}};
    const std::string dump = ScoreDumpText(BuildTestScore(t));
    for (char staff : {'U', 'L'}) EXPECT_EQ(WrittenLength(StaffLines(dump, 1, staff)), 480) << dump;
}

}  // namespace
}  // namespace velmora
