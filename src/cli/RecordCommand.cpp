// velmora-cli record: records a take into a song as the desktop program does when the transport
// stops, with the take played from a file by a scripted keyboard while the player runs the song
// on a virtual clock, instead of a MIDI keyboard and the real-time thread.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/SongIo.h"
#include "engine/player/VirtualTake.h"
#include "engine/record/RecordBufferConnection.h"
#include "engine/record/TranslateRecording.h"
#include "resources/StringTable.h"
#include "song/Conductor.h"
#include "song/Measures.h"
#include "song/MidiMessages.h"
#include "song/RecordBuffer.h"
#include "transform/Quantize.h"

namespace velmora::cli {

namespace {

// Plays a take file through a scripted keyboard into the record buffer, translates the buffer into
// the armed tracks of a loaded song and saves the result under another name. ParseOptions collects
// the arguments and ReadTake splits the take's lines into timed messages. Positions and tracks are
// settled once the song is loaded, since they refer to it. The buffer must then be connected,
// sized and emptied before the take is played, and the stop position is worked out from what was
// played. An error from the translation ends the command before anything is saved.
constexpr const char* kUsage =
    "record IN -o OUT --take TAKE.tsv [--tracks LIST] [--from M:B:C] [--punch M:B:C M:B:C] "
    "[--multi-track] [--quantize CLOCKS] [--answer keep|drop] [--filter KINDS] [--channel N] "
    "[--record-buffer BYTES] [--count-in on|off] [--volume-track T]";

// Takes larger than this are refused before they are read.
constexpr std::streamoff kMaxTakeFileBytes = 256 * 1024 * 1024;

// One complete MIDI message, or a lone byte, with the time of its line in microseconds. Messages
// split from the same line share that time.
struct TakeMessage {
    std::int64_t Micros = 0;
    std::vector<std::uint8_t> Bytes;
};

// The options as typed. The pointers lead into argv, and null or 0 means the option was not given.
// Positions and the track list stay as text because they can be resolved only against the loaded
// song.
struct RecordOptions {
    const char* in = nullptr;
    const char* out = nullptr;
    const char* take = nullptr;
    const char* tracks = nullptr;
    const char* from = nullptr;
    const char* punchIn = nullptr;
    const char* punchOut = nullptr;
    const char* answer = nullptr;
    const char* filter = nullptr;
    int channel = 0;
    int quantize = 0;
    long recordBuffer = 0;
    int volumeTrack = 0;
    bool multiTrack = false;
    bool countIn = false;
};

// The result is false in every case, so that a caller can report and give up in one statement, as
// in "return Fail(...)".
bool Fail(const std::string& message) {
    std::fprintf(stderr, "velmora-cli: %s\n", message.c_str());
    return false;
}

// Accepts a decimal number within lo and hi, both included. Null, empty text, trailing characters
// and overflow give nothing, so the caller has one case to handle and words the message itself.
std::optional<long> Number(const char* text, long lo, long hi) {
    if (text == nullptr || *text == '\0') return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return std::nullopt;
    return v;
}

// The messages of one line's bytes: running status continues a channel message's status into
// the data bytes that follow it; real-time and system bytes stand alone.
void SplitMessages(const std::vector<std::uint8_t>& bytes, std::uint8_t& running,
                   std::int64_t micros, std::vector<TakeMessage>& out) {
    // The message being gathered. For the bytes 90 3C 40 3E 40 it is flushed after 40 as 90 3C 40,
    // and then starts again from the running status as 90 3E 40.
    std::vector<std::uint8_t> m;
    auto flush = [&] {
        if (!m.empty()) out.push_back({micros, m});
        m.clear();
    };
    for (const std::uint8_t b : bytes) {
        // Real-time bytes go out at once and leave m and the running status untouched, so one may
        // stand in the middle of a note message without breaking it.
        if (b >= 0xF8) {
            out.push_back({micros, {b}});
            continue;
        }
        if (b >= 0x80) {
            flush();
            // A system status ends running status, so data bytes after a finished system message
            // are not taken for those of an earlier channel message.
            running = b < 0xF0 ? b : 0;
            m.push_back(b);
            continue;
        }
        if (m.empty()) {
            if (running == 0) {
                out.push_back({micros, {b}});  // a stray data byte: the engine drops it
                continue;
            }
            // A data byte with no message open begins a new one under the last channel status.
            m.push_back(running);
        }
        m.push_back(b);
        // A channel message is complete when its status has its full number of data bytes. A
        // system message is not counted and runs on to the next status byte or the end of the
        // line.
        if (IsChannelStatus(m[0]) && static_cast<int>(m.size()) == 1 + ChannelDataBytes(m[0]))
            flush();
    }
    // What is still open at the end of the line goes out as it stands. The running status is what
    // carries over to the next line.
    flush();
}

bool ReadTake(const char* path, std::vector<TakeMessage>& take) {
    // The stream is opened at its end so that tellg gives the file size before anything is read;
    // seekg then goes back to the start.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Fail(std::string(path) + ": the take cannot be read");
    if (in.tellg() > kMaxTakeFileBytes) return Fail(std::string(path) + ": the take is too large");
    in.seekg(0);
    std::string line;
    int number = 0;
    std::int64_t last = 0;
    // Kept outside the loop because a line may rely on the status given in an earlier line.
    std::uint8_t running = 0;
    while (std::getline(in, line)) {
        ++number;
        // The file is opened in binary, so a line ending of CR LF leaves the CR behind; it would
        // otherwise also make a blank line look filled.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::string where = std::string(path) + ":" + std::to_string(number) + ": ";
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) return Fail(where + "expected TIME<TAB>BYTES");
        const std::string time = line.substr(0, tab);
        // Times run from 0 to 24 hours, which is 86400000000 microseconds.
        const std::optional<long> micros = Number(time.c_str(), 0, 24L * 3600 * 1000000);
        if (!micros) return Fail(where + "the time is no number of microseconds");
        // Equal times are allowed, so a chord may be written as several lines with the same time.
        if (*micros < last) return Fail(where + "the time goes back");
        last = *micros;
        std::istringstream words(line.substr(tab + 1));
        std::vector<std::uint8_t> bytes;
        std::string word;
        while (words >> word) {
            char* end = nullptr;
            const unsigned long v = std::strtoul(word.c_str(), &end, 16);
            // A word is one or two hex digits: "90" and "5" pass, while "903C" is too long and
            // "9G" stops at the G.
            if (word.size() > 2 || *end != '\0' || v > 0xFF)
                return Fail(where + "\"" + word + "\" is no hex byte");
            bytes.push_back(static_cast<std::uint8_t>(v));
        }
        if (bytes.empty()) return Fail(where + "no bytes");
        SplitMessages(bytes, running, *micros, take);
    }
    return true;
}

std::optional<SongPosition> Position(const char* text, const char* what) {
    // The measures are those of the song loaded at this moment, so LoadSong has to come before
    // this call.
    SongConductor conductor(ConductorTrack());
    const std::optional<MbcTime> mbc = ParseMbc(text);
    std::optional<SongPosition> p;
    if (mbc) p = PositionOfMbc(conductor, *mbc);
    if (!p || p->Measure >= kMaxMeasures)
        Fail(std::string(what) + " \"" + text + "\" is no position (measure:beat:clock)");
    return p;
}

// The kinds of message a take keeps, by name, comma-separated.
bool ReadFilter(const char* text, RecordFilter& f) {
    // Everything is switched off first, so the list names what is kept: "notes,bend" drops program
    // changes and the rest.
    f.Notes = f.PitchBend = f.ChannelPressure = f.KeyPressure = f.ProgramChange = f.Modulation =
        f.Controllers = false;
    std::istringstream words(text);
    std::string w;
    while (std::getline(words, w, ',')) {
        if (w == "notes")
            f.Notes = true;
        else if (w == "bend")
            f.PitchBend = true;
        else if (w == "pressure")
            f.ChannelPressure = true;
        else if (w == "key-pressure")
            f.KeyPressure = true;
        else if (w == "program")
            f.ProgramChange = true;
        else if (w == "modulation")
            f.Modulation = true;
        else if (w == "controllers")
            f.Controllers = true;
        else
            return Fail("--filter: \"" + w +
                        "\" is none of notes, bend, pressure, key-pressure, program, modulation, "
                        "controllers");
    }
    return true;
}

// Arms the tracks of the list (1-64, comma-separated) and disarms the others.
bool ArmTracks(const char* list, int volumeTrack) {
    // The list is parsed in full before a flag is changed, so a bad entry leaves the song's tracks
    // as they were. Tracks are typed from 1 and stored from 0.
    std::vector<int> armed;
    if (list != nullptr) {
        std::istringstream words(list);
        std::string w;
        while (std::getline(words, w, ',')) {
            const std::optional<long> t = Number(w.c_str(), 1, kTrackCount);
            if (!t) return Fail("--tracks: \"" + w + "\" is no track (1-64)");
            armed.push_back(static_cast<int>(*t) - 1);
        }
    }
    bool any = false;
    for (int t = 0; t < kTrackCount; ++t) {
        std::uint8_t& flags = Track(t).Flags;
        // Either option replaces the arming saved in the song; with neither, the song's own armed
        // tracks stay.
        if (list != nullptr || volumeTrack != 0)
            flags &= static_cast<std::uint8_t>(~(kTrackRecord | kTrackRecordVolume));
        // Looked at after the clearing, so this becomes true just when the song's own arming is
        // being kept.
        any = any || (flags & (kTrackRecord | kTrackRecordVolume)) != 0;
    }
    for (const int t : armed) Track(t).Flags |= kTrackRecord;
    if (volumeTrack != 0) {
        TrackRecord& r = Track(volumeTrack - 1);
        // Recording volume excludes normal recording on the same track, so a track named in both
        // options records volume.
        r.Flags = static_cast<std::uint8_t>((r.Flags & ~kTrackRecord) | kTrackRecordVolume);
    }
    // A song with no track armed records into track 1, as a new song does.
    if (!any && armed.empty() && volumeTrack == 0) Track(0).Flags |= kTrackRecord;
    return true;
}

bool ParseOptions(int argc, char** argv, RecordOptions& o) {
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        // Steps on to the next argument and returns it, or returns null without moving when there
        // is none. An option at the end without its value thus falls through the chain and is
        // reported as unexpected.
        auto value = [&]() -> const char* { return more ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "-o" && more)
            o.out = value();
        else if (a == "--take" && more)
            o.take = value();
        else if (a == "--tracks" && more)
            o.tracks = value();
        else if (a == "--from" && more)
            o.from = value();
        else if (a == "--punch" && i + 2 < argc)
            o.punchIn = argv[++i], o.punchOut = argv[++i];
        else if (a == "--multi-track")
            o.multiTrack = true;
        else if (a == "--answer" && more)
            o.answer = value();
        else if (a == "--filter" && more)
            o.filter = value();
        else if (a == "--quantize" && (v = value()) != nullptr) {
            const std::optional<long> n = Number(v, 1, 3840);
            if (!n) return Fail("--quantize: the grid is 1 to 3840 clocks");
            o.quantize = static_cast<int>(*n);
        } else if (a == "--channel" && (v = value()) != nullptr) {
            const std::optional<long> n = Number(v, 1, 16);
            if (!n) return Fail("--channel: a channel is 1 to 16");
            o.channel = static_cast<int>(*n);
        } else if (a == "--record-buffer" && (v = value()) != nullptr) {
            const std::optional<long> n =
                Number(v, kMinRecordBufferBytes, kMaxLargeRecordBufferBytes);
            if (!n)
                return Fail("--record-buffer: " + std::to_string(kMinRecordBufferBytes) + " to " +
                            std::to_string(kMaxLargeRecordBufferBytes) + " bytes");
            o.recordBuffer = *n;
        } else if (a == "--volume-track" && (v = value()) != nullptr) {
            const std::optional<long> n = Number(v, 1, kTrackCount);
            if (!n) return Fail("--volume-track: a track is 1 to 64");
            o.volumeTrack = static_cast<int>(*n);
        } else if (a == "--count-in" && (v = value()) != nullptr) {
            // The take's times count from the end of the count-in.
            if (std::strcmp(v, "on") != 0 && std::strcmp(v, "off") != 0)
                return Fail("--count-in: on or off");
            o.countIn = std::strcmp(v, "on") == 0;
        } else if (o.in == nullptr && a[0] != '-')
            o.in = argv[i];
        else
            return Fail("record: unexpected \"" + a + "\"");
    }
    // Checked after the loop, once the last --answer given has settled the value.
    if (o.answer != nullptr && std::strcmp(o.answer, "keep") != 0 &&
        std::strcmp(o.answer, "drop") != 0)
        return Fail("--answer: keep or drop");
    if (o.in == nullptr || o.out == nullptr || o.take == nullptr)
        return Fail(std::string("usage: velmora-cli ") + kUsage);
    return true;
}

std::string TrackList(const std::vector<int>& tracks) {
    // Tracks count from 0 inside and from 1 in the text, so 0 and 2 print as "1,3".
    std::string s;
    for (const int t : tracks) s += (s.empty() ? "" : ",") + std::to_string(t + 1);
    return s.empty() ? "none" : s;
}

int RunRecord(int argc, char** argv) {
    RecordOptions o;
    if (!ParseOptions(argc, argv, o)) return 2;
    RecordTake take;
    if (o.filter != nullptr && !ReadFilter(o.filter, take.Filter)) return 2;
    std::vector<TakeMessage> messages;
    // The take is read before the song, so a faulty take file ends the command before any song is
    // loaded.
    if (!ReadTake(o.take, messages)) return 1;
    SongFileKind kind{};
    if (!LoadSong(o.in, kind)) return 1;
    if (o.from != nullptr) {
        const std::optional<SongPosition> p = Position(o.from, "--from");
        if (!p) return 2;
        take.Start = *p;
    }
    if (o.punchIn != nullptr) {
        const std::optional<SongPosition> a = Position(o.punchIn, "--punch");
        // The second position is looked up only if the first was found, so one bad --punch gives
        // one message.
        const std::optional<SongPosition> b = a ? Position(o.punchOut, "--punch") : std::nullopt;
        if (!b) return 2;
        take.Punch = true;
        take.PunchIn = *a;
        take.PunchOut = *b;
    }
    if (!ArmTracks(o.tracks, o.volumeTrack)) return 2;
    take.MultiTrack = o.multiTrack;
    // Channel 0 stands for no --channel, and the take then keeps the filter's own channel setting.
    if (o.channel != 0) take.Filter.ChannelOnly = true, take.Filter.Channel = o.channel;
    take.Filter.QuantizeAfter = o.quantize != 0;

    // The sizing and the reset below work on the record buffer, so the engine is connected to it
    // first.
    ConnectEngineRecordBuffer();
    // A size given on the command line is tried in place of the default one. If the sizing fails,
    // the command says so and goes on with the fixed buffer.
    if (o.recordBuffer != 0 ? !SizeRecordBufferTo(static_cast<std::uint32_t>(o.recordBuffer))
                            : !SizeRecordBuffer(kRecordBufferRecord, false))
        std::fprintf(stderr,
                     "velmora-cli: the take is recorded into the fixed buffer of %u bytes\n",
                     RecordBufferSize());
    ResetRecordBuffer();

    // The take played in by the scripted keyboard while the player runs the song on a virtual
    // clock, as the engine records it.
    midi::ScriptedInput keyboard("velmora-cli record");
    for (const TakeMessage& m : messages) keyboard.Add(m.Micros, m.Bytes);
    const VirtualTakeResult played =
        PlayTakeIntoRing(keyboard, VirtualTake{take.Start, take.Punch, o.countIn});
    const std::size_t refused = played.Refused;
    // The transport stops just after the take's last message.
    SongConductor conductor(ConductorTrack());
    // One clock past the last message, so that the message lies before the stop. With a start at
    // clock 1920 and the last message 480 clocks later, the stop is clock 2401.
    const std::int64_t stop = AbsoluteClock(conductor, take.Start) + played.LastClocks + 1;
    take.Stop = PositionAtClock(conductor, stop);

    RecordingHooks hooks;
    // Remembers that the overflow question came up with no --answer to settle it. The hook must
    // return something at that point, so the command gives up after the translation instead.
    bool askedUnanswered = false;
    hooks.keepOverflowed = [&] {
        std::fprintf(stderr, "velmora-cli: %s\n",
                     std::string(LoadText(kTextRecordOverflow)).c_str());
        if (o.answer == nullptr) askedUnanswered = true;
        return o.answer != nullptr && std::strcmp(o.answer, "keep") == 0;
    };
    hooks.showError = [](int text) {
        std::fprintf(stderr, "velmora-cli: %s\n", std::string(LoadText(text)).c_str());
    };
    // The hook is set under the same condition as QuantizeAfter above, so the filter and the hook
    // agree.
    if (o.quantize != 0) {
        hooks.quantize = [&](const Selection& region) {
            QuantizeRun run = QuantizeRunOf(QuantizeSettings{});
            // The grid comes from the command line and the intensity is fixed at 100; the rest of
            // the run keeps the values of default settings.
            run.Grid = o.quantize;
            run.Intensity = 100;
            QuantizeNotes(run, region);
        };
    }
    const RecordOutcome outcome = TranslateRecording(take, hooks);
    // Tested before the result is used: the hook answered "drop" for want of an answer, and saving
    // that would discard the overflowed take unasked.
    if (askedUnanswered) {
        std::fprintf(stderr,
                     "velmora-cli: --answer keep or --answer drop decides; nothing written\n");
        return 1;
    }
    if (outcome.ErrorText != 0) {
        std::fprintf(stderr, "velmora-cli: %s\n", std::string(LoadText(outcome.ErrorText)).c_str());
        return 1;
    }
    std::printf("take: %zu messages, %u bytes%s; into tracks %s\n", messages.size(), outcome.Bytes,
                refused != 0
                    ? (", " + std::to_string(refused) + " refused by the full buffer").c_str()
                    : "",
                TrackList(outcome.Tracks).c_str());
    // The kind found when the song was loaded is handed on to the save.
    const int saved = SaveSongByExtension(o.out, kind, -1);
    // A failed save passes its own code on. After a good save the code is 0, or 1 if the report
    // could not be written to stdout.
    return saved == 0 && std::fflush(stdout) == 0 ? 0 : saved == 0 ? 1 : saved;
}

const CommandRegistration registration{
    {"record", kUsage, "record a take (TIME<TAB>BYTES lines) into a song's armed tracks",
     &RunRecord}};

}  // namespace

}  // namespace velmora::cli
