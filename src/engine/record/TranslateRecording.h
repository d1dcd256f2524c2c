#pragma once
// Turning a take into measures when the transport stops: the ring's messages go into every track
// with Record (through the measure builder) or RecordVolume (its volume controller), over the
// region from the take's start to the stop position (clipped to the punch points in a punch
// take), after undo has kept a copy of that region.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/record/RecordFilter.h"
#include "engine/record/RecordRegion.h"
#include "resources/TextIds.h"
#include "song/Selection.h"
#include "song/TimeBase.h"

namespace velmora {

// Texts of a take.
// Takes of more bytes than this show the wait box.
inline constexpr std::uint32_t kWaitBoxTakeBytes = 8000;

struct RecordTake {
    bool Punch = false;
    SongPosition Start;  // where the take started
    SongPosition Stop;   // where the transport stopped
    SongPosition PunchIn;
    SongPosition PunchOut;
    RecordFilter Filter;
    TransportKeys Keys = kNoTransportKeys;  // only while the song runs on its own clock
    bool MultiTrack = false;                // tracks with a channel take only what was played on it
};

struct RecordingHooks {
    std::function<bool()> keepOverflowed;     // 230; no hook keeps the take
    std::function<void(bool shown)> waitBox;  // 231 shown before, closed after a long take
    std::function<void(int text)> showError;
    // Quantizes a track's region after the take (the record filter's quantize settings at
    // 100 %); no hook, no quantizing.
    std::function<void(const Selection& region)> quantize;
};

struct RecordOutcome {
    bool Kept = false;        // the take went into the tracks
    bool Overflowed = false;  // the ring had no room for all of it
    int ErrorText = 0;        // 187, or the measure builder's text, when a track failed
    std::uint32_t Bytes = 0;  // recorded bytes read
    RecordRegion Region;
    std::vector<int> Tracks;  // the tracks written into
};

// Reads the ring and writes the take; the ring is emptied in every case.
RecordOutcome TranslateRecording(const RecordTake& take, const RecordingHooks& hooks);

}  // namespace velmora
