#pragma once
// The Piano Roll's edits of a track's notes: the note under the mouse, a note put in a new form
// (moved, stretched, or changed in the note dialog) and every note of one pitch dragged to
// another on the keyboard strip. Each edit can be undone and changes the track only inside its
// hold; a note being changed is never lost: its new form is written before the old one goes.
#include <cstdint>

#include "editors/NotationEdit.h"
#include "editors/PianoRollLayout.h"
#include "song/Events.h"
#include "song/Undo.h"

namespace velmora {

// The note under the mouse: a live note of the pitch in measure n whose hit span holds the
// clock, followed back to its first piece when it continues one. span gets the hit piece's span.
TrackNote PianoNoteAt(int track, int n, int clock, int pitch, int zoom, ClockSpan* span = nullptr);

// The note as a spec for inserting it again: its time, status, pitch and velocities.
NoteSpec SpecOf(const TrackNote& note);

enum class NoteChange { Done, Refused, NoMemory };
// Writes the note anew with its first piece at (n, spec.Time) and the length, then takes out
// the old note with all its pieces. A length below 1, a measure below 0 or a pitch above 127 is
// refused and leaves the note as it is; when the new form cannot be written whole, what was
// written goes again and the old note stays (NoMemory). Undone as `undoKind`.
NoteChange ReplaceTrackNote(int track, const TrackNote& note, int n, const NoteSpec& spec,
                            int length, int undoKind = kUndoPianoRollEdit);

enum class PitchDrag { Done, Nothing, NoMemory };
// Every plain note of the track with pitch `from` gets the pitch `to`; with copy, a copy of each
// is inserted at `to` and the note stays. Registered as Drag Pitch over the whole track. A copy
// that cannot be inserted stops the drag (NoMemory); the copies made until then stay, with undo.
PitchDrag DragPitch(int track, int from, int to, bool copy);

}  // namespace velmora
