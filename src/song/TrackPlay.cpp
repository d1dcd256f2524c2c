#include "song/TrackPlay.h"

#include "song/EditHold.h"
#include "song/Measures.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/TrackHold.h"

namespace velmora {

void SwitchTrackToPlay(int track) {
    if (!IsTrackList(track)) return;
    TrackRecord& t = Track(track);
    {
        TrackHold hold(track);  // the engine reads the Play bit of the tracks it plays
        t.Flags |= kTrackPlay;
    }
    MarkSongModified();
    // A track the play switch turned off while the engine ran still carries that hold; the
    // engine starts playing the track when it goes. Holds of edits in progress stay.
    const std::uint16_t mode = GetTransportState().Mode.load();
    const bool beingRecorded = (t.Flags & kTrackRecord) != 0 && mode == kModeRecording;
    if (mode != kModeStopped && !beingRecorded && TrackHoldCount(track) > EditHoldDepth(track))
        ResumeTrack(track);
}

}  // namespace velmora
