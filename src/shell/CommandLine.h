#pragma once
// The desktop program's command line: velmora [-n|/n] [-e|/e] [-o|/o] [FILE [-p|/p]].
// Every switch is a word of its own and may be given in either case; a word that starts with
// "/" and is longer than two characters is a path, so "/n" is a switch and "/home/a.vsg" a file.
#include <string>
#include <vector>

namespace velmora {

enum class CommandLineError {
    None,
    UnknownSwitch,  // "-x" or "/x" that the program does not know
    ExtraFile,      // a second file name: only one song opens from the command line
    PlayWithoutFile,
};

struct CommandLine {
    bool StartMinimised = false;  // -n: the main window starts minimised, without the about box
    bool NoMidiInput = false;     // -o: the record and sync input ports stay closed
    bool PlayOnLoad = false;      // -p after the file: play once it is loaded
    std::string File;             // empty when none was named
    CommandLineError Error = CommandLineError::None;
    std::string Offending;  // the word that caused Error
};

// Parses the words after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

// One line for the terminal that names the fault of a command line that failed to parse.
std::string CommandLineErrorText(const CommandLine& line);

// True when the file name holds a "*" or "?": the shell left a pattern unexpanded.
bool HasWildcard(const std::string& file);

inline constexpr const char* kCommandLineUsage = "usage: velmora [-n] [-e] [-o] [FILE [-p]]";

}  // namespace velmora
