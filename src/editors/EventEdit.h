#pragma once
// The Event Editor's changes of a track: a row's edited fields written back to its event, and a
// new event from the palette. Each can be undone (one level, as every change of the song), runs
// under the track's hold and marks the song modified. A moved event is written at its new place
// before the old one is taken out, so that a failed move loses nothing.
#include "editors/EventFields.h"
#include "editors/EventList.h"

namespace velmora {

struct RowEditOutcome {
    bool Applied = false;  // the song changed
    bool Failed = false;   // the event was not found again, or memory ran out: nothing changed
    bool Deleted = false;  // a note's length became 0: the note is gone
    bool Moved = false;    // the event stands at (Measure, Time) now
    int Measure = 0;
    int Time = 0;
};

// Writes the edit's fields into the row's event: position from fields 0-2, channel from 3; a
// note's pitch, velocities and length (0 removes the note with all its pieces); another event's
// data bytes (a pitch bend value v as the 14-bit value (v + 128) * 64). Unchanged fields write
// nothing.
RowEditOutcome ApplyRowEdit(int track, const RowEdit& edit);

// The palette's new event of a type at (measure, clock) of the track, before the events of the
// same time: a note C3 of 240 clocks with velocities 64, or a short event with the type's first
// values, on the track's channel (channel 1 for a track that keeps its events' channels).
// False when the type is not 3-8 or memory ran out.
bool InsertEvent(int track, int type, int measure, int clock);

}  // namespace velmora
