#pragma once
// The Notation Editor's edits of the song's own events: a note entered with the pencil, a note
// found under the mouse and erased with all its pieces. Each edit can be undone (one level, as
// every change of the song) and changes the track only inside its hold.
#include <cstdint>
#include <vector>

#include "song/Events.h"
#include "song/MeasureBlock.h"
#include "song/Undo.h"

namespace velmora {

// A note of a track: the measure, block and event of its first piece.
struct TrackNote {
    int Measure = -1;
    MeasureBlock* Block = nullptr;
    std::uint8_t* Event = nullptr;
    explicit operator bool() const { return Event != nullptr; }
    const NoteEvent& Note() const { return *reinterpret_cast<const NoteEvent*>(Event); }
};

// The first live note of measure n with the pitch whose time lies within 1 clock of time; when
// it continues a tied note, the first piece of that note, found measure by measure backwards.
TrackNote FindTrackNote(int track, int n, int time, int pitch);
// The note's pieces: its first, then each that continues it in the following measures.
std::vector<std::uint8_t*> TrackNotePieces(int track, const TrackNote& note);
// The note's whole length: the sum of its pieces' durations.
int TrackNoteLength(int track, const TrackNote& note);

// Enters a note at (n, time), carried into later measures by its time; a pitch outside 0-127 or
// a length below 1 is refused. Sets the track's Play bit. False when refused or memory ran out.
// Undone as the editor's own kind of change.
bool EnterTrackNote(int track, int n, const NoteSpec& note, int length,
                    int undoKind = kUndoNotationEdit);
// Erases a note and its continuation pieces, as one edit that can be undone.
bool EraseTrackNote(int track, const TrackNote& note, int undoKind = kUndoNotationEdit);
// The same for a caller that took the undo copy itself.
bool EraseNotePieces(int track, const TrackNote& note);

}  // namespace velmora
