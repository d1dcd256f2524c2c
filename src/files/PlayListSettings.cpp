/*
 * Changes the play list's wait settings, held in one program-wide object, and copies the dialog's
 * fields into them once they pass their checks.
 */
#include "files/PlayListSettings.h"

namespace velmora {

void PlayListSettings::Choose(PlayListWait event) {
    Event = event;
    if (event == PlayListWait::None) WaitBeforeFirst = false;
}

void PlayListSettings::FlipWaitBeforeFirst() {
    if (Event != PlayListWait::None) WaitBeforeFirst = !WaitBeforeFirst;
}

PlayListSettings& ThePlayListSettings() {
    static PlayListSettings settings;
    return settings;
}

FieldCheck CheckPlayListFields(const PlayListFields& fields, PlayListSettings& settings) {
    FieldCheck check;
    const auto note = CheckedPitchField(check, kPlayListNoteField, fields.Note);
    const auto seconds = CheckedField(check, kPlayListSecondsField, fields.Seconds, 0, 999);
    const auto controller =
        CheckedField(check, kPlayListControllerField, fields.Controller, 0, 127);
    // All three fields must pass before anything is stored, so a bad controller leaves the old
    // note and delay too; 5 seconds is stored as 5000.
    if (!check.Ok()) return check;
    settings.WaitNote = *note;
    settings.WaitMs = *seconds * kMsPerWaitSecond;
    settings.WaitController = *controller;
    return check;
}

}  // namespace velmora
