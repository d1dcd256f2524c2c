// velmora-cli edit: a song read, changed by a script of Edit commands, and saved.
//
//   velmora-cli edit IN -o OUT [--script FILE] [--available-memory BYTES]
//
// One command a line; blank lines and lines starting with # are skipped. Besides the Edit
// commands, the Track Editor's settings (cli/TrackScriptCommands.h). A script error names
// its line and ends the run without writing OUT; a command the program refuses prints the
// program's message and the script goes on.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/SongIo.h"
#include "cli/TrackListArgument.h"
#include "cli/TrackScriptCommands.h"
#include "files/SongFiles.h"
#include "files/TempoOffset.h"
#include "platform/SystemMemory.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/Clipboard.h"
#include "song/Conductor.h"
#include "song/CopyOrCut.h"
#include "song/EditHooks.h"
#include "song/Heap.h"
#include "song/Markers.h"
#include "song/MeasureEdits.h"
#include "song/MemoryEnvironment.h"
#include "song/MemoryFigures.h"
#include "song/Paste.h"
#include "song/Pitch.h"
#include "song/Selection.h"
#include "song/SongMemoryRegion.h"
#include "song/TimeBase.h"
#include "song/Undo.h"
#include "tracks/MeasureDialogCheck.h"

namespace velmora::cli {
namespace {

// Starts with the command's name, so PrintHelp does not add it again and RunEdit can print it as
// it stands.
constexpr const char* kUsage = "edit IN -o OUT [--script FILE|-] [--available-memory BYTES]";

// The system as --available-memory makes it look: that much free memory when the script starts,
// less what the song's heap takes from then on. Locking is the real system's.
class ScriptMemory final : public SystemMemory {
public:
    // Notes the pages committed at this moment as the baseline. RunEdit builds the object after
    // the song is loaded, so the loaded song does not count against the given bytes.
    explicit ScriptMemory(std::int64_t bytes)
        : bytes_(bytes), committedAtStart_(CommittedSongPageBytes()) {}
    std::int64_t FreeSpace() override {
        // Both counts are made signed before subtracting, because the heap can shrink below its
        // baseline and the free space then grows. With 1000000 bytes given and 65536 committed
        // since, 934464 are free; once more than the given amount is used, the answer is 0.
        const auto used = static_cast<std::int64_t>(CommittedSongPageBytes()) -
                          static_cast<std::int64_t>(committedAtStart_);
        return std::max<std::int64_t>(0, bytes_ - used);
    }
    std::int64_t LargestFreeBlock() override { return FreeSpace(); }
    std::int64_t LockableBytes() override { return TheLinuxSystemMemory().LockableBytes(); }
    bool LockPages(void* block, std::size_t bytes) override {
        return TheLinuxSystemMemory().LockPages(block, bytes);
    }
    void UnlockPages(void* block, std::size_t bytes) override {
        TheLinuxSystemMemory().UnlockPages(block, bytes);
    }

private:
    std::int64_t bytes_;
    std::size_t committedAtStart_;
};

// Thrown by Fail and caught in RunEdit, where it ends the script. This lets the parsing helpers
// return plain values.
struct ScriptError {
    std::string text;
};

class Script {
public:
    // Counts from 1 and is raised by RunEdit for blank and comment lines too, so messages match
    // the line numbers of the script.
    int line = 0;
    // Filled by "answer" lines and used up from the front, so an answer must stand before the
    // command that asks. One that is not used waits for a later question.
    std::deque<std::string> answers;

    // The hooks keep a pointer to this object, so it must stay in place while commands run. All
    // hooks are reset first, so only the ones set here are in force.
    void Install() {
        EditHooks& h = CurrentEditHooks();
        h = EditHooks{};
        h.AskOkCancel = [this](const std::string& caption, const std::string& text) {
            const std::string a =
                Answer(caption + ": " + text, {"ok", "yes", "cancel", "no"}, "ok");
            return a == "ok" || a == "yes";
        };
        h.AskLockWarning = [this] {
            const std::string q = std::string(LoadText(kTextLockedMarkers)) + " " +
                                  std::string(LoadText(kTextMarkersTo));
            const std::string a =
                Answer(q, {"move", "stay", "always-move", "always-stay", "cancel", "no"}, "move");
            if (a == "stay") return LockWarnAnswer::StayWithTime;
            if (a == "always-move") return LockWarnAnswer::AlwaysMove;
            if (a == "always-stay") return LockWarnAnswer::AlwaysStay;
            if (a == "cancel" || a == "no") return LockWarnAnswer::Cancel;
            // Reached for "move", the one accepted word not tested above and also the default.
            return LockWarnAnswer::MoveWithMusic;
        };
        // Ignores the position it is offered and returns the one PasteAt stored just before
        // pasting.
        h.AskPastePosition = [this](SongPosition) { return pasteAt; };
        SetMemoryMessageHook([this](int, std::string_view text) { Say(std::string(text)); });
        SetCopyBytesSource(&EditCopyBytes);
    }

    void Say(const std::string& text) const {
        std::fprintf(stderr, "velmora-cli: line %d: %s\n", line, text.c_str());
    }

    void Run(const std::vector<std::string>& words, const std::string& rest);

    // Empty until the first paste or mix, then set anew by each of them.
    std::optional<SongPosition> pasteAt;

private:
    // An answer that does not fit is still taken off the queue. With "stay" waiting, an OK/Cancel
    // question reports it and takes "ok", and the next question sees the answer after it. A
    // missing answer takes the default as well, so a script does not stop to ask.
    std::string Answer(const std::string& question, const std::vector<std::string>& fits,
                       const std::string& fallback) {
        if (!answers.empty()) {
            std::string a = answers.front();
            answers.pop_front();
            for (const std::string& f : fits)
                if (a == f) return a;
            Say(question + " -- \"" + a + "\" does not answer it; took " + fallback +
                " (the default)");
            return fallback;
        }
        Say(question + " -- took " + fallback + " (the default)");
        return fallback;
    }
};

// Being noreturn, it allows the callers to read an optional straight after testing it.
[[noreturn]] void Fail(const std::string& text) {
    throw ScriptError{text};
}

// Both limits are allowed values. `what` begins the message, as in "the track must be a number
// from ...".
int Number(const std::string& word, int low, int high, const char* what) {
    const std::optional<int> n = ParseWholeNumber(word);
    if (!n || *n < low || *n > high)
        Fail(std::string(what) + " must be a number from " + std::to_string(low) + " to " +
             std::to_string(high) + ", not \"" + word + "\"");
    return *n;
}

SongPosition Position(const std::string& word) {
    const std::optional<MbcTime> mbc = ParseMbc(word);
    // Built anew on each call, so the position is worked out from the conductor track as the
    // script's earlier lines left it.
    SongConductor conductor(ConductorTrack());
    std::optional<SongPosition> p;
    if (mbc) p = PositionOfMbc(conductor, *mbc);
    if (!p) Fail("\"" + word + "\" is no position (measure:beat:clock)");
    return *p;
}

// "all", "3" or "1,3-5" as 0-based tracks.
std::set<int> Tracks(const std::string& word) {
    const std::optional<std::set<int>> tracks = ParseTrackList(word);
    if (!tracks)
        Fail("\"" + word + "\" is no list of tracks (all, a track from 1 to 64, 2-5 or 1,2,3-5)");
    return *tracks;
}

int Pitch(const std::string& word) {
    const std::optional<int> p = ParsePitch(word);
    if (!p || *p < 0 || *p > 127) Fail("\"" + word + "\" is no pitch (C3 or 0-127)");
    return *p;
}

// The first word is the command itself and is not counted. RunEdit skips blank lines, so there is
// at least that word and the subtraction cannot wrap.
void Expect(const std::vector<std::string>& w, std::size_t low, std::size_t high) {
    if (w.size() - 1 < low || w.size() - 1 > high) Fail("\"" + w[0] + "\" takes other arguments");
}

void Select(const std::vector<std::string>& w) {
    if (w.size() < 4) Fail("select takes TRACKS FROM TO");
    const std::set<int> tracks = Tracks(w[1]);
    const SongPosition from = Position(w[2]);
    const SongPosition to = Position(w[3]);
    SongConductor conductor(ConductorTrack());
    const std::int64_t a = AbsoluteClock(conductor, from);
    const std::int64_t b = AbsoluteClock(conductor, to);
    // An empty range is an error here, while the change command accepts one and walks nothing.
    if (b <= a) Fail("the selection must end after it starts");
    // The end is given as the first clock left out, but the selection stores the last clock
    // included, hence b - 1.
    const SongPosition last = PositionAtClock(conductor, b - 1);
    int owner = kOwnerTrackEditor, events = kSelectAllEvents, p1 = 0, p2 = 127;
    for (std::size_t i = 4; i < w.size(); ++i) {
        // Requiring a following word makes a trailing "owner" fall through to the last branch,
        // which reports it as not taken. "pitch" needs two words in the same way.
        if (w[i] == "owner" && i + 1 < w.size()) {
            owner = Number(w[++i], 1, 255, "the owner");
            if (owner != kOwnerTrackEditor && owner != kOwnerEventEditor &&
                owner != kOwnerPianoRoll && owner != kOwnerGraph && owner != kOwnerNotation &&
                owner != kOwnerChangeFilter)
                Fail("the owner is a window kind that selects: 1, 2, 3, 8, 11 or 255");
        } else if (w[i] == "pitch" && i + 2 < w.size()) {
            p1 = Pitch(w[i + 1]);
            p2 = Pitch(w[i + 2]);
            i += 2;
            if (p2 < p1) Fail("the pitch range runs backwards");
        } else if (w[i] == "notes") {
            events = kSelectNotesOnly;
        } else {
            Fail("select does not take \"" + w[i] + "\"");
        }
    }
    const int t1 = *tracks.begin();
    const int t2 = *tracks.rbegin();
    SelectionTest test;
    // MakeSelection holds only a first and a last track, so a list with gaps needs a test of its
    // own. "1,3-5" spans 0 to 4 with four entries, and the test drops track 1. It also calls
    // PitchAndKindTest, so the pitch range and "notes" still count. The set is captured by copy
    // because the test outlives this function.
    if (static_cast<int>(tracks.size()) != t2 - t1 + 1) {
        test = [tracks, events](const Selection& s, int track, const std::uint8_t* e) {
            return tracks.count(track) != 0 && PitchAndKindTest(s, events, e);
        };
    }
    SelectRegion(MakeSelection(t1, from.Measure, from.Clock, t2, last.Measure, last.Clock, p1, p2),
                 owner, events, std::move(test));
}

// Paste and Mix start at AT, into the selected tracks or from TRACK on.
void PasteAt(const std::vector<std::string>& w, Script& script, PasteMode mode) {
    Expect(w, 1, 2);
    const SongPosition at = Position(w[1]);
    SelectionState& state = CurrentSelection();
    // TRACK counts from 1 and the selection from 0. Without it the tracks already selected stay as
    // the target.
    if (w.size() == 3) {
        const int track = Number(w[2], 1, kTrackCount, "the track") - 1;
        state.EditSelection.T1 = state.EditSelection.T2 = static_cast<std::uint16_t>(track);
        state.TrackSelection.T1 = state.TrackSelection.T2 = static_cast<std::uint16_t>(track);
    }
    // Both selections are reduced to the point of pasting, so the time range of an earlier select
    // line is gone afterwards.
    for (Selection* s : {&state.EditSelection, &state.TrackSelection}) {
        s->M1 = s->M2 = static_cast<std::uint16_t>(at.Measure);
        s->C1 = s->C2 = static_cast<std::uint16_t>(at.Clock);
    }
    // Set here so that a paste works when nothing was selected before.
    state.HasSelection = true;
    // Must come before Paste, whose position hook returns this value.
    script.pasteAt = at;
    Paste(mode);
}

void MeasureEdit(const std::vector<std::string>& w, const Script& script, bool insert) {
    Expect(w, 2, 3);
    // The words are the measure, the count and an optional track. Without a track the second field
    // is false and "1" merely fills the track's text.
    const MeasureDialogFields fields{w[2], w.size() == 4, w.size() == 4 ? w[3] : "1"};
    const std::optional<int> at = ParseWholeNumber(w[1]);
    if (!at || *at < 1 || *at > kMaxMeasures) Fail("\"" + w[1] + "\" is no measure number");
    MeasureDialogChoice choice;
    const FieldCheck check = CheckMeasureDialog(fields, *at - 1, choice);
    // A refusal by the dialog's check is only reported and the script goes on, whereas a bad
    // measure number above ends it.
    if (!check.Ok()) {
        script.Say(std::string(LoadText(kTextErrorCaption)) + " " + check.Message);
        return;
    }
    const int track = choice.OneTrack ? choice.Track : kAllTracks;
    if (insert)
        InsertMeasures(*at - 1, choice.Count, track);
    else
        DeleteMeasures(*at - 1, choice.Count, track);
}

void Marker(const std::vector<std::string>& w, const std::string& rest) {
    if (w.size() < 3) Fail("marker takes POS TEXT [locked]");
    const SongPosition at = Position(w[1]);
    // The text: everything after the position, a last word "locked" aside, quotes taken off.
    std::string text = rest.substr(rest.find(w[1]) + w[1].size());
    // Works on the raw line because splitting it into words would lose runs of spaces inside the
    // text.
    const std::size_t start = text.find_first_not_of(" \t");
    text = start == std::string::npos ? "" : text.substr(start);
    bool locked = false;
    // Needs more than three words, so "marker 5:1:0 locked" makes a marker with the text "locked".
    // A quoted "locked" at the end differs from the bare word and also stays text.
    if (w.size() > 3 && w.back() == "locked") {
        locked = true;
        text = text.substr(0, text.rfind("locked"));
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    }
    // Comes after "locked" is cut off, since only then does the closing quote stand last: "Verse
    // 2" locked becomes Verse 2 with the lock set.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    if (text.size() > 95) Fail("a marker's text has at most 95 characters");
    const int index = InsertMarker(at.Measure, at.Clock, text, kTextMarker);
    // A negative index means no marker was made. The script goes on, as there is nothing to lock.
    if (index < 0) return;
    if (locked) {
        // The lock is written straight into the stored marker, so MarkersChanged has to be called
        // here.
        MarkerAt(index)->Locked = 1;
        MarkersChanged();
    }
}

// Expects at least one word. A malformed line leaves through Fail and ends the script, while a
// command that has nothing to work on is reported with Say and the next line runs.
void Script::Run(const std::vector<std::string>& w, const std::string& rest) {
    const std::string& c = w[0];
    if (c == "select") {
        Select(w);
    } else if (c == "cut" || c == "copy" || c == "clear") {
        Expect(w, 0, 0);
        if (!CurrentSelection().HasSelection) {
            Say("nothing is selected");
            return;
        }
        CopyOrCut(c == "cut" ? CutKind::Cut : c == "copy" ? CutKind::Copy : CutKind::Clear);
    } else if (c == "erase-clipboard") {
        Expect(w, 0, 0);
        EraseClipboard();
    } else if (c == "paste" || c == "mix") {
        PasteAt(w, *this, c == "paste" ? PasteMode::Replace : PasteMode::Mix);
    } else if (c == "insert-measures" || c == "delete-measures") {
        MeasureEdit(w, *this, c == "insert-measures");
    } else if (c == "marker") {
        Marker(w, rest);
    } else if (c == "undo") {
        Expect(w, 0, 0);
        if (!UndoItemEnabled()) {
            Say("there is nothing to undo");
            return;
        }
        // A second "undo" line straight after the first redoes the change.
        UndoRedo();
    } else if (c == "tempo-offset") {
        Expect(w, 1, 1);
        const std::optional<int> offset = ParseWholeNumber(w[1]);
        if (!offset || *offset < kMinTempoOffset || *offset > kMaxTempoOffset)
            Fail("tempo-offset takes a percentage from -100 to 100");
        SetSongTempoOffset(*offset);
    } else if (c == "answer") {
        Expect(w, 1, 1);
        static const std::set<std::string> words = {"ok",   "cancel", "yes",         "no",
                                                    "move", "stay",   "always-move", "always-stay"};
        // Only tests that the word answers some question. Whether it fits the one asked is decided
        // in Script::Answer.
        if (words.count(w[1]) == 0) Fail("\"" + w[1] + "\" is no answer");
        answers.push_back(w[1]);
    } else if (const std::optional<std::string> refused = RunTrackScriptCommand(w, rest)) {
        // An empty optional means the word is no track command and leads to the branch below. An
        // empty text means the command was carried out, and any other text is its error.
        if (!refused->empty()) Fail(*refused);
    } else {
        Fail("unknown command \"" + c + "\"");
    }
}

bool ReadScript(const char* path, std::vector<std::string>& lines) {
    std::istream* in = &std::cin;
    std::ifstream file;
    // Without a path, or with "-", the script is read from standard input.
    if (path != nullptr && std::strcmp(path, "-") != 0) {
        file.open(path);
        if (!file) {
            std::fprintf(stderr, "velmora-cli: %s: %s\n", path, std::strerror(errno));
            return false;
        }
        in = &file;
    }
    for (std::string line; std::getline(*in, line);) {
        // Takes off the carriage return of files with Windows line endings, which would otherwise
        // stay in the raw text that Marker uses. Blank lines are kept to keep the count right.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

int RunEdit(int argc, char** argv) {
    const char* in = nullptr;
    const char* out = nullptr;
    const char* scriptPath = nullptr;
    std::optional<std::int64_t> memory;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            scriptPath = argv[++i];
        } else if (std::strcmp(argv[i], "--available-memory") == 0 && i + 1 < argc) {
            char* end = nullptr;
            errno = 0;
            const long long bytes = std::strtoll(argv[++i], &end, 10);
            // Refuses a number too large for the type, a word without digits, trailing characters
            // and a negative value. "64k" fails because parsing stops at the k.
            if (errno != 0 || end == argv[i] || *end != '\0' || bytes < 0) {
                std::fprintf(stderr, "velmora-cli: --available-memory takes a number of bytes\n");
                return 2;
            }
            memory = bytes;
        } else if (!in && argv[i][0] != '-') {
            in = argv[i];
        } else {
            in = nullptr;
            break;
        }
    }
    if (!in || !out) {
        std::fprintf(stderr, "usage: velmora-cli %s\n", kUsage);
        return 2;
    }
    if (SongFileOutcome same; OutputIsInput(in, out, same)) {
        std::fprintf(stderr, "velmora-cli: %s\n", same.Messages.front().c_str());
        return 1;
    }
    std::vector<std::string> lines;
    // Reading the whole script before the song means an unreadable script stops the run early.
    if (!ReadScript(scriptPath, lines)) return 2;
    SongFileKind loaded;
    if (!LoadSong(in, loaded)) return 1;

    // Declared outside the if because only its address is installed, so it must live on through
    // the script.
    std::optional<ScriptMemory> scriptMemory;
    if (memory) {
        scriptMemory.emplace(*memory);
        InstallSystemMemory(&*scriptMemory);
    }
    Script script;
    script.Install();
    for (const std::string& text : lines) {
        // Counted before the line can be skipped.
        ++script.line;
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // Splitting drops leading blanks, so an indented # starts a comment too.
        if (w.empty() || w[0][0] == '#') continue;
        try {
            script.Run(w, text);
        } catch (const ScriptError& e) {
            std::fprintf(stderr, "velmora-cli: line %d: %s\n", script.line, e.text.c_str());
            // Leaves before the save, so the changes of earlier lines are dropped with the run.
            return 2;
        }
    }
    // Closes the last pending change before saving, as the change command does.
    CommitPendingChange();
    InstallSystemMemory(nullptr);
    return SaveSongByExtension(out, loaded, -1);
}

const CommandRegistration kEdit({"edit", kUsage,
                                 "run a script of Edit commands (select, cut, paste, undo ...) "
                                 "on a song and save it",
                                 &RunEdit});

}  // namespace
}  // namespace velmora::cli
