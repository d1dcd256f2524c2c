#pragma once
// The position dialog (`MBCDIALOG`: "Goto Event:" in the Event Editor, "Paste At" for a
// paste): three edit fields for measure, beat and clock, checked on OK one after another.
// This is the dialog's logic; the window only moves texts in and out of its fields and shows
// the message of the failing field in the error box.
#include <string>
#include <string_view>

#include "song/TimeBase.h"

namespace velmora {

// Control ids of the dialog template.
inline constexpr int kPositionLabelId = 106;
inline constexpr int kPositionMeasureId = 2209;
inline constexpr int kPositionBeatId = 2210;
inline constexpr int kPositionClockId = 2211;

enum class PositionField { None, Measure, Beat, Clock };

struct PositionTexts {
    std::string Measure;
    std::string Beat;
    std::string Clock;
};

// The fields' texts for a position: measure + 1, beat + 1, clock in the beat (a negative clock
// shows as 0).
PositionTexts PositionInputTexts(ConductorSource& conductor, SongPosition position);

struct PositionCheck {
    PositionField Failed = PositionField::None;  // None: the input is valid
    std::string Message;                         // the text for the error box when a field failed
    SongPosition Result;                         // the position entered, when valid
};

// Checks measure (1-9999, message 145), beat (1 to the beats of the measure typed, message
// 146) and clock (0 to one below the clocks of that measure's beat, message 147), in that
// order. A field that is not a whole number counts as out of range.
PositionCheck CheckPositionInput(ConductorSource& conductor, const PositionTexts& input);

// The id of a field's edit control (0 for None).
int PositionFieldId(PositionField field);

}  // namespace velmora
