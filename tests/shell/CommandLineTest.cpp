/*
 * Checks how the words of a command line become switches, files and an error, and the texts that
 * answer them. The tables feed whole word lists to ParseCommandLine and compare the fields of its
 * result, so a new rule usually means a new row. Words are read with "-" or "/" as the switch sign
 * in either case of letter, which is why paths that begin with "/" need rows of their own. The
 * parser's texts and the wildcard test are checked separately at the end.
 */
#include <gtest/gtest.h>

#include "shell/CommandLine.h"

namespace velmora {
namespace {

// The fields after the words are the expected result. In a row that expects an error the others
// are not compared, so their values there mean nothing.
struct LineCase {
    std::vector<std::string> words;
    bool minimised;
    bool noInput;
    std::vector<std::string> files;
    bool play;
    CommandLineError error;
};

TEST(CommandLine, SwitchesFilesAndPlay) {
    // A lone "-" is a file name, and "--" ends the switches, so the "-n" after it is a file as
    // well. "-e" is accepted and changes none of the compared fields. "-p" needs a file somewhere
    // on the line; without one it is an error of its own.
    const LineCase cases[] = {
        {{}, false, false, {}, false, CommandLineError::None},
        {{"-n"}, true, false, {}, false, CommandLineError::None},
        {{"/N"}, true, false, {}, false, CommandLineError::None},
        {{"-e", "/E"}, false, false, {}, false, CommandLineError::None},
        {{"/o", "-n"}, true, true, {}, false, CommandLineError::None},
        {{"song.vsg"}, false, false, {"song.vsg"}, false, CommandLineError::None},
        {{"song.vsg", "/p"}, false, false, {"song.vsg"}, true, CommandLineError::None},
        {{"-o", "song.vsg", "-P"}, false, true, {"song.vsg"}, true, CommandLineError::None},
        // A word starting with "/" and longer than two characters is a path.
        {{"/n", "/home/me/new.vsg"},
         true,
         false,
         {"/home/me/new.vsg"},
         false,
         CommandLineError::None},
        {{"/p/song.mid"}, false, false, {"/p/song.mid"}, false, CommandLineError::None},
        {{"/o"}, false, true, {}, false, CommandLineError::None},
        // Linux names: spaces, several dots, relative paths.
        {{"my song.take.2.vsg"},
         false,
         false,
         {"my song.take.2.vsg"},
         false,
         CommandLineError::None},
        {{"../x.mid", "/p"}, false, false, {"../x.mid"}, true, CommandLineError::None},
        {{"-"}, false, false, {"-"}, false, CommandLineError::None},
        {{"--", "-n"}, false, false, {"-n"}, false, CommandLineError::None},
        // Faults.
        {{"-x"}, false, false, {}, false, CommandLineError::UnknownSwitch},
        {{"/q"}, false, false, {}, false, CommandLineError::UnknownSwitch},
        {{"--helpme"}, false, false, {}, false, CommandLineError::UnknownSwitch},
        // Two songs open both; -p plays the last.
        {{"a.vsg", "b.vsg"}, false, false, {"a.vsg", "b.vsg"}, false, CommandLineError::None},
        {{"a.vsg", "b.mid", "-p"}, false, false, {"a.vsg", "b.mid"}, true, CommandLineError::None},
        {{"-p"}, false, false, {}, false, CommandLineError::PlayWithoutFile},
    };
    for (const LineCase& c : cases) {
        std::string shown;
        // The brackets keep word boundaries visible in a failure: one word with a space prints as
        // [my song], two words as [my][song].
        for (const auto& w : c.words) shown += "[" + w + "]";
        SCOPED_TRACE(shown);
        const CommandLine line = ParseCommandLine(c.words);
        EXPECT_EQ(line.Error, c.error);
        // After an error just the error text has to exist; the loop then moves on without looking
        // at the switches and files.
        if (c.error != CommandLineError::None) {
            EXPECT_FALSE(CommandLineErrorText(line).empty());
            continue;
        }
        EXPECT_EQ(line.StartMinimised, c.minimised);
        EXPECT_EQ(line.NoMidiInput, c.noInput);
        EXPECT_EQ(line.Files, c.files);
        EXPECT_EQ(line.PlayOnLoad, c.play);
    }
}

TEST(CommandLine, HelpAndVersionAreAnsweredWhateverFollows) {
    struct Case {
        std::vector<std::string> words;
        bool help, version;
    };
    // "-p" without a file is an error in the table above, but together with "--version" it must
    // not be one. After "--" the word "--help" is no longer a switch, so neither flag is set.
    const Case cases[] = {
        {{"--help"}, true, false},          {{"-h"}, true, false},
        {{"--version"}, false, true},       {{"song.mid", "-h", "-p"}, true, false},
        {{"-p", "--version"}, false, true}, {{"--", "--help"}, false, false},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.words);
        EXPECT_EQ(line.ShowHelp, c.help) << c.words[0];
        EXPECT_EQ(line.ShowVersion, c.version) << c.words[0];
        // The row without help or version makes no claim about the error.
        if (c.help || c.version) {
            EXPECT_EQ(line.Error, CommandLineError::None);
        }
    }
    EXPECT_NE(std::string(kCommandLineUsage).find("usage: velmora"), std::string::npos);
    // rfind with position 0 can match at the very start alone, so this asks for the prefix
    // "velmora ".
    EXPECT_EQ(VersionText().rfind("velmora ", 0), 0u);
}

TEST(CommandLine, ErrorTextNamesTheWord) {
    const CommandLine line = ParseCommandLine({"song.vsg", "-z"});
    // Has to hold before the text is examined, since the text depends on the kind of error.
    ASSERT_EQ(line.Error, CommandLineError::UnknownSwitch);
    EXPECT_NE(CommandLineErrorText(line).find("-z"), std::string::npos);
}

// A space in a name is no wildcard; "*" and "?" are.
TEST(CommandLine, Wildcards) {
    EXPECT_TRUE(HasWildcard("*.vsg"));
    EXPECT_TRUE(HasWildcard("take?.mid"));
    EXPECT_FALSE(HasWildcard("take 1.mid"));
}

}  // namespace
}  // namespace velmora
