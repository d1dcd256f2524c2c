#pragma once
// The Track Editor's rows as text for scripts (`velmora-cli tracks`): a header line, then one
// tab-separated line per track that has measures or a name.
#include <cstdio>

#include "setup/DeviceFolder.h"

namespace velmora {

// "track name play record solo loop channel port program program_name measures notes";
// track from 1; play, solo, loop on|off; record on|volume|off; channel "-" or 1-16; port A, B or
// M (a mixer line); program "-" or 1-128; notes counts each note once, however many measures it
// spans.
void PrintTrackList(std::FILE* out, const DeviceFolder& devices);

// The notes that start in the track (removed events left out).
int TrackNoteCount(int track);

}  // namespace velmora
