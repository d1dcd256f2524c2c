/*
 * Finds channel clashes among tracks on mixer lines by scanning the track table; a free channel is
 * the first from 1 upward that passes the clash check.
 */
#include "media/MixerChannels.h"

#include "media/MixerLines.h"

namespace velmora {

int MixerChannelConflict(const TrackRecord* tracks, int track, int channel) {
    for (int t = 0; t < kTrackCount; ++t) {
        // The track itself is skipped, so keeping its present channel is no conflict.
        if (t == track || !OnMixerLine(tracks[t])) continue;
        if (tracks[t].Channel == channel) return kTextMixerChannelNotUnique;
    }
    return 0;
}

std::optional<int> FreeMixerChannel(const TrackRecord* tracks, int track) {
    for (int channel = 1; channel <= kMixerChannels; ++channel) {
        if (MixerChannelConflict(tracks, track, channel) == 0) return channel;
    }
    return std::nullopt;
}

int HighestMixerProgram() {
    return static_cast<int>(Mixer().LineCount) - 1;
}

}  // namespace velmora
