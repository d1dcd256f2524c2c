// velmora-cli sysex, mixer and notepad: the sysex librarian's files, the sound card's mixer lines
// and a song's notepad text without windows.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli/Commands.h"
#include "files/CurrentSong.h"
#include "files/NotepadReports.h"
#include "files/SongFiles.h"
#include "media/ManufacturerNames.h"
#include "media/MixerLines.h"
#include "media/SysexFile.h"
#include "media/SysexMessages.h"
#include "platform/mixer/AlsaMixer.h"
#include "song/RecordBuffer.h"

namespace velmora::cli {

namespace {

// The .sx files the command line reads may be as large as the largest record buffer.
constexpr std::size_t kSysexCapacity = static_cast<std::size_t>(kMaxLargeRecordBufferBytes);

// Reports a failed read on stderr itself, so callers only return 1. On failure contents is left as
// it was.
bool ReadSysex(const char* path, SysexContents& contents) {
    SysexReadResult read = ReadSysexFile(path, kSysexCapacity);
    if (!read.Ok) {
        std::fprintf(stderr, "velmora-cli: %s: %s\n", path, read.Message.c_str());
        return false;
    }
    contents = std::move(read.Contents);
    return true;
}

// Prints the stored count and memo first, then a row for each message found by the split: its
// number from 1, its length and its manufacturer. A negative id has no name to look up and shows
// as "-".
int SysexInfo(const char* path) {
    SysexContents c;
    if (!ReadSysex(path, c)) return 1;
    std::printf("messages %d\n", c.MessageCount);
    std::printf("memo %s\n", c.Memo.c_str());
    const auto messages = SplitSysexMessages(c.Data, static_cast<std::size_t>(c.MessageCount));
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const int id = SysexManufacturerId(c.Data, messages[i]);
        std::printf("%zu\t%zu\t%s\n", i + 1, messages[i].Length,
                    id < 0 ? "-" : ManufacturerName(id).c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Writes the messages in file order and prints each path once its file is written. The first
// failure ends the run with status 1; files written before it stay in the folder, and their paths
// have already been printed.
int SysexSplit(const char* path, const char* folder) {
    SysexContents c;
    if (!ReadSysex(path, c)) return 1;
    // With an error_code a failure does not throw. It is not reported here either: a folder that
    // could not be made shows up as the first file that cannot be written.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const auto messages = SplitSysexMessages(c.Data, static_cast<std::size_t>(c.MessageCount));
    for (std::size_t i = 0; i < messages.size(); ++i) {
        char name[32];
        // Three digits are a minimum, not a limit: message 7 becomes 007.syx and message 1000
        // becomes 1000.syx, so names sort in message order up to 999.
        std::snprintf(name, sizeof name, "%03zu.syx", i + 1);
        const std::string out = (std::filesystem::path(folder) / name).string();
        const std::vector<std::uint8_t> bytes = FramedSysexMessage(c.Data, messages[i]);
        if (WriteFileAtomically(out, bytes.data(), bytes.size()) != FileError::None) {
            std::fprintf(stderr, "velmora-cli: %s: cannot be written\n", out.c_str());
            return 1;
        }
        std::printf("%s\n", out.c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The arguments begin after the command's own name, so argv[0] is the word info or split.
int RunSysex(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[0], "info") == 0) return SysexInfo(argv[1]);
    if (argc == 3 && std::strcmp(argv[0], "split") == 0) return SysexSplit(argv[1], argv[2]);
    std::fprintf(stderr, "usage: velmora-cli sysex info FILE.sx | sysex split FILE.sx OUTDIR\n");
    return 2;
}

// Accepts the text only if all of it is a decimal number within low to high; value is set only on
// success. Empty text fails on end == text and "12x" on the character left over. A number too
// large for long comes back from strtol as the largest long, which the range check refuses.
bool ParseNumber(const char* text, int low, int high, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
}

int RunMixer(int argc, char** argv) {
    const bool list = argc == 0 || (argc == 1 && std::strcmp(argv[0], "list") == 0);
    const bool set = argc == 3 && std::strcmp(argv[0], "set") == 0;
    if (!list && !set) {
        std::fprintf(stderr, "usage: velmora-cli mixer [list | set INDEX VOLUME]\n");
        return 2;
    }
    // Static because InitMixerLines is given its address: the object outlives this call, so a
    // pointer kept by the mixer state stays valid.
    static mixer::AlsaMixer card;
    InitMixerLines(nullptr, &card);
    const MixerState& m = Mixer();
    if (list) {
        for (int i = 0; i < m.LineCount; ++i) {
            const mixer::MixerLine& line = m.Table[static_cast<std::size_t>(i)];
            // These numbers count from 0, being indexes into the table, while the rows of sysex
            // info count from 1.
            std::printf("%d\t%s\t%d\t%d\n", i, line.Name, line.Side, line.LineId);
        }
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    int index = 0;
    int volume = 0;
    // This checks only the form and range of the numbers. Whether the line exists is left to
    // SetMixerLevel, so index 300 ends with status 2, but an index in range that it refuses ends
    // with 1.
    if (!ParseNumber(argv[1], 0, 255, index) || !ParseNumber(argv[2], 0, 127, volume)) {
        std::fprintf(stderr, "velmora-cli: mixer set takes a line index and a volume 0-127\n");
        return 2;
    }
    if (!SetMixerLevel(index, volume)) {
        std::fprintf(stderr, "velmora-cli: there is no mixer line %d\n", index);
        return 1;
    }
    return 0;
}

int RunNotepad(int argc, char** argv) {
    const char* path = nullptr;
    bool trackInfo = false;
    bool markerInfo = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--track-info") == 0) {
            trackInfo = true;
        } else if (std::strcmp(argv[i], "--marker-info") == 0) {
            markerInfo = true;
        } else if (!path) {
            path = argv[i];
        } else {
            // A second name clears path, so the usage is printed instead of one of the two files
            // being chosen.
            path = nullptr;
            break;
        }
    }
    if (!path) {
        std::fprintf(stderr, "usage: velmora-cli notepad FILE [--track-info] [--marker-info]\n");
        return 2;
    }
    SongFileOutcome outcome = LoadSongFile(path);
    // Messages are printed even when the load succeeds. They go to stderr so that stdout carries
    // only the notepad text and reports.
    for (const std::string& m : outcome.Messages)
        std::fprintf(stderr, "velmora-cli: %s\n", m.c_str());
    if (!outcome.Ok) return 1;
    std::string text = CurrentNotepadText();
    // The order is fixed: notepad text, track report, marker report, however the options were
    // ordered. Nothing is put between the parts.
    if (trackInfo) text += CurrentTrackInfoReport();
    if (markerInfo) text += CurrentMarkerInfoReport();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const CommandRegistration kSysex({"sysex", "info FILE.sx | split FILE.sx OUTDIR",
                                  "show the messages of a sysex file, or write each to a .syx file",
                                  RunSysex});
const CommandRegistration kMixer({"mixer", "[list | set INDEX VOLUME]",
                                  "list the sound card's mixer lines, or set one from a volume",
                                  RunMixer});
const CommandRegistration kNotepad({"notepad", "FILE [--track-info] [--marker-info]",
                                    "print a song's notepad text, with the reports asked for",
                                    RunNotepad});

}  // namespace

}  // namespace velmora::cli
