// The shared blocks. The track table sits in the fixed area at the start of song memory,
// so song references can point at its records like at any other song block.
#include "song/SharedBlocks.h"

#include <cstring>

#include "song/SongRef.h"

namespace velmora {

static_assert(sizeof(TrackRecord) * kTrackTableRecords <= kSongMemoryRegionFixedAreaSize);

TrackRecord* GetTrackTable() {
    return reinterpret_cast<TrackRecord*>(SongMemoryRegionFixedArea());
}

TransportState& GetTransportState() {
    static TransportState state;
    return state;
}

SetupBlock& GetSetupBlock() {
    static SetupBlock setup;
    return setup;
}

RecordDescriptor& GetRecordDescriptor() {
    static RecordDescriptor descriptor;
    return descriptor;
}

LiveValues& GetLiveValues() {
    static LiveValues live;
    return live;
}

}  // namespace velmora
