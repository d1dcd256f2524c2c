/*
 * Converts between the text typed in the small dialogs and the values the song stores. Each dialog
 * check passes one FieldCheck through its fields in order and writes the caller's output only at
 * the end, so a failed check leaves that output as it was. Punch and note positions share
 * CheckPoint, where the bar has to come first because its meter sets the ranges of beat and clock.
 * PunchFieldsOf and NoteFieldsOf go the other way, with bars and beats counted from 1 and clocks
 * from 0.
 */
#include "tracks/DialogChecks.h"

#include <algorithm>
#include <cstdio>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/Pitch.h"

namespace velmora {

namespace {

// The values equal the Win32 SB_ codes. 5 is the code sent while the thumb is dragged; a code not
// listed here leaves the value alone apart from the final clamp.
constexpr int kScrollLineUp = 0;
constexpr int kScrollLineDown = 1;
constexpr int kScrollPageUp = 2;
constexpr int kScrollPageDown = 3;
constexpr int kScrollThumb = 5;

// Strips spaces and tabs only, by narrowing the view. The result points into the caller's text and
// must not outlive it.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<int> Number(std::string_view text) {
    return ParseFieldNumber(text);
}

// Bar, beat and clock fields of one point, checked in that order.
std::optional<SongPosition> CheckPoint(FieldCheck& check, int firstId, std::string_view bar,
                                       std::string_view beat, std::string_view clock,
                                       const MeterOf& meter) {
    const std::string barLabel(LoadText(kTextBar));
    const std::optional<int> b =
        CheckedLabelledField(check, firstId, bar, 1, kMaxMeasures, barLabel);
    if (!b) return std::nullopt;
    // The field counts bars from 1, MeterOf counts measures from 0. The lower bound of 1 in the
    // ranges below keeps them from being empty when a meter holds a zero.
    const MeasureMeter m = meter(*b - 1);
    const std::optional<int> beatValue = CheckedLabelledField(
        check, firstId + 1, beat, 1, std::max(1, m.BeatsPerMeasure), LoadText(kTextBeatLabel));
    if (!beatValue) return std::nullopt;
    const std::optional<int> c = CheckedLabelledField(
        check, firstId + 2, clock, 0, std::max(1, m.ClocksPerBeat) - 1, LoadText(kTextClockLabel));
    if (!c) return std::nullopt;
    // With 4 beats of 240 clocks, bar 3, beat 2, clock 10 becomes measure 2, clock 250.
    return SongPosition{*b - 1, (*beatValue - 1) * m.ClocksPerBeat + *c};
}

// At least 1, because NoteFieldsOf divides by it.
int MeasureLength(const MeasureMeter& m) {
    return std::max(1, m.BeatsPerMeasure * m.ClocksPerBeat);
}

}  // namespace

// "-" yields low itself, so callers choose low as their value for none. A number out of range is
// refused, not clamped: for -1..127, "-" gives -1 and "128" gives nothing.
std::optional<int> ValueFieldNumber(std::string_view text, int low, int high, bool noneAllowed) {
    if (noneAllowed && Trimmed(text) == "-") return low;
    const std::optional<int> value = Number(text);
    if (value && *value >= low && *value <= high) return value;
    return std::nullopt;
}

std::optional<int> VolumeFieldNumber(std::string_view text) {
    // Handled here and not through noneAllowed, which would return low and make "-" the same as 0.
    if (Trimmed(text) == "-") return -1;
    return ValueFieldNumber(text, 0, 127, false);
}

int ScrollValue(int value, int code, int low, int high, int thumb) {
    // With high 127 a page is 25 steps; the minimum of 1 keeps paging alive for ranges whose high
    // is below 5.
    const int page = std::max(1, high / 5);
    // The top of the bar is the high end: "up" raises the value.
    switch (code) {
        case kScrollLineUp:
            value += 1;
            break;
        case kScrollLineDown:
            value -= 1;
            break;
        case kScrollPageUp:
            value += page;
            break;
        case kScrollPageDown:
            value -= page;
            break;
        case kScrollThumb:
            value = thumb;
            break;
        default:
            break;
    }
    // Catches steps past either end as well as a thumb outside the range: 120 plus a page of 25
    // ends at 127. Needs low <= high.
    return std::clamp(value, low, high);
}

FieldCheck CheckChannelPort(const ChannelPortFields& fields, ChannelPort& out) {
    FieldCheck check;
    std::optional<int> channel = Trimmed(fields.Channel) == "-"
                                     ? std::optional<int>(0)
                                     : CheckedField(check, kChannelField, fields.Channel, 0, 16);
    // Returning here keeps a bad port from replacing the channel's failure, so the first wrong
    // field is the one reported.
    if (!check.Ok()) return check;
    const std::optional<int> port = PortFromLetter(fields.Port);
    if (!port) {
        check.FailedId = kPortField;
        check.Message = std::string(LoadText(kTextPortAOrB));
        return check;
    }
    out = ChannelPort{*channel, *port};
    return check;
}

FieldCheck CheckPunch(const PunchFields& f, const MeterOf& meter, PunchPoints& out) {
    FieldCheck check;
    // CheckPoint uses the given id for the bar and the next two for beat and clock.
    const std::optional<SongPosition> in =
        CheckPoint(check, 1304, f.InBar, f.InBeat, f.InClock, meter);
    const std::optional<SongPosition> shownOut =
        CheckPoint(check, 1308, f.OutBar, f.OutBeat, f.OutClock, meter);
    // Both points are dereferenced below, which relies on a missing point having left its failure
    // in check.
    if (!check.Ok()) return check;
    // Equal points are refused too, since storing out one clock earlier would put it before in.
    if (shownOut->Measure < in->Measure ||
        (shownOut->Measure == in->Measure && shownOut->Clock <= in->Clock)) {
        // The first field where the two points differ, or the out bar when they are equal.
        const int id = Number(f.OutBar) != Number(f.InBar)     ? 1308
                       : Number(f.OutBeat) != Number(f.InBeat) ? 1309
                                                               : 1310;
        check.FailedId = id;
        check.Message = std::string(LoadText(kTextOutBeforeIn));
        return check;
    }
    SongPosition stored = *shownOut;
    if (stored.Clock > 0) {
        --stored.Clock;
    } else {
        // Clock 0 steps back to the last clock of the measure before, using that measure's own
        // meter. Shown bar 3, beat 1, clock 0 is stored as measure 1, clock 959 in 4 beats of 240.
        // Measure cannot drop below 0: an out point at clock 0 that lies after in is in a later
        // measure.
        --stored.Measure;
        stored.Clock = MeasureLength(meter(stored.Measure)) - 1;
    }
    out = PunchPoints{*in, stored};
    return check;
}

PunchFields PunchFieldsOf(const PunchPoints& points, const MeterOf& meter) {
    SongPosition shown = points.Out;
    // Undoes the step back made in CheckPunch: stored measure 1, clock 959 of 960 rolls over to
    // measure 2, clock 0, shown as bar 3, beat 1, clock 0.
    if (++shown.Clock >= MeasureLength(meter(shown.Measure))) {
        ++shown.Measure;
        shown.Clock = 0;
    }
    const auto fields = [&](SongPosition p, std::string& bar, std::string& beat,
                            std::string& clock) {
        // Looked up for each point, as in and out may lie in measures with different meters.
        const MeasureMeter m = meter(p.Measure);
        const int cpb = std::max(1, m.ClocksPerBeat);
        bar = std::to_string(p.Measure + 1);
        beat = std::to_string(p.Clock / cpb + 1);
        clock = std::to_string(p.Clock % cpb);
    };
    PunchFields f;
    fields(points.In, f.InBar, f.InBeat, f.InClock);
    fields(shown, f.OutBar, f.OutBeat, f.OutClock);
    return f;
}

FieldCheck CheckNote(const NoteFields& f, const MeterOf& meter, NoteValues& out) {
    FieldCheck check;
    const std::optional<SongPosition> start =
        CheckPoint(check, 2203, f.Bar, f.Beat, f.Clock, meter);
    const std::optional<int> pitch = CheckedPitchField(check, 2206, f.Key);
    const std::optional<int> on = CheckedField(check, 2207, f.OnVelocity, 1, 127);
    const std::optional<int> off = CheckedField(check, 2208, f.OffVelocity, 0, 127);
    // Without a valid start the default meter only serves to compute the ranges below; the check
    // has failed by then and no length is made from it.
    const MeasureMeter m = start ? meter(start->Measure) : MeasureMeter{};
    const std::optional<int> measures =
        CheckedField(check, 2209, f.DurationMeasures, 0, kMaxMeasures);
    const std::optional<int> beats =
        CheckedField(check, 2210, f.DurationBeats, 0, std::max(1, m.BeatsPerMeasure) - 1);
    const std::optional<int> clocks =
        CheckedField(check, 2211, f.DurationClocks, 0, std::max(1, m.ClocksPerBeat) - 1);
    const std::optional<int> channel = CheckedField(check, 2212, f.Channel, 1, 16);
    if (!check.Ok()) return check;
    // The whole duration is counted in the start measure's meter, even when the note runs into
    // measures with another one. One measure, 2 beats and 30 clocks at 4 beats of 240 give 960 +
    // 480 + 30 = 1470.
    const int length = *measures * MeasureLength(m) + *beats * m.ClocksPerBeat + *clocks;
    // Zero is allowed in each duration field by itself, so only the sum shows an empty note. The
    // clocks field is blamed, with a range starting at 1.
    if (length < 1) {
        check.FailedId = 2211;
        check.Message = HighlightedRangeMessage(1, std::max(1, m.ClocksPerBeat) - 1);
        return check;
    }
    out = NoteValues{*start, *pitch, *on, *off, length, *channel};
    return check;
}

NoteFields NoteFieldsOf(const NoteValues& note, const MeterOf& meter) {
    const MeasureMeter m = meter(note.Start.Measure);
    const int cpb = std::max(1, m.ClocksPerBeat);
    const int cpm = MeasureLength(m);
    NoteFields f;
    f.Bar = std::to_string(note.Start.Measure + 1);
    f.Beat = std::to_string(note.Start.Clock / cpb + 1);
    f.Clock = std::to_string(note.Start.Clock % cpb);
    f.Key = FormatPitch(note.Pitch);
    f.OnVelocity = std::to_string(note.OnVelocity);
    f.OffVelocity = std::to_string(note.OffVelocity);
    f.DurationMeasures = std::to_string(note.Length / cpm);
    f.DurationBeats = std::to_string(note.Length % cpm / cpb);
    // The measures need not be taken off first, as a measure is a whole number of beats. Length
    // 1470 at 4 beats of 240 gives 1 measure, 510 / 240 = 2 beats and 1470 % 240 = 30 clocks.
    f.DurationClocks = std::to_string(note.Length % cpb);
    f.Channel = std::to_string(note.Channel);
    return f;
}

}  // namespace velmora
