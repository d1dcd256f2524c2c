/*
 * Carries the setup values into the dialog's fields and back, and steps the two scroll bars. The
 * check stops at the first bad field and names it, so the user is told of one error at a time.
 */
#include "editors/NotationSetup.h"

#include <algorithm>
#include <cstdlib>

#include "notation/Score.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/Pitch.h"

namespace velmora {
NotationSetupFields NotationSetupFieldsOf(const NotationSetupValues& values) {
    NotationSetupFields f;
    // Clamped to the range the check accepts, so an untouched field passes on OK.
    f.SplitPoint = FormatPitch(std::clamp(values.SplitPoint, 1, 127));
    f.OctaveView = std::to_string(values.OctaveView);
    f.TranscribeValue = values.TranscribeValue;
    f.ShowInitialSignatures = values.ShowInitialSignatures;
    return f;
}

FieldCheck CheckNotationSetup(const NotationSetupFields& fields, NotationSetupValues& out) {
    FieldCheck check;
    const std::optional<int> split = ParsePitch(fields.SplitPoint);
    if (!split || *split < 1 || *split > 127) {
        check.FailedId = kSetupSplitField;
        check.Message = std::string(LoadText(kTextPitchOutOfRange));
        return check;
    }
    const std::optional<int> octave = CheckedLabelledField(
        check, kSetupOctaveField, fields.OctaveView, -2, 2, LoadText(kTextOctaveView));
    if (!octave) return check;
    // The output is written only after both text fields have passed, so a failed check leaves the
    // caller's values as they were.
    out.SplitPoint = *split;
    out.OctaveView = *octave;
    if (ValidTranscribeValue(fields.TranscribeValue)) out.TranscribeValue = fields.TranscribeValue;
    out.ShowInitialSignatures = fields.ShowInitialSignatures;
    return check;
}

int ScrollSplitPoint(int value, int delta) {
    const int to = value + delta;
    // A page step that would leave the range is dropped whole: from 10, a step of -10 stays at 10.
    // A line step is clamped instead.
    if (std::abs(delta) > 1) return to >= 1 && to <= 127 ? to : value;
    return std::clamp(to, 1, 127);
}

int ScrollOctaveView(int value, int delta) {
    return std::clamp(value + delta, -2, 2);
}

}  // namespace velmora
