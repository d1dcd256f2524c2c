#pragma once
// Respelling a note with an accidental toggle of the Notation Editor: the sharp raises it a
// semitone, the flat lowers it, the natural takes back the sharp or flat it is shown with; a
// toggle that matches what the key already shows for the pitch changes nothing.
#include "editors/EditContext.h"
#include "editors/NotationEdit.h"

namespace velmora {

// The pitch the toggle gives a pitch in a key (0 none, 1-7 flats, 8-14 sharps); the pitch
// itself when nothing changes, -1 when the result would leave 0-127.
int RespelledPitch(int pitch, Accidental toggle, int key);

enum class Respelling { Changed, Unchanged, Refused };
// Gives the note and every piece that continues it the respelled pitch, as one edit that can be
// undone. Refused for a pitch that would leave 0-127 or when no undo copy could be made.
Respelling RespellTrackNote(int track, const TrackNote& note, Accidental toggle, int key);

}  // namespace velmora
