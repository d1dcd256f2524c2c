/*
 * Turns the words of the score command line into a checked ScoreArguments, or stops at the first
 * fault with a message in error. One pass over the words fills the fields, an option's value being
 * the word after it. Most rules between options wait until the pass is over, so options may come
 * in any order. Track and measure numbers are typed from 1 and leave here counted from 0.
 */
#include "cli/ScoreArguments.h"

#include <charconv>
#include <string_view>

#include "notation/Score.h"
#include "song/Pitch.h"
#include "song/TrackRecord.h"

namespace velmora {

namespace {

// Takes the whole text or nothing: from_chars skips no blanks and accepts no plus sign, and the
// end test turns away trailing characters, so "12" passes while "12a", " 12", "+12" and "" fail. A
// number too large for int fails through ec. On failure value keeps what it held.
bool ReadNumber(std::string_view text, int low, int high, int& value) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
    value = v;
    return true;
}

}  // namespace

bool ParseScoreArguments(int argc, char** argv, ScoreArguments& out, std::string& error) {
    out = ScoreArguments{};
    bool haveTrack = false;
    for (int k = 0; k < argc; ++k) {
        std::string_view a = argv[k];
        // Moves k on to the value, so the loop does not meet that word again as an option or a
        // file. The word is taken as it stands, even when it starts with a dash.
        auto value = [&](std::string_view& v) {
            if (k + 1 >= argc) {
                error = "option " + std::string(a) + " needs a value";
                return false;
            }
            v = argv[++k];
            return true;
        };
        auto number = [&](std::string_view v, int low, int high, const char* what, int& target) {
            if (ReadNumber(v, low, high, target)) return true;
            error = std::string(a) + " must be " + what + ", not \"" + std::string(v) + "\"";
            return false;
        };
        std::string_view v;
        if (a == "--dump" || a == "--dump-items") {
            (a == "--dump" ? out.Dump : out.DumpItems) = true;
            if (out.Dump && out.DumpItems) {
                error = "--dump and --dump-items cannot be given together";
                return false;
            }
        } else if (a == "--voices") {
            out.Voices = true;
        } else if (a == "--musicxml") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "option --musicxml needs a file name";
                return false;
            }
            out.MusicXml = std::string(v);
        } else if (a == "--track") {
            if (!value(v) || !number(v, 1, kTrackCount, "a track number from 1 to 64", out.Track))
                return false;
            // The range was checked on the number as typed; --track 5 is stored as 4.
            --out.Track;
            haveTrack = true;
        } else if (a == "--first") {
            if (!value(v) ||
                !number(v, 1, kMaxMeasures, "a measure number from 1 to 9999", out.FirstMeasure)) {
                return false;
            }
            --out.FirstMeasure;
        } else if (a == "--count") {
            if (!value(v) ||
                !number(v, 1, kMaxMeasures, "a number of measures from 1 to 9999", out.Count)) {
                return false;
            }
        } else if (a == "--transcribe") {
            if (!value(v)) return false;
            // 1 to 960 is just a first bound: 100 gets through it and is left to
            // ValidTranscribeValue to judge.
            if (!ReadNumber(v, 1, 960, out.TranscribeValue) ||
                !ValidTranscribeValue(out.TranscribeValue)) {
                error = "--transcribe must be 480, 240, 120, 60, 30 or 15, not \"" +
                        std::string(v) + "\"";
                return false;
            }
        } else if (a == "--split") {
            if (!value(v)) return false;
            std::optional<int> pitch = ParsePitch(v);
            // Key 0 is refused because a SplitPoint of 0 already means the track's own split.
            if (!pitch || *pitch < 1 || *pitch > 127) {
                error =
                    "--split must be a key number from 1 to 127 or a note name such as C3, not \"" +
                    std::string(v) + "\"";
                return false;
            }
            out.SplitPoint = *pitch;
        } else if (!a.empty() && a[0] == '-' && a.size() > 1) {
            error = "unknown option " + std::string(a);
            return false;
        } else if (out.File.empty()) {
            // A lone "-" also arrives here and becomes the file name. An empty word leaves File
            // empty, so it does not count as a file.
            out.File = std::string(a);
        } else {
            error = "only one song file can be given";
            return false;
        }
    }
    if (out.File.empty()) {
        error = "no song file given";
        return false;
    }
    // Track 0 is a real track, so the default value cannot tell a missing --track from --track 1.
    if (!haveTrack) {
        error = "--track is missing";
        return false;
    }
    if ((out.Dump || out.DumpItems) && !out.MusicXml.empty()) {
        error = "--musicxml cannot be given with --dump or --dump-items";
        return false;
    }
    if (out.Voices && !out.Dump) {
        error = "--voices goes with --dump only";
        return false;
    }
    if (!out.Dump && !out.DumpItems && out.MusicXml.empty()) {
        error =
            "--dump is missing (or --dump-items, --musicxml OUT, or one of --pdf, --svg, "
            "--png OUT)";
        return false;
    }
    return true;
}

}  // namespace velmora
