#pragma once
// The desktop program's command line: velmora [-n|/n] [-e|/e] [-o|/o] [FILE... [-p|/p]], and
// the desktop's -h, --help and --version.
// Every switch is a word of its own and may be given in either case; a word that starts with
// "/" and is longer than two characters is a path, so "/n" is a switch and "/home/a.vsg" a file.
#include <string>
#include <vector>

namespace velmora {

enum class CommandLineError {
    None,
    UnknownSwitch,  // "-x" or "/x" that the program does not know
    PlayWithoutFile,
};

struct CommandLine {
    bool StartMinimised = false;     // -n: the main window starts minimised, without the about box
    bool NoMidiInput = false;        // -o: the record and sync input ports stay closed
    bool PlayOnLoad = false;         // -p after the files: play the last once it is loaded
    bool ShowHelp = false;           // -h, --help: the usage is printed and nothing starts
    bool ShowVersion = false;        // --version
    std::vector<std::string> Files;  // in the order given; each opens as a song
    CommandLineError Error = CommandLineError::None;
    std::string Offending;  // the word that caused Error
};

// Parses the words after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

// One line for the terminal that names the fault of a command line that failed to parse.
std::string CommandLineErrorText(const CommandLine& line);

// True when the file name holds a "*" or "?": the shell left a pattern unexpanded.
bool HasWildcard(const std::string& file);

// What -h and --help print.
extern const char* const kCommandLineUsage;
// What --version prints.
std::string VersionText();

}  // namespace velmora
