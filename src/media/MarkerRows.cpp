#include "media/MarkerRows.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "resources/StringTable.h"
#include "song/Markers.h"
#include "song/Smpte.h"

namespace velmora {
namespace {

inline constexpr int kTextMarkerName = 668;  // "Marker   "
inline constexpr int kTextMciKind = 674;     // "MCI"
inline constexpr int kTextTextKind = 675;    // "TEXT"

}  // namespace

std::string MarkerPositionText(const MarkerRecord& marker) {
    char text[24];
    std::snprintf(text, sizeof text, "%04d:%02d:%03d", marker.Measure + 1, marker.Beat + 1,
                  marker.BeatClock);
    return text;
}

std::string MarkerSmpteText(const MarkerRecord& marker) {
    const SmpteTime t = UnpackSmpte(marker.Smpte);
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", t.Hours, t.Minutes, t.Seconds,
                  t.Frames);
    return text;
}

std::string_view MarkerKindText(const MarkerRecord& marker) {
    return LoadText(marker.Kind == kMciMarker ? kTextMciKind : kTextTextKind);
}

void LockMarkers(std::span<const int> chosen, bool locked) {
    const std::uint8_t value = locked ? 1 : 0;
    if (chosen.empty()) {
        for (int i = 0; i < MarkerCount(); ++i) MarkerAt(i)->Locked = value;
    } else {
        for (int index : chosen)
            if (MarkerRecord* m = MarkerAt(index)) m->Locked = value;
    }
    MarkersChanged();
}

void DeleteMarkers(std::span<const int> chosen) {
    std::vector<int> order(chosen.begin(), chosen.end());
    std::sort(order.begin(), order.end(), std::greater<>());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    for (int index : order)
        if (MarkerAt(index) != nullptr) DeleteMarker(index);
}

SongPosition NewMarkerPosition(std::span<const int> chosen) {
    const MarkerRecord* at = nullptr;
    for (int index : chosen)
        if ((at = MarkerAt(index)) != nullptr) break;
    if (at == nullptr) at = MarkerAt(MarkerCount() - 1);
    return at == nullptr ? SongPosition{} : SongPosition{at->Measure, at->Clock};
}

int AddTextMarker(std::span<const int> chosen) {
    const SongPosition at = NewMarkerPosition(chosen);
    const std::string name =
        std::string(LoadText(kTextMarkerName)) + " " + std::to_string(MarkerCount() + 1);
    return InsertMarker(at.Measure, at.Clock, name, kTextMarker);
}

}  // namespace velmora
