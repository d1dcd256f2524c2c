#pragma once
// The pitch style of undo: a pitch drag in place (the Piano Roll's keyboard) is undone by
// dragging back.
//
// How the Piano Roll uses it: CommitPendingChange(); give every live note of the track with
// pitch `from` the pitch `to` and Flag 1; then RegisterPitchDrag(track, from, to). A drag that
// copies (Shift) inserts the copies with Flag 1 and registers the mark style instead.
#include <cstdint>

#include "song/Undo.h"

namespace velmora {

void RegisterPitchDrag(int track, std::uint8_t from, std::uint8_t to);
void ExchangePitches(UndoEntry& entry);

}  // namespace velmora
