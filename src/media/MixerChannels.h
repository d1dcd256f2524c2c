#pragma once
// The checks of the mixer channel dialog (MIXERCHAN) and of the Track Editor for tracks on a
// mixer line, as plain functions: a mixer-line track's channel (1-16) must be its own among the
// mixer-line tracks, its program is an index into the line table, and its controller is volume.
#include <optional>

#include "resources/TextIds.h"
#include "song/TrackRecord.h"

namespace velmora {

inline constexpr int kMixerChannels = 16;

inline bool OnMixerLine(const TrackRecord& track) {
    return (track.Port & kPortMixerLine) != 0;
}

// 0 when `channel` is free for mixer-line track `track` of the 64 tracks, else text 177.
int MixerChannelConflict(const TrackRecord* tracks, int track, int channel);
// The lowest channel no other mixer-line track uses (the dialog's mixer button); nothing when all
// are in use (text 178).
std::optional<int> FreeMixerChannel(const TrackRecord* tracks, int track);
// The highest program (line table index) a mixer-line track may have; -1 without lines.
int HighestMixerProgram();

}  // namespace velmora
