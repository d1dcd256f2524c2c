/*
 * Holds the one settings object the editors share and converts its column forms and ruler to and
 * from their stored values.
 */
#include "tracks/TrackEditorSettings.h"

namespace velmora {

TrackEditorSettings& CurrentTrackEditorSettings() {
    static TrackEditorSettings settings;
    return settings;
}

bool RulerNumbers(const MeasureRuler& ruler, int measure) {
    // A step of 0 or less would break the remainder below, so 4 takes its place.
    const int step = ruler.Step > 0 ? ruler.Step : 4;
    const int number = measure + 1;
    if (number == 1) return true;
    // With step 4, FromOne numbers 1, 5, 9; otherwise 1, 4, 8, with 1 coming from the test above.
    return ruler.FromOne ? (number - 1) % step == 0 : number % step == 0;
}

TrackEditorBlock FormsToBlock(const TrackEditorForms& f) {
    return {static_cast<std::uint16_t>(f.WideTrackArea), static_cast<std::uint16_t>(f.WideNames),
            static_cast<std::uint16_t>(f.ProgramNames),
            static_cast<std::uint16_t>(f.ControllerNames),
            static_cast<std::uint16_t>(f.ValueSlider)};
}

TrackEditorForms FormsFromBlock(const TrackEditorBlock& b) {
    // The order must match FormsToBlock, as the values carry no names.
    return {b[0] != 0, b[1] != 0, b[2] != 0, b[3] != 0, b[4] != 0};
}

MeasureRuler RulerFromBytes(std::uint8_t step, std::uint8_t style) {
    MeasureRuler ruler;
    ruler.Step = step >= 3 && step <= 10 ? step : 4;
    ruler.FromOne = style == 0;
    return ruler;
}

}  // namespace velmora
