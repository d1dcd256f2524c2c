#pragma once
// The checks of the shared small dialogs, field by field in their fixed order, as plain
// functions: the dialogs call them on OK, tests and scripts call them without a window. A check
// names the first field that failed and the text its error box shows; the dialog then selects
// that field's text and stays open. Text that is not a number fails like a number out of range.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "resources/TextIds.h"
#include "song/TimeBase.h"
#include "song/TrackRecord.h"
#include "transform/FieldCheck.h"

namespace velmora {

// CVALUE: the number in low..high; "-" stands for low when the caller allows none. Nothing for
// any other text (the dialog beeps and puts the previous value back).
std::optional<int> ValueFieldNumber(std::string_view text, int low, int high, bool noneAllowed);
// CVALUE as the Val column's volume dialog: "-" is no value (-1), else 0..127.
std::optional<int> VolumeFieldNumber(std::string_view text);
// The scroll bar of the value dialogs: line +-1, page +-high/5, thumb to `thumb`; top = high.
int ScrollValue(int value, int code, int low, int high, int thumb);
// DBL_VALUE's scroll bar steps only the focused field; same as ScrollValue.

// ENTERCHAN: channel 0..16 ("-" = 0) in field 34, port letter A or B (either case) in 35.
inline constexpr int kChannelField = 34;
inline constexpr int kPortField = 35;
struct ChannelPortFields {
    std::string Channel;
    std::string Port;
};
struct ChannelPort {
    int Channel = 0;
    int Port = 0;
};
FieldCheck CheckChannelPort(const ChannelPortFields& fields, ChannelPort& out);
// What the punch and note dialogs need of the conductor: the meter of a measure (0-based).
struct MeasureMeter {
    int BeatsPerMeasure = 4;
    int ClocksPerBeat = 240;
};
using MeterOf = std::function<MeasureMeter(int measure)>;

// PUNCH_IN: "In at" 1304-1306 and "Out at" 1308-1310, bar 1..9999, beat 1..beats of that
// measure, clock 0..clocks per beat - 1. The out point shown is one clock after the stored one.
struct PunchFields {
    std::string InBar, InBeat, InClock, OutBar, OutBeat, OutClock;
};
struct PunchPoints {
    SongPosition In;
    SongPosition Out;  // the stored out point: one clock before the shown one
};
FieldCheck CheckPunch(const PunchFields& fields, const MeterOf& meter, PunchPoints& out);
// The fields a dialog shows for stored points.
PunchFields PunchFieldsOf(const PunchPoints& points, const MeterOf& meter);

// EDIT_NOTE: start 2203-2205, key 2206, velocities 2207 and 2208, duration in measures, beats
// and clocks 2209-2211, channel 2212.
struct NoteFields {
    std::string Bar, Beat, Clock, Key, OnVelocity, OffVelocity, DurationMeasures, DurationBeats,
        DurationClocks, Channel;
};
struct NoteValues {
    SongPosition Start;
    int Pitch = 60;
    int OnVelocity = 64;
    int OffVelocity = 0;
    int Length = 240;  // clocks, at least 1
    int Channel = 1;   // 1-16
};
FieldCheck CheckNote(const NoteFields& fields, const MeterOf& meter, NoteValues& out);
NoteFields NoteFieldsOf(const NoteValues& note, const MeterOf& meter);

}  // namespace velmora
