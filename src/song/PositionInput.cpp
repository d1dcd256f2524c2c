/*
 * Turns a position into the three texts of the dialog and checks the typed texts back into a
 * position. The fields count measures and beats from 1, while the resulting SongPosition counts
 * measures from 0 and holds clocks from the start of the measure.
 */
#include "song/PositionInput.h"

#include <algorithm>
#include <cstdio>

#include "resources/StringTable.h"

namespace velmora {

namespace {

constexpr int kMeasureRangeText = 145;
constexpr int kBeatRangeText = 146;
constexpr int kClockRangeText = 147;

// "%s %d!" of a text and a bound.
std::string RangeMessage(int textId, int bound) {
    std::string_view text = LoadText(textId);
    char number[16];
    std::snprintf(number, sizeof number, " %d!", bound);
    return std::string(text) + number;
}

PositionCheck Failure(PositionField field, std::string message) {
    PositionCheck check;
    check.Failed = field;
    check.Message = std::move(message);
    return check;
}

}  // namespace

PositionTexts PositionInputTexts(ConductorSource& conductor, SongPosition position) {
    MbcTime t = MbcOf(conductor, position);
    return {std::to_string(t.Measure), std::to_string(t.Beat), std::to_string(t.Clock)};
}

PositionCheck CheckPositionInput(ConductorSource& conductor, const PositionTexts& input) {
    // The measure has to pass first, since its number picks the conductor measure that sets the
    // other two bounds.
    std::optional<int> measure = ParseFieldNumber(input.Measure);
    if (!measure || *measure < 1 || *measure > kMaxMeasures) {
        return Failure(PositionField::Measure, std::string(LoadText(kMeasureRangeText)));
    }
    // The beat and clock bounds come from the measure typed, so that every accepted input is
    // a position inside its measure.
    const ConductorMeasure* c = ConductorData(conductor.At(*measure - 1));
    // At least 1, because the next line divides by it.
    int perBeat = std::max<int>(1, c->ClocksPerBeat);
    // Rounded down to full beats, and never below one: 1920 clocks with 480 to the beat allow
    // beats 1 to 4.
    int beats = std::max(1, c->ClocksPerMeasure / perBeat);
    std::optional<int> beat = ParseFieldNumber(input.Beat);
    if (!beat || *beat < 1 || *beat > beats) {
        return Failure(PositionField::Beat, RangeMessage(kBeatRangeText, beats));
    }
    std::optional<int> clock = ParseFieldNumber(input.Clock);
    if (!clock || *clock < 0 || *clock > perBeat - 1) {
        return Failure(PositionField::Clock, RangeMessage(kClockRangeText, perBeat - 1));
    }
    PositionCheck check;
    // With 480 clocks to the beat, the input 3, 2, 10 becomes measure 2, clock 1 x 480 + 10 = 490.
    check.Result = {*measure - 1, (*beat - 1) * perBeat + *clock};
    return check;
}

int PositionFieldId(PositionField field) {
    switch (field) {
        case PositionField::Measure:
            return kPositionMeasureId;
        case PositionField::Beat:
            return kPositionBeatId;
        case PositionField::Clock:
            return kPositionClockId;
        case PositionField::None:
            break;
    }
    return 0;
}

}  // namespace velmora
