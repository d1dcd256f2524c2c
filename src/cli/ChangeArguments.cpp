/*
 * Reads the words of one change command line into a ChangeRequest, or stops at the first mistake
 * with a message for the user. ParseChangeArguments offers each word to a chain of option readers,
 * which answer 0 for not theirs, 1 for read and -1 for failed; a word that none takes is the
 * command or the input file. The readers mostly keep texts and ticked boxes in Fields, and these
 * are checked together once all words are read. The command word has to come before its own
 * options, since it decides which readers are asked.
 */
#include "cli/ChangeArguments.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <sstream>
#include <utility>

#include "song/NoteValues.h"
#include "song/Pitch.h"
#include "song/Selection.h"
#include "song/TimeBase.h"

namespace velmora::cli {

namespace {

// The option that sets each checked field, for the messages.
const std::map<int, const char*> kOptionOfField = {
    {kFilterPitchLowId, "--filter-pitch"},
    {kFilterPitchHighId, "--filter-pitch"},
    {kFilterDurationLowId, "--filter-duration"},
    {kFilterDurationHighId, "--filter-duration"},
    {kFilterVelocityLowId, "--filter-velocity"},
    {kFilterVelocityHighId, "--filter-velocity"},
    {kFilterChannelId, "--filter-channel"},
    {kFilterEveryMeasuresId, "--every"},
    {kFilterWindowId, "--window"},
    {kQuantizeSwingId, "--swing"},
    {kQuantizeGridClocksId, "--grid"},
    {kQuantizeTupletTopId, "--tuplet"},
    {kQuantizeTupletBottomId, "--tuplet"},
    {kQuantizeAheadId, "--ahead"},
    {kQuantizeIntensityId, "--intensity"},
    {kQuantizeSlideClocksId, "--slide"},
    {kHumanizeStartId, "--start"},
    {kHumanizeLengthId, "--length"},
    {kHumanizeVelocityId, "--velocity"},
    {kVelocitySetValueId, "--set"},
    {kVelocityPercentId, "--scale"},
    {kVelocityRampFromId, "--ramp"},
    {kVelocityRampToId, "--ramp"},
    {kVelocityRampPercentFromId, "--ramp-percent"},
    {kVelocityRampPercentToId, "--ramp-percent"},
    {kVelocityAddValueId, "--add"},
    {kLimitLowId, "--low"},
    {kLimitHighId, "--high"},
    {kDurationClocksId, "--clocks"},
    {kDurationTupletTopId, "--tuplet"},
    {kDurationTupletBottomId, "--tuplet"},
    {kDurationPercentId, "--percent"},
    {kAssignChannelId, "--to"},
    {kSourceControllerId, "--type"},
    {kTargetControllerId, "--map-to"},
    {kContinuousSetId, "--set"},
    {kContinuousPercentId, "--scale"},
    {kSmoothFromId, "--ramp"},
    {kSmoothToId, "--ramp"},
    {kSmoothPercentFromId, "--ramp-percent"},
    {kSmoothPercentToId, "--ramp-percent"},
    {kContinuousAddId, "--add"},
    {kContinuousLowId, "--low"},
    {kContinuousHighId, "--high"},
    {kBendFromId, "--from"},
    {kBendToId, "--to"},
    {kThinControllerNumberId, "--controller"},
    {kThinClocksId, "--clocks"},
    {kThinValuesId, "--values"},
    {kStripChannelId, "--channel"},
    {kStripControllerNumberId, "--controller"},
    {kStripLowPitchId, "--notes-between"},
    {kStripHighPitchId, "--notes-between"},
};

// Finds the option by the id of the field that failed and puts it before the check's message. Two
// fields filled by one option, as the top and bottom of a tuplet, share its name. An id without an
// entry gives "a value".
std::string FieldError(const FieldCheck& check) {
    const auto option = kOptionOfField.find(check.FailedId);
    return std::string(option == kOptionOfField.end() ? "a value" : option->second) + ": " +
           check.Message;
}

// Sub-beat buttons: "t3.2" (beat 3, second triplet position), "s2.4" (beat 2, fourth
// sixteenth), comma separated.
bool ReadSubBeats(const std::string& list, ChangeFilterSettings& f, std::string& error) {
    // The text is cut at the commas. An empty word between two commas fails below like any other
    // bad word, while a comma after the last word adds none.
    std::stringstream words(list);
    std::string word;
    bool any = false;
    while (std::getline(words, word, ',')) {
        const bool triplet = !word.empty() && word[0] == 't';
        const bool sixteenth = !word.empty() && word[0] == 's';
        // Both stay 0 for a word of the wrong shape or with parts that are no numbers, so the
        // range check below refuses it together with beats and positions that are out of range.
        int parts[2] = {0, 0};
        const std::size_t dot = word.find('.');
        const bool shaped = (triplet || sixteenth) && dot != std::string::npos;
        // The dot is at 1 or later here because the word starts with its letter. In "s2.4" it is
        // at 2, so the beat is the one character "2" and the position is "4". Without the shaped
        // test, a missing dot would make dot + 1 wrap to 0.
        const std::optional<int> beat =
            shaped ? ParseWholeNumber(word.substr(1, dot - 1)) : std::nullopt;
        const std::optional<int> position =
            shaped ? ParseWholeNumber(word.substr(dot + 1)) : std::nullopt;
        if (beat && position) {
            parts[0] = *beat;
            parts[1] = *position;
        }
        // A word with neither letter gets 4 as well, but its parts are still 0 and it fails.
        const int positions = triplet ? 2 : 4;
        if (parts[0] < 1 || parts[0] > kFilterBeats || parts[1] < 1 || parts[1] > positions) {
            error = "--sub-beats: \"" + word +
                    "\" is no sub-beat (t1.1 to t9.2 for triplets, s1.1 to s9.4 for sixteenths)";
            return false;
        }
        // The beat is the major index of both arrays: "t3.2" ticks 2 * 2 + 2 - 1 = 5 and "s2.4"
        // ticks 4 * 1 + 4 - 1 = 7. No position is cleared here, so the ticks of several
        // --sub-beats options add up.
        if (triplet)
            f.TripletPositions[2 * (parts[0] - 1) + parts[1] - 1] = true;
        else
            f.SixteenthPositions[4 * (parts[0] - 1) + parts[1] - 1] = true;
        any = true;
    }
    // Only an empty list gets here without a sub-beat, since a bad word has returned already.
    if (!any) {
        error = "--sub-beats names no sub-beat";
        return false;
    }
    return true;
}

// A cursor over the argument words, shared by the readers, so that a reader that takes a value
// also moves the main loop past it. It starts at index 0: argv has to begin with the first word to
// read, not with a program name. The array is borrowed and has to outlive the cursor.
class Words {
public:
    Words(int argc, char** argv) : argc_(argc), argv_(argv) {}
    bool Done() const { return i_ >= argc_; }
    // Has no check of its own for the end, so it may be called only while Done is false.
    std::string Next() { return argv_[i_++]; }
    // The value after an option; false with the error when it is missing.
    bool Value(const std::string& option, std::string& value, std::string& error) {
        // The next word is taken whatever it looks like. That lets a value start with a dash, as
        // in "--slide -30".
        if (Done()) {
            error = option + " needs a value";
            return false;
        }
        value = Next();
        return true;
    }

private:
    int argc_;
    char** argv_;
    int i_ = 0;
};

// "TOP:BOTTOM" or "FROM:TO" as its two texts; false with the error when there is no colon.
bool ReadPair(const std::string& option, const std::string& word, const char* form,
              std::string& first, std::string& second, std::string& error) {
    // Splits at the first colon, so "3:2" gives "3" and "2". The two texts are not looked at here,
    // and either may be empty.
    const std::size_t colon = word.find(':');
    if (colon == std::string::npos) {
        error = option + " takes " + form;
        return false;
    }
    first = word.substr(0, colon);
    second = word.substr(colon + 1);
    return true;
}

// --tuplet TOP:BOTTOM: ticks the tuplet and takes its two texts; 1 read, -1 failed.
int ReadTuplet(Words& words, bool& on, std::string& top, std::string& bottom, std::string& error) {
    std::string a;
    // Ticked before the value is read, which does not matter when the value fails, since -1 ends
    // the whole parse.
    on = true;
    return words.Value("--tuplet", a, error) &&
                   ReadPair("--tuplet", a, "TOP:BOTTOM, as 3:2", top, bottom, error)
               ? 1
               : -1;
}

// The options of a command that changes values one of five ways, with two limits: the way
// (numbered as the dialogs number their modes: set, scale, ramp, ramp by percentages, add) and
// the texts for its fields and the limits.
struct ValueChangeOptions {
    // Doubles as the index into the field tables of VelocityOfOptions and ContinuousOfOptions, so
    // it may be used there only when Ways is above 0.
    int Mode = -1;  // -1 when no way was given
    // Repeats count too: "--set 5 --set 6" gives 2 and is refused like two different ways.
    int Ways = 0;   // how many ways were given
    // Second is filled only by the two ramps, which are written FROM:TO.
    std::string First, Second;
    bool LowOn = false, HighOn = false;
    std::string Low, High;
};

// One option of the value changes; 0 not one of them, 1 read, -1 failed.
int ReadValueChangeOption(const std::string& w, Words& words, ValueChangeOptions& v,
                          std::string& error) {
    // The modes are positions in the field tables of VelocityOfOptions and ContinuousOfOptions, so
    // the numbers here and the order there must stay in step. "--ramp 10:110" gives mode 2 with
    // "10" and "110", and entry 2 of those tables points to the two ramp fields.
    const struct {
        const char* option;
        int mode;
        bool pair;
    } ways[] = {
        {"--set", 0, false},         {"--scale", 1, false}, {"--ramp", 2, true},
        {"--ramp-percent", 3, true}, {"--add", 4, false},
    };
    std::string a;
    for (const auto& way : ways) {
        if (w != way.option) continue;
        if (!words.Value(w, a, error)) return -1;
        v.Mode = way.mode;
        ++v.Ways;
        if (!way.pair) {
            v.First = a;
            return 1;
        }
        return ReadPair(w, a, "FROM:TO, as 10:110", v.First, v.Second, error) ? 1 : -1;
    }
    // The limits do not count as a way, so they can go along with any of the five.
    if (w == "--low") {
        v.LowOn = true;
        return words.Value(w, v.Low, error) ? 1 : -1;
    }
    if (w == "--high") {
        v.HighOn = true;
        return words.Value(w, v.High, error) ? 1 : -1;
    }
    return 0;
}

// Holds what the readers gather until the whole line is read: boxes as settings, and values as the
// texts that the check functions take. The texts start as those of the default settings, so a
// field that no option names still reaches its check with a value. The optionals, flags and
// counters record whether an option was given at all, which a default text could not tell.
struct Fields {
    ChangeFilterTexts filter = ChangeFilterFieldTexts(ChangeFilterSettings{});
    QuantizeSettings boxes;
    QuantizeTexts quantize = QuantizeFieldTexts(QuantizeSettings{});
    // Kept apart so that both or neither can be refused at the end; repeating one of them replaces
    // its value.
    std::optional<int> by, set;
    // Each text stays when its option is missing: --from 3 alone sends "3" and "2" to the check.
    ScaleTimeTexts scale{"1", "2"};
    // Written by both --key and --value, so the later one wins.
    std::optional<int> key;
    HumanizeSettings humanizeBoxes;
    HumanizeTexts humanize = HumanizeFieldTexts(HumanizeSettings{});
    ValueChangeOptions velocity;
    bool velocityOn = false, velocityOff = false;
    DurationSettings durationBoxes;
    DurationTexts duration = DurationFieldTexts(DurationSettings{});
    // Counts --set, --clocks and --percent together; DurationOfOptions refuses anything but 1.
    int durationWays = 0;
    std::optional<int> noteValue;
    // Empty means that channel got no --to.
    std::string channel;
    ContinuousSettings continuousBoxes;
    ContinuousTexts continuous = ContinuousFieldTexts(ContinuousSettings{});
    // Set by --type only, because --map-to does not say which data to change.
    bool continuousType = false;
    ValueChangeOptions continuousValues;
    BendRangeTexts bend{"12", "2"};
    ThinSettings thinBoxes;
    ThinTexts thin = ThinFieldTexts(ThinSettings{});
    StripSettings stripBoxes;
    StripTexts strip = StripFieldTexts(StripSettings{});
    bool types = false;  // --types given
    int stripHows = 0;   // --cut and --copy given
};

// One option of the selection, the filter or the run; 0 not one of them, 1 read, -1 failed.
int ReadCommonOption(const std::string& w, Words& words, ChangeRequest& r, Fields& fields,
                     std::string& error) {
    std::string a, b;
    // Takes two separate words into a and b, unlike the FROM:TO pairs, which share one word.
    auto two = [&](const char* option) {
        return words.Value(option, a, error) && words.Value(option, b, error);
    };
    ChangeFilterTexts& t = fields.filter;
    if (w == "-o") return words.Value(w, r.Out, error) ? 1 : -1;
    if (w == "--tracks") return words.Value(w, r.Tracks, error) ? 1 : -1;
    // These two set the selection. scale-time and pitch-bend-range claim both names, and channel
    // claims --to, before this reader is asked, but only once their command word has been read.
    if (w == "--from") return words.Value(w, r.From, error) ? 1 : -1;
    if (w == "--to") return words.Value(w, r.To, error) ? 1 : -1;
    if (w == "--check-undo") {
        r.CheckUndo = true;
        return 1;
    }
    if (w == "--pitches") {
        if (!two("--pitches")) return -1;
        const std::optional<int> low = ParsePitch(a), high = ParsePitch(b);
        // Equal ends pass and give a range of one pitch. The request is changed only after both
        // ends are found good.
        if (!low || !high || *low < 0 || *high > 127 || *low > *high) {
            error = "--pitches takes two pitches, C-2 to G8 or 0 to 127, the lower first";
            return -1;
        }
        r.PitchLow = *low;
        r.PitchHigh = *high;
        return 1;
    }
    if (w == "--owner") {
        if (!words.Value(w, a, error)) return -1;
        const std::optional<int> owner = ParseWholeNumber(a);
        // The kinds are not consecutive, so each is compared by itself; a plain range from 1 to 11
        // would let 4 through.
        if (!owner ||
            (*owner != kOwnerTrackEditor && *owner != kOwnerEventEditor &&
             *owner != kOwnerPianoRoll && *owner != kOwnerGraph && *owner != kOwnerNotation)) {
            error = "--owner is a window kind that selects: 1, 2, 3, 8 or 11";
            return -1;
        }
        r.Owner = *owner;
        return 1;
    }
    // Matters when it stands alone, since each of the filter options below sets the same flag.
    if (w == "--use-filter") {
        r.UseFilter = true;
        return 1;
    }
    // Ties an option to its box and its two texts by member pointers, so one loop serves all three
    // ranges. The box is ticked in the request at once, while the texts wait in Fields for the
    // check at the end.
    struct Range {
        const char* option;
        bool ChangeFilterSettings::*on;
        std::string ChangeFilterTexts::*low;
        std::string ChangeFilterTexts::*high;
    };
    const Range ranges[] = {
        {"--filter-pitch", &ChangeFilterSettings::PitchOn, &ChangeFilterTexts::PitchLow,
         &ChangeFilterTexts::PitchHigh},
        {"--filter-duration", &ChangeFilterSettings::DurationOn, &ChangeFilterTexts::DurationLow,
         &ChangeFilterTexts::DurationHigh},
        {"--filter-velocity", &ChangeFilterSettings::VelocityOn, &ChangeFilterTexts::VelocityLow,
         &ChangeFilterTexts::VelocityHigh},
    };
    for (const Range& range : ranges) {
        if (w != range.option) continue;
        if (!two(range.option)) return -1;
        r.Filter.*range.on = true;
        t.*range.low = a;
        t.*range.high = b;
        r.UseFilter = true;
        return 1;
    }
    struct Single {
        const char* option;
        bool ChangeFilterSettings::*on;
        std::string ChangeFilterTexts::*text;
    };
    const Single singles[] = {
        {"--filter-channel", &ChangeFilterSettings::ChannelOn, &ChangeFilterTexts::Channel},
        {"--every", &ChangeFilterSettings::EveryOn, &ChangeFilterTexts::EveryMeasures},
        {"--window", nullptr, &ChangeFilterTexts::SubBeatWindow},
    };
    for (const Single& single : singles) {
        if (w != single.option) continue;
        if (!words.Value(single.option, t.*single.text, error)) return -1;
        // The pointer is null for --window, whose text has no box in this table; going through a
        // null member pointer would be undefined.
        if (single.on) r.Filter.*single.on = true;
        r.UseFilter = true;
        return 1;
    }
    if (w == "--sub-beats") {
        // The positions go straight into the request, as Fields has no text for them.
        if (!words.Value(w, a, error) || !ReadSubBeats(a, r.Filter, error)) return -1;
        r.Filter.SubBeatOn = true;
        r.UseFilter = true;
        return 1;
    }
    return 0;
}

// One option of quantize; 0 not one of them, 1 read, -1 failed.
int ReadQuantizeOption(const std::string& w, Words& words, Fields& fields, std::string& error) {
    QuantizeSettings& s = fields.boxes;
    QuantizeTexts& t = fields.quantize;
    std::string a;
    // Reads the value of option w as a note value and stores its index, which is left alone when
    // the text is none. --grid and --swing-unit share it, and w puts the right name into the
    // message.
    auto noteValue = [&](int& index) {
        if (!words.Value(w, a, error)) return -1;
        const std::optional<int> value = NoteValueIndex(a);
        if (!value) {
            error = w + ": \"" + a + "\" is no note value (1/1, 1/2 ... 1/64, a \".\" for dotted)";
            return -1;
        }
        index = *value;
        return 1;
    };
    // --grid and --no-grid write the same box, so the later one wins.
    if (w == "--grid") {
        s.QuantizeOn = true;
        return noteValue(s.GridIndex);
    }
    // Chooses the unit alone; the swing box is ticked by --swing.
    if (w == "--swing-unit") return noteValue(s.SwingIndex);
    if (w == "--no-grid") {
        s.QuantizeOn = false;
        return 1;
    }
    if (w == "--attacks-only") {
        s.EntireNote = false;
        return 1;
    }
    if (w == "--tuplet") return ReadTuplet(words, s.TupletOn, t.TupletTop, t.TupletBottom, error);
    if (w == "--intensity") return words.Value(w, t.Intensity, error) ? 1 : -1;
    if (w == "--ahead") return words.Value(w, t.Ahead, error) ? 1 : -1;
    if (w == "--swing") {
        s.SwingOn = true;
        return words.Value(w, t.Swing, error) ? 1 : -1;
    }
    if (w == "--slide") {
        if (!words.Value(w, a, error)) return -1;
        const std::optional<int> clocks = ParseWholeNumber(a);
        // The limits are tested on the signed number, so std::abs below never gets a value it
        // cannot negate.
        if (!clocks || *clocks < -kMaxSlideClocks || *clocks > kMaxSlideClocks) {
            error = "--slide takes clocks from " + std::to_string(-kMaxSlideClocks) + " to " +
                    std::to_string(kMaxSlideClocks) + ", negative to the left";
            return -1;
        }
        // The sign becomes a box and the text holds the bare distance: -30 gives SlideOn,
        // SlideLeft and "30". A slide of 0 unticks SlideOn.
        s.SlideOn = *clocks != 0;
        s.SlideLeft = *clocks < 0;
        t.SlideClocks = std::to_string(std::abs(*clocks));
        return 1;
    }
    return 0;
}

// One option of transpose, with the same answers 0, 1 and -1 as the other readers. --by takes a
// signed number of semitones and --set a pitch by name or number. That exactly one of them was
// given is tested in ParseChangeArguments, after the last word.
int ReadTransposeOption(const std::string& w, Words& words, Fields& fields, std::string& error) {
    std::string a;
    if (w == "--by") {
        if (!words.Value(w, a, error)) return -1;
        fields.by = ParseWholeNumber(a);
        // With pitches from 0 to 127, a step of 127 already leads from the lowest to the highest.
        if (!fields.by || *fields.by < -127 || *fields.by > 127) {
            error = "--by takes semitones from -127 to 127";
            return -1;
        }
        return 1;
    }
    if (w == "--set") {
        if (!words.Value(w, a, error)) return -1;
        fields.set = ParsePitch(a);
        if (!fields.set || *fields.set < 0 || *fields.set > 127) {
            error = "--set takes a pitch, C-2 to G8 or 0 to 127";
            return -1;
        }
        return 1;
    }
    return 0;
}

// One option of scale-time; 0 not one of them, 1 read, -1 failed.
int ReadScaleTimeOption(const std::string& w, Words& words, ChangeRequest& r, Fields& fields,
                        std::string& error) {
    // Asked ahead of ReadCommonOption, so that after scale-time these two names are the sides of
    // the scale and not the ends of the selection.
    if (w == "--from") return words.Value(w, fields.scale.From, error) ? 1 : -1;
    if (w == "--to") return words.Value(w, fields.scale.To, error) ? 1 : -1;
    if (w == "--no-durations") {
        r.ScaleTime.ScaleDurations = false;
        return 1;
    }
    return 0;
}

// One option of key-signature; 0 not one of them, 1 read, -1 failed.
int ReadKeySignatureOption(const std::string& w, Words& words, Fields& fields, std::string& error) {
    std::string a;
    if (w == "--key") {
        if (!words.Value(w, a, error)) return -1;
        // Has to use the same numbering as --value, since both results end up in r.KeySignature.
        fields.key = KeySignatureOfName(a);
        if (!fields.key) {
            error = "--key: \"" + a + "\" is no major key (C, F, Bb ... Cb, G, D ... C#)";
            return -1;
        }
        return 1;
    }
    if (w == "--value") {
        if (!words.Value(w, a, error)) return -1;
        fields.key = ParseWholeNumber(a);
        // Flats keep their own number and sharps follow them: three flats are 3, three sharps are
        // 7 + 3 = 10.
        if (!fields.key || *fields.key < 0 || *fields.key >= kKeySignatureCount) {
            error = "--value takes 0 (none), 1-7 flats or 8-14 (7 + sharps)";
            return -1;
        }
        return 1;
    }
    return 0;
}

// One option of conductor; 0 not one of them, 1 read, -1 failed.
int ReadConductorOption(const std::string& w, Words& words, ChangeRequest& r, bool& tempoGiven,
                        std::string& error) {
    // These texts live in the request and not in Fields. Only their shape is tested in this parse:
    // "--meter 34" fails for want of a slash, while the two sides of "3/4" are passed on as typed.
    // ConductorOptionOfField gives the option of each field for messages about them.
    ConductorTexts& t = r.Conductor;
    std::string a;
    // Splits the value at the first separator, a slash for the meter and a colon for the smooth
    // tempos. The two targets are left alone when it is missing.
    auto pair = [&](std::string& first, std::string& second, char separator) {
        const std::size_t at = a.find(separator);
        if (at == std::string::npos) return false;
        first = a.substr(0, at);
        second = a.substr(at + 1);
        return true;
    };
    if (w == "--meter") {
        if (!words.Value(w, a, error)) return -1;
        if (!pair(t.Top, t.Bottom, '/')) {
            error = "--meter takes TOP/BOTTOM, as 3/4";
            return -1;
        }
        t.SetMeter = true;
        return 1;
    }
    if (w == "--beat") {
        if (!words.Value(w, a, error)) return -1;
        std::optional<int> index = NoteValueIndex(a);
        if (!index) {
            // Or its length in clocks, as 360 for a dotted quarter.
            const std::optional<int> clocks = ParseWholeNumber(a);
            // The index counts only if NoteValueClocks turns it back into the very number given,
            // so a length between two note values is refused. The 0 is a filler for text that is
            // no number, and the next test skips it by looking at clocks first.
            const int i = clocks ? BeatIndexOfClocks(*clocks) : 0;
            if (clocks && NoteValueClocks(i) == *clocks) index = i;
        }
        if (!index) {
            error = "--beat: \"" + a +
                    "\" is no note value (1/1, 1/2 ... 1/64, a \".\" for dotted, or its clocks)";
            return -1;
        }
        t.BeatIndex = *index;
        return 1;
    }
    // One row for each tempo operation. The member pointers name the texts it fills, and a null
    // second one also tells the loop not to look for a colon.
    const struct {
        const char* option;
        TempoOperation operation;
        std::string ConductorTexts::*first;
        std::string ConductorTexts::*second;  // null for one value
    } tempos[] = {
        {"--tempo-set", TempoOperation::Set, &ConductorTexts::SetTempo, nullptr},
        {"--tempo-percent", TempoOperation::Percent, &ConductorTexts::Percent, nullptr},
        {"--tempo-smooth", TempoOperation::Smooth, &ConductorTexts::SmoothFrom,
         &ConductorTexts::SmoothTo},
        {"--tempo-smooth-percent", TempoOperation::SmoothPercent,
         &ConductorTexts::SmoothPercentFrom, &ConductorTexts::SmoothPercentTo},
        {"--tempo-add", TempoOperation::Add, &ConductorTexts::Add, nullptr},
    };
    for (const auto& o : tempos) {
        if (w != o.option) continue;
        // The flag lives in ParseChangeArguments and so lasts from word to word. A second tempo
        // option is refused even when it repeats the first.
        if (tempoGiven) {
            error =
                std::string("conductor takes one tempo operation, not ") + o.option + " as well";
            return -1;
        }
        if (!words.Value(w, a, error)) return -1;
        tempoGiven = true;
        t.Operation = o.operation;
        if (o.second == nullptr) {
            t.*o.first = a;
        } else if (!pair(t.*o.first, t.*o.second, ':')) {
            error = std::string(o.option) + " takes FROM:TO, as 60:120";
            return -1;
        }
        return 1;
    }
    if (w == "--low" || w == "--high") {
        // Picks the box and the text together, so that one branch serves both limits.
        const bool low = w == "--low";
        (low ? t.LowOn : t.HighOn) = true;
        return words.Value(w, low ? t.Low : t.High, error) ? 1 : -1;
    }
    return 0;
}

// One option of fit-time; 0 not one of them, 1 read, -1 failed.
int ReadFitTimeOption(const std::string& w, Words& words, ChangeRequest& r, bool& targetGiven,
                      std::string& error) {
    std::string a;
    if (w == "--target") {
        if (!words.Value(w, a, error)) return -1;
        int parts[4] = {0, 0, 0, 0};
        if (!ParseColonFields(a, parts, 4)) {
            error = "--target takes HH:MM:SS:FF, as 00:00:30:00";
            return -1;
        }
        // The four numbers become texts again, without their leading zeros: "00:00:30:00" gives
        // "0", "0", "30" and "0".
        r.FitTarget = {std::to_string(parts[0]), std::to_string(parts[1]), std::to_string(parts[2]),
                       std::to_string(parts[3])};
        targetGiven = true;
        return 1;
    }
    // Without this option r.FitAnswer keeps the value it came in with.
    if (w == "--answer") {
        if (!words.Value(w, a, error)) return -1;
        if (a == "yes") {
            r.FitAnswer = TempoAnswer::Yes;
        } else if (a == "no") {
            r.FitAnswer = TempoAnswer::No;
        } else if (a == "cancel") {
            r.FitAnswer = TempoAnswer::Cancel;
        } else {
            error = "--answer takes yes, no or cancel";
            return -1;
        }
        return 1;
    }
    return 0;
}

// One option of humanize; 0 not one of them, 1 read, -1 failed.
int ReadHumanizeOption(const std::string& w, Words& words, Fields& fields, std::string& error) {
    HumanizeSettings& s = fields.humanizeBoxes;
    HumanizeTexts& t = fields.humanize;
    // Each option ticks its own box and fills its own text, so the three can be combined. A box
    // that is not named keeps its default.
    const struct {
        const char* option;
        bool HumanizeSettings::*on;
        std::string HumanizeTexts::*text;
    } ranges[] = {
        {"--start", &HumanizeSettings::StartOn, &HumanizeTexts::Start},
        {"--length", &HumanizeSettings::LengthOn, &HumanizeTexts::Length},
        {"--velocity", &HumanizeSettings::VelocityOn, &HumanizeTexts::Velocity},
    };
    for (const auto& range : ranges) {
        if (w != range.option) continue;
        s.*range.on = true;
        return words.Value(w, t.*range.text, error) ? 1 : -1;
    }
    return 0;
}

// One option of velocity; 0 not one of them, 1 read, -1 failed.
int ReadVelocityOption(const std::string& w, Words& words, Fields& fields, std::string& error) {
    // Both flags may be set; VelocityOfOptions works out from the two which velocities change.
    if (w == "--on" || w == "--off") {
        (w == "--on" ? fields.velocityOn : fields.velocityOff) = true;
        return 1;
    }
    return ReadValueChangeOption(w, words, fields.velocity, error);
}

// One option of duration; 0 not one of them, 1 read, -1 failed.
int ReadDurationOption(const std::string& w, Words& words, Fields& fields, std::string& error) {
    DurationSettings& s = fields.durationBoxes;
    DurationTexts& t = fields.duration;
    std::string a;
    if (w == "--set") {
        if (!words.Value(w, a, error)) return -1;
        // Kept as an index and not yet turned into clocks, because a --tuplet that changes the
        // length may still follow on the line.
        fields.noteValue = NoteValueIndex(a);
        if (!fields.noteValue) {
            error = w + ": \"" + a + "\" is no note value (1/1, 1/2 ... 1/64, a \".\" for dotted)";
            return -1;
        }
        s.DurationMode = kDurationSet;
        ++fields.durationWays;
        return 1;
    }
    if (w == "--clocks" || w == "--percent") {
        // --clocks uses the same mode as --set, since a note value also ends up as the Clocks text
        // in DurationOfOptions.
        s.DurationMode = w == "--percent" ? kDurationPercentage : kDurationSet;
        ++fields.durationWays;
        return words.Value(w, w == "--percent" ? t.Percent : t.Clocks, error) ? 1 : -1;
    }
    if (w == "--tuplet") return ReadTuplet(words, s.TupletOn, t.TupletTop, t.TupletBottom, error);
    return 0;
}

// The velocity settings of the options: the way and its fields, the limits, and the velocities
// changed (the on velocities unless --on or --off says).
bool VelocityOfOptions(const Fields& fields, VelocitySettings& result, std::string& error) {
    const ValueChangeOptions& v = fields.velocity;
    // Refuses none and several alike. Past this test Mode is 0 to 4 and can index the tables
    // below.
    if (v.Ways != 1) {
        error =
            "velocity takes one of --set N, --scale PCT, --add N, --ramp FROM:TO and "
            "--ramp-percent FROM:TO";
        return false;
    }
    VelocitySettings boxes;
    boxes.VelocityMode = v.Mode;
    // Neither flag, or --on alone, changes the on velocities; --off alone changes only the off
    // velocities; both flags change both.
    boxes.ChangeOn = fields.velocityOn || !fields.velocityOff;
    boxes.ChangeOff = fields.velocityOff;
    boxes.LimitLowOn = v.LowOn;
    boxes.LimitHighOn = v.HighOn;
    // Made from the boxes first, so that fields without an option hold their defaults; the given
    // way and limits then replace theirs.
    VelocityTexts t = VelocityFieldTexts(boxes);
    // Indexed by mode, in the order set by ReadValueChangeOption. A null in the second table marks
    // a way with a single value, which is why it is tested before it is written.
    std::string* first[] = {&t.SetValue, &t.Percent, &t.RampFrom, &t.RampPercentFrom, &t.AddValue};
    std::string* second[] = {nullptr, nullptr, &t.RampTo, &t.RampPercentTo, nullptr};
    *first[v.Mode] = v.First;
    if (second[v.Mode] != nullptr) *second[v.Mode] = v.Second;
    if (v.LowOn) t.LimitLow = v.Low;
    if (v.HighOn) t.LimitHigh = v.High;
    const FieldCheck check = CheckVelocityInput(boxes, t, result);
    if (!check.Ok()) error = FieldError(check);
    return check.Ok();
}

// The duration settings of the options; --set gives the clocks of its note value, of the tuplet
// when one is given, as the dialog's clocks field shows them.
bool DurationOfOptions(Fields& fields, DurationSettings& result, std::string& error) {
    if (fields.durationWays != 1) {
        error = "duration takes one of --set VALUE, --clocks N and --percent PCT";
        return false;
    }
    DurationSettings& s = fields.durationBoxes;
    // With exactly one way given, a note value means that --clocks was not, so the text written
    // here replaces no number from the line.
    if (fields.noteValue) {
        s.NoteIndex = *fields.noteValue;
        // A copy, so that the parsed tuplet numbers serve only to work out the clocks; s and the
        // tuplet's texts reach the check as they were given.
        DurationSettings shown = s;
        const std::optional<int> top = ParseFieldNumber(fields.duration.TupletTop);
        const std::optional<int> bottom = ParseFieldNumber(fields.duration.TupletBottom);
        // A tuplet whose texts are no numbers, or whose top is not above 0, is left out of the
        // clocks and does not fail here. Its texts still go to CheckDurationInput.
        shown.TupletOn = s.TupletOn && top && bottom && *top > 0;
        if (shown.TupletOn) {
            shown.TupletTop = *top;
            shown.TupletBottom = *bottom;
        }
        fields.duration.Clocks = std::to_string(DurationValueClocks(shown));
    }
    const FieldCheck check = CheckDurationInput(s, fields.duration, result);
    if (!check.Ok()) error = FieldError(check);
    return check.Ok();
}

// The continuous-data commands.

// "pitch-bend", "modulation", "pressure" or "controller:N" as a type and the controller's text.
bool ReadContinuousType(const std::string& option, const std::string& word, int& type,
                        std::string& controller, std::string& error) {
    // The place in this list is the number of the type, so its order has to match the numbers that
    // SourceType and TargetType use.
    const char* names[] = {"pitch-bend", "modulation", "pressure"};
    for (int k = 0; k < 3; ++k)
        if (word == names[k]) {
            type = k;
            return true;
        }
    if (word.rfind("controller:", 0) == 0) {
        type = kControllerType;
        // "controller:" is 11 characters long, so "controller:7" leaves "7". The number is not
        // examined here and goes on as text; the three types above leave the controller's text
        // alone.
        controller = word.substr(11);
        return true;
    }
    error = option + ": \"" + word +
            "\" is no data type (pitch-bend, modulation, pressure or controller:N)";
    return false;
}

// One option of continuous; 0 not one of them, 1 read, -1 failed.
int ReadContinuousOption(const std::string& w, Words& words, Fields& fields, std::string& error) {
    ContinuousSettings& s = fields.continuousBoxes;
    ContinuousTexts& t = fields.continuous;
    std::string a;
    if (w == "--type" || w == "--map-to") {
        if (!words.Value(w, a, error)) return -1;
        const bool source = w == "--type";
        // Keeps an earlier --type when --map-to follows, so the two may come in either order.
        fields.continuousType = fields.continuousType || source;
        if (!source) s.MapOn = true;
        return ReadContinuousType(w, a, source ? s.SourceType : s.TargetType,
                                  source ? t.SourceController : t.TargetController, error)
                   ? 1
                   : -1;
    }
    return ReadValueChangeOption(w, words, fields.continuousValues, error);
}

// The continuous settings of the options: the way of changing values and its fields, and the
// limits.
void ContinuousOfOptions(Fields& fields) {
    // CheckContinuousDataRequest has already refused more than one way, so First and Second belong
    // to the way in Mode.
    const ValueChangeOptions& v = fields.continuousValues;
    ContinuousSettings& s = fields.continuousBoxes;
    ContinuousTexts& t = fields.continuous;
    s.ValuesOn = v.Ways > 0;
    // Leaves before Mode, still -1 when no way was given, could be used as an index. A continuous
    // command with only --map-to takes this exit.
    if (!s.ValuesOn) return;
    s.ValueMode = v.Mode;
    // Uses the same mode numbers as the tables in VelocityOfOptions.
    std::string* first[] = {&t.Set, &t.Percent, &t.SmoothFrom, &t.SmoothPercentFrom, &t.Add};
    std::string* second[] = {nullptr, nullptr, &t.SmoothTo, &t.SmoothPercentTo, nullptr};
    *first[v.Mode] = v.First;
    if (second[v.Mode] != nullptr) *second[v.Mode] = v.Second;
    s.ContinuousLowOn = v.LowOn;
    s.ContinuousHighOn = v.HighOn;
    if (v.LowOn) t.Low = v.Low;
    if (v.HighOn) t.High = v.High;
}

// One option of pitch-bend-range; 0 not one of them, 1 read, -1 failed.
int ReadBendRangeOption(const std::string& w, Words& words, Fields& fields, std::string& error) {
    // A side that is left out keeps its text from Fields: --from 24 alone sends "24" and "2" to
    // the check.
    if (w == "--from") return words.Value(w, fields.bend.From, error) ? 1 : -1;
    if (w == "--to") return words.Value(w, fields.bend.To, error) ? 1 : -1;
    return 0;
}

// The kinds of a --types list as flags; false when a word names none of `names`.
template <typename Settings>
bool ReadKinds(const std::string& list,
               std::initializer_list<std::pair<const char*, bool Settings::*>> names, Settings& s,
               std::string& error) {
    // All flags of the table are cleared first, so the list alone says which kinds are on,
    // whatever the defaults were, and a second --types replaces the first.
    for (const auto& name : names) s.*name.second = false;
    std::stringstream words(list);
    std::string word;
    bool any = false;
    while (std::getline(words, word, ',')) {
        bool known = false;
        for (const auto& name : names)
            if (word == name.first) {
                s.*name.second = true;
                known = true;
            }
        if (!known) {
            // The message is built from the same table as the test, so a kind added there is named
            // here as well.
            std::string all;
            for (const auto& name : names) all += std::string(all.empty() ? "" : ", ") + name.first;
            error = "--types: \"" + word + "\" is none of " + all;
            return false;
        }
        any = true;
    }
    // An empty list has no words and fails here, while an empty word between two commas has failed
    // above as unknown.
    if (!any) error = "--types names no kind of event";
    return any;
}

// One option of thin; 0 not one of them, 1 read, -1 failed.
int ReadThinOption(const std::string& w, Words& words, Fields& fields, std::string& error) {
    ThinSettings& s = fields.thinBoxes;
    ThinTexts& t = fields.thin;
    std::string a;
    if (w == "--types") {
        // Records that a list was given, which CheckContinuousDataRequest asks for; the kinds
        // ticked by default do not count.
        fields.types = true;
        return words.Value(w, a, error) &&
                       ReadKinds<ThinSettings>(
                           a,
                           {{"pitch-bend", &ThinSettings::ThinPitchBend},
                            {"modulation", &ThinSettings::ThinModulation},
                            {"channel-pressure", &ThinSettings::ThinChannelPressure},
                            {"key-pressure", &ThinSettings::ThinKeyPressure},
                            {"controllers", &ThinSettings::ThinControllers}},
                           s, error)
                   ? 1
                   : -1;
    }
    // The second name is the option that unticks the box, and is null for --controller, which has
    // none. --clocks and --no-time-test write the same box, so the later one wins.
    const struct {
        const char *option, *off;
        bool ThinSettings::*on;
        std::string ThinTexts::*text;
    } tests[] = {
        {"--controller", nullptr, &ThinSettings::ThinOnlyController, &ThinTexts::ControllerNumber},
        {"--clocks", "--no-time-test", &ThinSettings::ThinTimesOn, &ThinTexts::Clocks},
        {"--values", "--no-value-test", &ThinSettings::ThinValuesOn, &ThinTexts::Values},
    };
    for (const auto& test : tests) {
        // The null test has to come first, because comparing a std::string with a null pointer is
        // undefined.
        if (test.off && w == test.off) {
            s.*test.on = false;
            return 1;
        }
        if (w != test.option) continue;
        s.*test.on = true;
        return words.Value(w, t.*test.text, error) ? 1 : -1;
    }
    return 0;
}

// One option of strip; 0 not one of them, 1 read, -1 failed.
int ReadStripOption(const std::string& w, Words& words, Fields& fields, std::string& error) {
    StripSettings& s = fields.stripBoxes;
    StripTexts& t = fields.strip;
    std::string a;
    if (w == "--types") {
        fields.types = true;
        return words.Value(w, a, error) &&
                       ReadKinds<StripSettings>(
                           a,
                           {{"notes", &StripSettings::StripNotes},
                            {"pitch-bend", &StripSettings::StripPitchBend},
                            {"modulation", &StripSettings::StripModulation},
                            {"channel-pressure", &StripSettings::StripChannelPressure},
                            {"key-pressure", &StripSettings::StripKeyPressure},
                            {"controllers", &StripSettings::StripControllers},
                            {"program-change", &StripSettings::StripProgramChange}},
                           s, error)
                   ? 1
                   : -1;
    }
    if (w == "--channel") {
        s.StripChannelOn = true;
        return words.Value(w, t.Channel, error) ? 1 : -1;
    }
    if (w == "--controller") {
        s.StripOnlyController = true;
        return words.Value(w, t.ControllerNumber, error) ? 1 : -1;
    }
    if (w == "--notes-between") {
        // The two pitches are separate words and stay texts here; CheckStripInput gets them at the
        // end.
        s.StripNotesBetween = true;
        return words.Value(w, t.LowPitch, error) && words.Value(w, t.HighPitch, error) ? 1 : -1;
    }
    if (w == "--cut" || w == "--copy") {
        // The flag follows the later option, but a line with two of them never gets through:
        // stripHows is then 2, even for --cut twice.
        s.StripCopy = w == "--copy";
        ++fields.stripHows;
        return 1;
    }
    return 0;
}

// The checks of the continuous-data commands once every word is read.
bool CheckContinuousDataRequest(ChangeRequest& r, Fields& fields, std::string& error) {
    // Answers true when the check failed, and copies its message only then, hence the negation at
    // each return.
    auto failed = [&](const FieldCheck& check) {
        if (check.Ok()) return false;
        error = FieldError(check);
        return true;
    };
    switch (r.Command) {
        case ChangeCommand::Continuous:
            if (!fields.continuousType) {
                error = "continuous needs --type TYPE";
                return false;
            }
            if (fields.continuousValues.Ways > 1) {
                error = "continuous takes one of --set, --scale, --add, --ramp and --ramp-percent";
                return false;
            }
            // Has to run before the next test, because it sets ValuesOn.
            ContinuousOfOptions(fields);
            // A new type and a change of values can go together, but with neither there would be
            // nothing to do.
            if (!fields.continuousBoxes.MapOn && !fields.continuousBoxes.ValuesOn) {
                error =
                    "continuous needs --map-to TYPE or a change of values (--set, --scale, "
                    "--add, --ramp or --ramp-percent)";
                return false;
            }
            return !failed(
                CheckContinuousInput(fields.continuousBoxes, fields.continuous, r.Continuous));
        case ChangeCommand::PitchBendRange:
            return !failed(CheckBendRangeInput(fields.bend, r.Bend));
        case ChangeCommand::Thin:
            if (!fields.types) {
                error = "thin needs --types LIST";
                return false;
            }
            return !failed(CheckThinInput(fields.thinBoxes, fields.thin, r.Thin));
        // Stands for strip: ParseChangeArguments sends only four commands here, and the other
        // three have their own cases.
        default:
            if (!fields.types) {
                error = "strip needs --types LIST";
                return false;
            }
            if (fields.stripHows != 1) {
                error = "strip takes one of --cut and --copy";
                return false;
            }
            return !failed(CheckStripInput(fields.stripBoxes, fields.strip, r.Strip));
    }
}

}  // namespace

// Turns "1/N", with N a power of two from 1 to 64 and an optional dot at the end, into an index
// from 1 to 14, each dotted value just before its plain one. "1/4" matches at k = 2 and gives 2 *
// 2 + 2 = 6, and "1/4." gives 5; "1/1." is 1 and "1/64" is 14. Other texts, such as "1/3" or "4",
// give no index.
std::optional<int> NoteValueIndex(const std::string& text) {
    std::string value = text;
    const bool dotted = !value.empty() && value.back() == '.';
    if (dotted) value.pop_back();
    if (value.rfind("1/", 0) != 0) return std::nullopt;
    const std::optional<int> denominator = ParseWholeNumber(value.substr(2));
    if (!denominator) return std::nullopt;
    for (int k = 0, d = 1; k < 7; ++k, d *= 2)
        if (*denominator == d) return 2 * k + 2 - (dotted ? 1 : 0);
    return std::nullopt;
}

// Gives the option that fills a field of the conductor command, for error messages. Fields filled
// by one option share a case, as the meter's top and bottom do, and an unknown id gives "a value",
// as in FieldError. kOptionOfField has no conductor ids, so a new field needs its case here.
const char* ConductorOptionOfField(int id) {
    switch (id) {
        case kConductorFromId:
            return "--from";
        case kConductorToId:
            return "--to";
        case kConductorTopId:
        case kConductorBottomId:
            return "--meter";
        case kConductorBeatBarId:
            return "--beat";
        case kConductorSetTempoId:
            return "--tempo-set";
        case kConductorPercentId:
            return "--tempo-percent";
        case kConductorSmoothFromId:
        case kConductorSmoothToId:
            return "--tempo-smooth";
        case kConductorSmoothPercentFromId:
        case kConductorSmoothPercentToId:
            return "--tempo-smooth-percent";
        case kConductorAddId:
            return "--tempo-add";
        case kConductorLowId:
            return "--low";
        case kConductorHighId:
            return "--high";
        default:
            return "a value";
    }
}

// Reads all the words first, then checks the files, the filter and the command's own fields, in
// that order. r has to come in without a command and without an input file, since both are
// recognized by being still unset. After a false return r may be partly filled.
bool ParseChangeArguments(int argc, char** argv, ChangeRequest& r, std::string& error) {
    Words words(argc, argv);
    Fields fields;
    bool tempoGiven = false;
    bool targetGiven = false;
    while (!words.Done()) {
        const std::string w = words.Next();
        // Asked before the common options because scale-time reuses two of their names. The choice
        // goes by the command read so far, so "--from 5 scale-time --from 3" puts 5 into the
        // selection and 3 into the scale.
        int read = r.Command == ChangeCommand::ScaleTime
                       ? ReadScaleTimeOption(w, words, r, fields, error)
                       : 0;
        // channel takes over --to alone; its --from still sets the selection.
        if (read == 0 && r.Command == ChangeCommand::Channel && w == "--to")
            read = words.Value(w, fields.channel, error) ? 1 : -1;
        // The answer is still 0 here for this command, as the two steps above serve other
        // commands.
        if (r.Command == ChangeCommand::PitchBendRange)
            read = ReadBendRangeOption(w, words, fields, error);
        // From here on the first reader that knows the word ends the search. An option that reuses
        // the name of a common one would have to be asked for above this line.
        if (read == 0) read = ReadCommonOption(w, words, r, fields, error);
        if (read == 0 && r.Command == ChangeCommand::Quantize)
            read = ReadQuantizeOption(w, words, fields, error);
        if (read == 0 && r.Command == ChangeCommand::KeySignature)
            read = ReadKeySignatureOption(w, words, fields, error);
        if (read == 0 && r.Command == ChangeCommand::Transpose)
            read = ReadTransposeOption(w, words, fields, error);
        if (read == 0 && r.Command == ChangeCommand::Humanize)
            read = ReadHumanizeOption(w, words, fields, error);
        if (read == 0 && r.Command == ChangeCommand::Conductor)
            read = ReadConductorOption(w, words, r, tempoGiven, error);
        if (read == 0 && r.Command == ChangeCommand::Velocity)
            read = ReadVelocityOption(w, words, fields, error);
        if (read == 0 && r.Command == ChangeCommand::Duration)
            read = ReadDurationOption(w, words, fields, error);
        if (read == 0 && r.Command == ChangeCommand::FitTime)
            read = ReadFitTimeOption(w, words, r, targetGiven, error);
        if (read == 0 && r.Command == ChangeCommand::Continuous)
            read = ReadContinuousOption(w, words, fields, error);
        if (read == 0 && r.Command == ChangeCommand::Thin)
            read = ReadThinOption(w, words, fields, error);
        if (read == 0 && r.Command == ChangeCommand::Strip)
            read = ReadStripOption(w, words, fields, error);
        // The reader that failed has already written the message.
        if (read < 0) return false;
        if (read > 0) continue;
        // A command name counts only until one is set. After that the same word can be the input
        // file: "quantize thin" reads a file called thin.
        if (r.Command == ChangeCommand::None && w == "quantize") {
            r.Command = ChangeCommand::Quantize;
        } else if (r.Command == ChangeCommand::None && w == "transpose") {
            r.Command = ChangeCommand::Transpose;
        } else if (r.Command == ChangeCommand::None && w == "scale-time") {
            r.Command = ChangeCommand::ScaleTime;
        } else if (r.Command == ChangeCommand::None && w == "key-signature") {
            r.Command = ChangeCommand::KeySignature;
        } else if (r.Command == ChangeCommand::None && w == "humanize") {
            r.Command = ChangeCommand::Humanize;
        } else if (r.Command == ChangeCommand::None && w == "conductor") {
            r.Command = ChangeCommand::Conductor;
        } else if (r.Command == ChangeCommand::None && w == "velocity") {
            r.Command = ChangeCommand::Velocity;
        } else if (r.Command == ChangeCommand::None && w == "duration") {
            r.Command = ChangeCommand::Duration;
        } else if (r.Command == ChangeCommand::None && w == "channel") {
            r.Command = ChangeCommand::Channel;
        } else if (r.Command == ChangeCommand::None && w == "fit-time") {
            r.Command = ChangeCommand::FitTime;
        } else if (r.Command == ChangeCommand::None && w == "continuous") {
            r.Command = ChangeCommand::Continuous;
        } else if (r.Command == ChangeCommand::None && w == "pitch-bend-range") {
            r.Command = ChangeCommand::PitchBendRange;
        } else if (r.Command == ChangeCommand::None && w == "thin") {
            r.Command = ChangeCommand::Thin;
        } else if (r.Command == ChangeCommand::None && w == "strip") {
            r.Command = ChangeCommand::Strip;
        } else if (r.In.empty() && w.rfind("-", 0) != 0) {
            // The first word that is neither an option nor the command, and does not start with a
            // dash, is the input file; a second one is refused below.
            r.In = w;
        } else {
            // An option of another command gets here too, as --grid does after transpose, and so
            // does a command's own option placed before its command word.
            error = "\"" + w + "\" is no argument of change here";
            return false;
        }
    }
    if (r.In.empty() || r.Out.empty()) {
        error = "change needs IN and -o OUT";
        return false;
    }
    // The filter's texts are checked only when the filter is in use. Each filter option sets
    // UseFilter, so a text given on the line cannot miss its check.
    if (r.UseFilter) {
        // The copy takes the ticked boxes and sub-beats into the check, and r.Filter is replaced
        // only when the check passes.
        ChangeFilterSettings checked = r.Filter;
        const FieldCheck check = CheckChangeFilterInput(fields.filter, checked);
        if (!check.Ok()) {
            error = FieldError(check);
            return false;
        }
        r.Filter = checked;
    }
    switch (r.Command) {
        case ChangeCommand::None:
            error =
                "change needs a command: quantize, transpose, scale-time, key-signature, "
                "humanize, conductor, fit-time, velocity, duration, channel, continuous, "
                "pitch-bend-range, thin or strip";
            return false;
        case ChangeCommand::Continuous:
        case ChangeCommand::PitchBendRange:
        case ChangeCommand::Thin:
        case ChangeCommand::Strip:
            return CheckContinuousDataRequest(r, fields, error);
        case ChangeCommand::Quantize: {
            const FieldCheck check = CheckQuantizeInput(fields.boxes, fields.quantize, r.Quantize);
            if (!check.Ok()) {
                error = FieldError(check);
                return false;
            }
            return true;
        }
        case ChangeCommand::Transpose:
            // Equal means both or neither. Past this test exactly one has a value, so fields.by is
            // read below only when it is set.
            if (fields.by.has_value() == fields.set.has_value()) {
                error = "transpose takes one of --by SEMITONES and --set PITCH";
                return false;
            }
            r.Transpose =
                fields.set ? TransposeRun{true, *fields.set} : TransposeRun{false, *fields.by};
            return true;
        case ChangeCommand::KeySignature:
            if (!fields.key) {
                error = "key-signature takes one of --key NAME and --value N";
                return false;
            }
            if (r.CheckUndo) {
                error = "key-signature cannot be undone: --check-undo does not go with it";
                return false;
            }
            r.KeySignature = *fields.key;
            return true;
        case ChangeCommand::ScaleTime: {
            const FieldCheck check = CheckScaleTimeInput(fields.scale, r.ScaleTime);
            if (!check.Ok()) {
                // The ids of the scale fields are not in kOptionOfField, so the option's name is
                // chosen here; an id other than that of the first side counts as --to.
                error = (check.FailedId == kScaleFromId ? "--from: " : "--to: ") + check.Message;
                return false;
            }
            return true;
        }
        case ChangeCommand::Conductor:
        case ChangeCommand::FitTime:
            if (r.CheckUndo) {
                error =
                    std::string(r.Command == ChangeCommand::Conductor ? "conductor" : "fit-time") +
                    " cannot be undone: --check-undo does not go with it";
                return false;
            }
            // Only fit-time has something left to test; a conductor request leaves with its texts
            // as typed.
            if (r.Command == ChangeCommand::FitTime && !targetGiven) {
                error = "fit-time needs --target HH:MM:SS:FF";
                return false;
            }
            return true;
        case ChangeCommand::Humanize: {
            const FieldCheck check =
                CheckHumanizeInput(fields.humanizeBoxes, fields.humanize, r.Humanize);
            if (!check.Ok()) {
                error = FieldError(check);
                return false;
            }
            return true;
        }
        case ChangeCommand::Velocity:
            return VelocityOfOptions(fields, r.Velocity, error);
        case ChangeCommand::Duration:
            return DurationOfOptions(fields, r.Duration, error);
        case ChangeCommand::Channel: {
            // An empty word given after --to counts as missing too.
            if (fields.channel.empty()) {
                error = "channel takes --to N, a channel 1-16";
                return false;
            }
            const FieldCheck check = CheckChannelInput(fields.channel, r.Channel);
            if (!check.Ok()) error = FieldError(check);
            return check.Ok();
        }
    }
    // Each case above returns, so only a command value without a case gets here.
    return false;
}

}  // namespace velmora::cli
