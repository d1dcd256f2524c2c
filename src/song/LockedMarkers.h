#pragma once
// Markers locked to their time code, and the question asked before music moves under them.
//
// How a command uses it: an operation that moves music in time (a cut or paste of whole
// measures, inserting or deleting measures, the time and conductor changes) calls
// AskLockedMarkers at the first position it moves; false means the user cancelled it. After
// its change it calls RetimeMarkers, which gives locked markers back their time when the user
// chose "Stay with time" and refreshes every other marker's time code.
namespace velmora {

// True when a locked marker lies at or after (measure, clock).
bool LockedMarkersFrom(int measure, int clock);

// The LOCKWARN question, unless there is nothing locked ahead or an "Always" answer stands.
// Raises the song's marker re-timing (and the stay-with-time flag when chosen); false for
// Cancel.
bool AskLockedMarkers(int measure, int clock);

// Whether locked markers are to keep their time in the operation under way.
bool LockedMarkersStay();

// When a re-timing is due: locked markers take the position of their time code while the
// stay-with-time flag is raised, every other marker takes the time code of its position; the
// list is sorted again and the flags lowered.
void RetimeMarkers();

// Forgets the "Always" answer (a new run of the program; tests).
void ResetLockedMarkerAnswers();

}  // namespace velmora
