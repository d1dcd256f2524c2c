/*
 * Keeps the current song's markers in one heap array, recorded both in the song state and through
 * SetMarkerList, so the two have to change together.
 */
#include "files/SongMarkers.h"

#include <cstring>

#include "song/Heap.h"
#include "song/MarkerHandover.h"
#include "song/SongState.h"

namespace velmora {

bool InstallSongMarkers(std::span<const MarkerRecord> markers) {
    SongState& s = CurrentSongState();
    // The old list is dropped first, so the returns for an empty list and for a full heap both
    // leave the song without markers.
    s.MarkerArray = kNullRef;
    s.MarkerCount = 0;
    SetMarkerList(nullptr, 0);
    if (markers.empty()) return true;
    // Markers past the limit are cut from the end, which in a sorted list are the latest.
    std::size_t count = std::min<std::size_t>(markers.size(), kMaxMarkers);
    void* array = HeapAlloc(static_cast<std::uint16_t>(count * sizeof(MarkerRecord)));
    if (!array) return false;
    std::memcpy(array, markers.data(), count * sizeof(MarkerRecord));
    s.MarkerArray = PointerToRef(array);
    s.MarkerCount = static_cast<int>(count);
    SetMarkerList(static_cast<const MarkerRecord*>(array), s.MarkerCount);
    return true;
}

std::span<const MarkerRecord> SongMarkers() {
    const SongState& s = CurrentSongState();
    const auto* array = RefTo<const MarkerRecord>(s.MarkerArray);
    if (!array) return {};
    return {array, static_cast<std::size_t>(s.MarkerCount)};
}

}  // namespace velmora
