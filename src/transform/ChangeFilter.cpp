/*
 * Decides event by event whether a change may touch it, and converts the filter's settings to and
 * from the dialog's texts. PassesChangeFilter returns at the first failed test and leaves the
 * sub-beat search to NearChosenSubBeat. It reads only the settings passed to it, so consulting the
 * applied record and the use switch, both kept in function statics, is up to the caller.
 */
#include "transform/ChangeFilter.h"

#include <algorithm>
#include <cstdlib>

#include "song/MidiMessages.h"
#include "song/Pitch.h"

namespace velmora {

namespace {

// Both ends count: a window of 0 needs an exact hit, and a window of 10 around 240 takes 230 to
// 250.
bool NearPosition(int time, int position, int window) {
    return std::abs(time - position) <= window;
}

bool NearChosenSubBeat(const ChangeFilterSettings& f, int time, int clocksPerMeasure) {
    const int window = f.SubBeatWindow;
    // A 720-clock measure has 12 sixteenths, at 0 to 660, so a note at 715 is not taken as near
    // the next measure's first beat. The cap keeps i inside the button array in long measures.
    const int sixteenths = std::min(clocksPerMeasure / kSubBeatClocks, kSixteenthPositions);
    for (int i = 0; i < sixteenths; ++i)
        if (f.SixteenthPositions[i] && NearPosition(time, kSubBeatClocks * i, window)) return true;
    // Every third triplet position falls on a beat and has no button; j counts the others.
    const int triplets = std::min(clocksPerMeasure / kTripletClocks, 24);
    // i = 1 and 2 use buttons 0 and 1 at 80 and 160 clocks; i = 3 is skipped, and i = 4 uses
    // button 2 at 320.
    for (int i = 0, j = 0; i < triplets; ++i) {
        if (i % 3 == 0) continue;
        if (f.TripletPositions[j] && NearPosition(time, kTripletClocks * i, window)) return true;
        // Unchosen buttons are counted too, or later ones would be tested at the wrong position.
        ++j;
    }
    return false;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ChangeFilterSettings& f) {
    out << "ChangeFilter{";
    if (f.PitchOn) out << "pitch " << f.PitchLow << "-" << f.PitchHigh << " ";
    if (f.DurationOn) out << "duration " << f.DurationLow << "-" << f.DurationHigh << " ";
    if (f.VelocityOn) out << "velocity " << f.VelocityLow << "-" << f.VelocityHigh << " ";
    if (f.ChannelOn) out << "channel " << f.Channel + 1 << " ";
    if (f.EveryOn) out << "every " << f.EveryMeasures << " ";
    if (f.SubBeatOn) {
        out << "within " << f.SubBeatWindow << " of";
        // Buttons print as beat and place, both from 1: sixteenth entry 5 as s2.2, triplet entry 3
        // as t2.2.
        for (int i = 0; i < kSixteenthPositions; ++i)
            if (f.SixteenthPositions[i]) out << " s" << i / 4 + 1 << "." << i % 4 + 1;
        for (int i = 0; i < kTripletPositions; ++i)
            if (f.TripletPositions[i]) out << " t" << i / 2 + 1 << "." << i % 2 + 1;
    }
    return out << "}";
}

ChangeFilterSettings& AppliedChangeFilter() {
    static ChangeFilterSettings settings;
    return settings;
}

bool& UseChangeFilter() {
    static bool use = false;
    return use;
}

bool PassesChangeFilter(const ChangeFilterSettings& f, const FilterPlace& place,
                        const std::uint8_t* event, std::int32_t totalDuration) {
    const std::uint8_t status = event[2];
    if (IsNoteStatus(status)) {
        // A tied note is judged at its first piece; later pieces fail here even when no box is
        // ticked. Events other than notes skip this whole block, so the pitch, velocity and length
        // bounds do not hold them back.
        if ((event[6] & kContinuedFromPrevious) != 0) return false;
        const int pitch = event[3];
        const int velocity = event[4];
        if (f.PitchOn && (pitch < f.PitchLow || pitch > f.PitchHigh)) return false;
        if (f.VelocityOn && (velocity < f.VelocityLow || velocity > f.VelocityHigh)) return false;
        if (f.DurationOn && (totalDuration < f.DurationLow || totalDuration > f.DurationHigh))
            return false;
    }
    if (f.ChannelOn && StatusChannel(status) != f.Channel) return false;
    // With EveryMeasures at 2, places 1, 3 and 5 pass: the second, fourth and sixth measures of
    // the selection. The max keeps a zero from becoming the divisor.
    if (f.EveryOn && (place.MeasureInSelection + 1) % std::max(1, f.EveryMeasures) != 0)
        return false;
    if (!f.SubBeatOn) return true;
    return NearChosenSubBeat(f, EventTime(event), place.ClocksPerMeasure);
}

ChangeFilterTexts ChangeFilterFieldTexts(const ChangeFilterSettings& f) {
    // The braces fill the members by position and all of them are strings, so a swapped pair would
    // still compile; keep the order of ChangeFilterTexts.
    return {FormatPitch(f.PitchLow),        FormatPitch(f.PitchHigh),
            std::to_string(f.DurationLow),  std::to_string(f.DurationHigh),
            std::to_string(f.VelocityLow),  std::to_string(f.VelocityHigh),
            std::to_string(f.Channel + 1),  std::to_string(f.EveryMeasures),
            std::to_string(f.SubBeatWindow)};
}

FieldCheck CheckChangeFilterInput(const ChangeFilterTexts& t, ChangeFilterSettings& result) {
    FieldCheck check;
    const auto pitchLow = CheckedPitchField(check, kFilterPitchLowId, t.PitchLow);
    const auto pitchHigh = CheckedPitchField(check, kFilterPitchHighId, t.PitchHigh);
    const auto durationLow = CheckedField(check, kFilterDurationLowId, t.DurationLow, 1, 9999);
    const auto durationHigh = CheckedField(check, kFilterDurationHighId, t.DurationHigh, 1, 9999);
    const auto velocityLow = CheckedField(check, kFilterVelocityLowId, t.VelocityLow, 1, 127);
    const auto velocityHigh = CheckedField(check, kFilterVelocityHighId, t.VelocityHigh, 1, 127);
    const auto channel = CheckedField(check, kFilterChannelId, t.Channel, 1, 16);
    const auto every = CheckedField(check, kFilterEveryMeasuresId, t.EveryMeasures, 1, 9999);
    const auto window = CheckedField(check, kFilterWindowId, t.SubBeatWindow, 0, 120);
    // One test after all nine checks guards the dereferences below and leaves result untouched on
    // failure.
    if (!check.Ok()) return check;
    result.PitchLow = *pitchLow;
    result.PitchHigh = *pitchHigh;
    result.DurationLow = *durationLow;
    result.DurationHigh = *durationHigh;
    result.VelocityLow = *velocityLow;
    result.VelocityHigh = *velocityHigh;
    // The typed 1-16 is stored as 0-15, the form compared with StatusChannel;
    // ChangeFilterFieldTexts adds the 1 back.
    result.Channel = *channel - 1;
    result.EveryMeasures = *every;
    result.SubBeatWindow = *window;
    return check;
}

}  // namespace velmora
