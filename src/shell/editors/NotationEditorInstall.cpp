/*
 * Registers the notation view with the shell. A factory builds the view for its window kind and
 * hands it a sender for audition notes, a note dialog and a source of step remote keys; a shell
 * call reports the transcribe value. The dialog's path starts with a note from the view, copies
 * its values out, and on acceptance finds the note again in the song, replaces it and tells the
 * view that the song changed.
 */
#include "shell/editors/NotationEditorInstall.h"

#include <QPointer>
#include <algorithm>

#include "commands/CommandTable.h"
#include "editors/PianoRollEdit.h"
#include "resources/CommandIds.h"
#include "resources/TextIds.h"
#include "resources/WindowKinds.h"
#include "shell/ErrorBox.h"
#include "shell/ProgramPreferences.h"
#include "shell/ShellCalls.h"
#include "shell/Windows.h"
#include "shell/editors/NotationEditorView.h"
#include "shell/editors/NotationPrint.h"
#include "shell/tracks/SmallDialogs.h"
#include "song/Measures.h"
#include "song/Undo.h"
#include "tracks/TrackEngine.h"

namespace velmora {
namespace {

// Beats per measure come from dividing clocks: 960 clocks with 240 to a beat give 4. A measure
// shorter than its beat would give 0, so it counts as 1.
MeasureMeter NoteDialogMeter(int measure) {
    const AxisMeter m = NotationEditorView::MeterOf(measure);
    return MeasureMeter{std::max(1, m.ClocksPerMeasure / m.ClocksPerBeat), m.ClocksPerBeat};
}

// EDIT_NOTE for a note of the shown track; OK writes the note anew in its new form.
void EditNoteInDialog(NotationEditorView* view, const TrackNote& note) {
    // The callback keeps the note's track, measure, time and pitch instead of the note itself, and
    // does nothing if no such note is found when it runs.
    const int track = SharedEditorPlace().Track;
    const int measure = note.Measure;
    const int time = note.Note().Time;
    const int pitch = note.Note().Pitch;
    NoteValues values;
    values.Start = {measure, time};
    values.Pitch = pitch;
    values.OnVelocity = note.Note().OnVelocity;
    values.OffVelocity = note.Note().OffVelocity;
    values.Length = std::max(1, TrackNoteLength(track, note));
    // The low four bits hold channels 0 to 15, the dialog shows 1 to 16: status 0x93 becomes 4,
    // and the callback takes the 1 off again.
    values.Channel = (note.Note().Status & 0x0F) + 1;
    QPointer<NotationEditorView> guarded(view);
    ShowNoteDialog(
        values, NoteDialogMeter, [guarded, track, measure, time, pitch](const NoteValues& v) {
            const TrackNote again = FindTrackNote(track, measure, time, pitch);
            if (!again) return;
            NoteSpec spec;
            spec.Time = v.Start.Clock;
            spec.Status = static_cast<std::uint8_t>(kNoteOn + std::clamp(v.Channel, 1, 16) - 1);
            spec.Pitch = static_cast<std::uint8_t>(std::clamp(v.Pitch, 0, 127));
            // At least 1, because MIDI reads a note-on with velocity 0 as a note-off.
            spec.OnVelocity = static_cast<std::uint8_t>(std::clamp(v.OnVelocity, 1, 127));
            spec.OffVelocity = static_cast<std::uint8_t>(std::clamp(v.OffVelocity, 0, 127));
            const NoteChange changed =
                ReplaceTrackNote(track, again, v.Start.Measure, spec, v.Length, kUndoNotationEdit);
            if (changed == NoteChange::NoMemory) ShowMessage(kTextNotEnoughMemory);
            if (changed != NoteChange::Refused && guarded) guarded->SongChanged();
        });
}

}  // namespace

void InstallNotationEditor() {
    InstallNotationPrint();
    Calls().NotationTranscribeValue = [] {
        auto* view = qobject_cast<NotationEditorView*>(KindViewOf(kNotationEditor));
        return view != nullptr ? view->Place().TranscribeValue
                               : NotationEditorPlace{}.TranscribeValue;
    };
    SetKindViewFactory(kNotationEditor, [](int kind) {
        auto* view = new NotationEditorView(kind);
        view->SetAuditionSender([](int port, std::span<const std::uint8_t> bytes) {
            ProgramTrackEngine().Send(port, bytes);
        });
        view->EditNote = [view](const TrackNote& note) { EditNoteInDialog(view, note); };
        view->RemoteKeys = ProgramStepRemoteKeys;
        return view;
    });
}

}  // namespace velmora
