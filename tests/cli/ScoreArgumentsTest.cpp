/*
 * Checks ParseScoreArguments on whole command lines, written as lists of words that Parse turns
 * into a count and an argument array. One table pairs good lines with the values they must give,
 * defaults included; the other pairs bad lines with a piece of the message each must produce.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/ScoreArguments.h"

namespace velmora {
namespace {

// The words are taken by value because argv needs writable characters; its pointers hold only
// while this copy lives. There is no program name in front and no null pointer at the end, so the
// count alone marks where the words stop.
bool Parse(std::vector<std::string> words, ScoreArguments& out, std::string& error) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return ParseScoreArguments(static_cast<int>(argv.size()), argv.data(), out, error);
}

TEST(ScoreArguments, GoodCommandLines) {
    // Tracks and measures are typed from 1 but kept from 0: --track 64 gives 63 and --first 3
    // gives 2, while --count 2 stays 2. Options left out give count -1, transcribe 60 and split 0.
    // A split is a number or a pitch name in either letter case: C3 is 60, so f#-1, four octaves
    // lower and six semitones up, is 18.
    struct Case {
        std::vector<std::string> words;
        int track, first, count, transcribe, split;
    } cases[] = {
        {{"song.mid", "--track", "1", "--dump"}, 0, 0, -1, 60, 0},
        {{"--dump", "--track", "64", "a b.vsg", "--first", "3", "--count", "2"}, 63, 2, 2, 60, 0},
        {{"s.mid", "--track", "2", "--transcribe", "15", "--split", "C3", "--dump"},
         1,
         0,
         -1,
         15,
         60},
        {{"s.mid", "--track", "2", "--split", "55", "--dump", "--transcribe", "480"},
         1,
         0,
         -1,
         480,
         55},
        {{"s.mid", "--track", "2", "--split", "f#-1", "--dump"}, 1, 0, -1, 60, 18},
    };
    for (Case& c : cases) {
        ScoreArguments a;
        std::string error;
        ASSERT_TRUE(Parse(c.words, a, error)) << error;
        EXPECT_EQ(a.Track, c.track);
        EXPECT_EQ(a.FirstMeasure, c.first);
        EXPECT_EQ(a.Count, c.count);
        EXPECT_EQ(a.TranscribeValue, c.transcribe);
        EXPECT_EQ(a.SplitPoint, c.split);
        EXPECT_TRUE(a.Dump);
        EXPECT_FALSE(a.DumpItems);
    }
    ScoreArguments a;
    std::string error;
    ASSERT_TRUE(Parse({"s.mid", "--dump-items", "--track", "3"}, a, error)) << error;
    EXPECT_TRUE(a.DumpItems);
    EXPECT_FALSE(a.Dump);
    EXPECT_FALSE(a.Voices);
    // The same a still has DumpItems set from the parse before, and a line with --dump must pass
    // all the same.
    ASSERT_TRUE(Parse({"s.mid", "--voices", "--track", "3", "--dump"}, a, error)) << error;
    EXPECT_TRUE(a.Dump);
    EXPECT_TRUE(a.Voices);
}

TEST(ScoreArguments, BadCommandLinesSayWhatIsWrong) {
    // Values just outside a range are tried on purpose, such as tracks 0 and 65 around 1 to 64.
    // The line that ends in --track lacks --dump as well, yet the missing value must be what is
    // named.
    struct Case {
        std::vector<std::string> words;
        const char* message;  // part of the message
    } cases[] = {
        {{"--track", "1", "--dump"}, "no song file"},
        {{"s.mid", "--dump"}, "--track is missing"},
        {{"s.mid", "--track", "1"}, "--dump is missing"},
        {{"s.mid", "--track", "0", "--dump"}, "--track must be"},
        {{"s.mid", "--track", "65", "--dump"}, "--track must be"},
        {{"s.mid", "--track", "x1", "--dump"}, "--track must be"},
        {{"s.mid", "--track"}, "needs a value"},
        {{"s.mid", "--track", "1", "--transcribe", "100", "--dump"}, "--transcribe must be"},
        {{"s.mid", "--track", "1", "--split", "H3", "--dump"}, "--split must be"},
        {{"s.mid", "--track", "1", "--split", "128", "--dump"}, "--split must be"},
        {{"s.mid", "--track", "1", "--split", "0", "--dump"}, "--split must be"},
        {{"s.mid", "--track", "1", "--first", "0", "--dump"}, "--first must be"},
        {{"s.mid", "--track", "1", "--count", "-2", "--dump"}, "--count must be"},
        {{"s.mid", "--track", "1", "--png", "--dump"}, "unknown option --png"},
        {{"s.mid", "t.mid", "--track", "1", "--dump"}, "only one song file"},
        {{"s.mid", "--track", "1", "--dump", "--dump-items"}, "cannot be given together"},
        {{"s.mid", "--track", "1", "--dump-items", "--voices"}, "--voices goes with --dump"},
    };
    for (Case& c : cases) {
        ScoreArguments a;
        std::string error;
        EXPECT_FALSE(Parse(c.words, a, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace velmora
