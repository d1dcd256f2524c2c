// The marker list the engine watches for MCI markers. The program hands over the array after
// every change; the engine reads it between EngineEnterMarkers and EngineLeaveMarkers, and
// SetMarkerList returns only when the engine is not reading the list it replaces, so the old
// array may be changed or freed at once.
#include "song/MarkerHandover.h"

#include <atomic>
#include <thread>

namespace velmora {
namespace {

struct MarkerList {
    std::atomic<const MarkerRecord*> markers{nullptr};
    std::atomic<int> count{0};
    std::atomic<bool> reading{false};
    std::atomic<int> changing{0};
};

MarkerList& List() {
    static MarkerList list;
    return list;
}

}  // namespace

void SetMarkerList(const MarkerRecord* markers, int count) {
    MarkerList& l = List();
    if (markers == nullptr || count < 0) count = 0;
    l.changing.fetch_add(1);
    while (l.reading.load()) std::this_thread::yield();
    l.markers.store(markers);
    l.count.store(count);
    l.changing.fetch_sub(1);
}

bool EngineEnterMarkers(const MarkerRecord*& markers, int& count) {
    MarkerList& l = List();
    l.reading.store(true);
    if (l.changing.load() > 0) {
        l.reading.store(false);
        return false;
    }
    markers = l.markers.load();
    count = l.count.load();
    return true;
}

void EngineLeaveMarkers() {
    List().reading.store(false);
}

}  // namespace velmora
