/*
 * Turns the words of the command line into flags, a list of files and at most one error. One pass
 * sorts each word, and an unknown switch ends it at once with the word kept for the message.
 * Whether -p has a file to play is decided after the pass, once all the files are known.
 */
#include "shell/CommandLine.h"

#include <cctype>

#include "resources/ProgramVersion.h"

namespace velmora {

namespace {

// The letter of a switch word ("-n", "/N"), or 0 when the word is no switch.
char SwitchLetter(const std::string& word) {
    // Exactly two characters are needed: "/N" gives 'n', while "/home" and a lone "-" give 0. The
    // cast matters because tolower is undefined for negative char values.
    if (word.size() != 2 || (word[0] != '-' && word[0] != '/')) return 0;
    return static_cast<char>(std::tolower(static_cast<unsigned char>(word[1])));
}

bool LooksLikeSwitch(const std::string& word) {
    // "-" alone is a file name like any other; "--x" or "-xyz" are mistyped switches.
    return word.size() >= 2 && word[0] == '-';
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
    CommandLine line;
    bool endOfSwitches = false;
    bool playSeen = false;
    std::string playWord;
    for (const std::string& word : words) {
        // Has to come before SwitchLetter, which would take "--" for a switch with the letter '-'
        // and report it as unknown. After it, even "-n" is a file name.
        if (!endOfSwitches && word == "--") {
            endOfSwitches = true;
            continue;
        }
        if (!endOfSwitches && (word == "-h" || word == "--help")) {
            line.ShowHelp = true;
            continue;
        }
        if (!endOfSwitches && word == "--version") {
            line.ShowVersion = true;
            continue;
        }
        char letter = endOfSwitches ? 0 : SwitchLetter(word);
        if (letter != 0) {
            // Each continue here moves on to the next word of the loop, so a known switch never
            // gets as far as the file list.
            switch (letter) {
                case 'n':
                    line.StartMinimised = true;
                    continue;
                case 'e':
                    continue;  // accepted for old command lines; has no effect
                case 'o':
                    line.NoMidiInput = true;
                    continue;
                case 'p':
                    playSeen = true;
                    // The word is kept as typed, so that the message shows "/P" if that was given.
                    // Files may still follow: "-p a.vsg" is accepted just as "a.vsg -p" is.
                    playWord = word;
                    continue;
                default:
                    line.Error = CommandLineError::UnknownSwitch;
                    line.Offending = word;
                    return line;
            }
        }
        if (!endOfSwitches && LooksLikeSwitch(word)) {
            line.Error = CommandLineError::UnknownSwitch;
            line.Offending = word;
            return line;
        }
        line.Files.push_back(word);
    }
    // Help and version are answered whatever else the line holds.
    if (line.ShowHelp || line.ShowVersion) return line;
    if (playSeen) {
        if (line.Files.empty()) {
            line.Error = CommandLineError::PlayWithoutFile;
            line.Offending = playWord;
            return line;
        }
        line.PlayOnLoad = true;
    }
    return line;
}

std::string CommandLineErrorText(const CommandLine& line) {
    switch (line.Error) {
        case CommandLineError::None:
            return {};
        case CommandLineError::UnknownSwitch:
            return "velmora: unknown option '" + line.Offending + "'";
        case CommandLineError::PlayWithoutFile:
            return "velmora: '" + line.Offending + "' needs a song file to play";
    }
    // Reached only by a value outside the enumeration.
    return {};
}

const char* const kCommandLineUsage =
    "usage: velmora [-n] [-e] [-o] [FILE... [-p]]\n"
    "Opens each FILE (a Velmora song, a MIDI or RIFF MIDI file) as a song.\n"
    "  -n         start with the main window minimised, without the about box\n"
    "  -e         accepted for old command lines; does nothing\n"
    "  -o         leave the MIDI record and sync inputs closed\n"
    "  -p         play the last song once it is loaded\n"
    "  -h, --help show this text\n"
    "  --version  print the program's version\n"
    "Switches may also start with \"/\". A program already running opens the files instead.\n";

std::string VersionText() {
    return std::string("velmora ") + kProgramVersion + "\n";
}

bool HasWildcard(const std::string& file) {
    return file.find_first_of("*?") != std::string::npos;
}

}  // namespace velmora
