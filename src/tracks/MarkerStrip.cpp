#include "tracks/MarkerStrip.h"

#include <cstring>

#include "platform/ProfileFile.h"
#include "song/Conductor.h"
#include "song/Markers.h"
#include "song/Measures.h"

namespace velmora {

namespace {

void CopyText(MarkerRecord& marker, std::string_view text) {
    const std::string clean = CutUtf8(ProfileText(text), kMarkerTextLimit);
    std::memset(marker.Text, 0, sizeof marker.Text);
    std::memcpy(marker.Text, clean.data(), clean.size());
}

bool ValidMeasure(int measure) {
    return measure >= 0 && measure < kMaxMeasures;
}

}  // namespace

int MarkerInMeasure(int measure) {
    for (int i = 0; i < MarkerCount(); ++i) {
        if (MarkerAt(i)->Measure == measure) return i;
    }
    return -1;
}

int AddMarkerAt(int measure, std::string_view text) {
    if (!ValidMeasure(measure) || measure >= SongMeasureCount()) return -1;
    MarkerRecord marker{};
    marker.Measure = static_cast<std::uint16_t>(measure);
    marker.Kind = kTextMarker;
    CopyText(marker, text);
    return InsertMarker(marker);
}

bool RenameMarker(int index, std::string_view text) {
    MarkerRecord* marker = MarkerAt(index);
    if (!marker) return false;
    MarkerRecord renamed = *marker;
    CopyText(renamed, text);
    if (std::memcmp(renamed.Text, marker->Text, sizeof marker->Text) == 0) return true;
    RemoveMarker(index);
    return InsertMarker(renamed) >= 0;
}

int MoveMarkerTo(int index, int measure) {
    MarkerRecord* marker = MarkerAt(index);
    if (!marker || !ValidMeasure(measure) || measure >= SongMeasureCount()) return -1;
    MarkerRecord moved = *marker;
    if (moved.Measure == measure) return index;
    moved.Measure = static_cast<std::uint16_t>(measure);
    const ConductorMeasure* c = ConductorData(ConductorMeasureAt(measure));
    if (c && moved.Clock >= c->ClocksPerMeasure) moved.Clock = 0;
    RemoveMarker(index);
    return InsertMarker(moved);
}

bool DeleteMarker(int index) {
    if (!MarkerAt(index)) return false;
    RemoveMarker(index);
    return true;
}

int MarkerJumpMeasure(int firstShown, bool backward, int songEnd, bool endReachable) {
    if (backward) {
        int target = 0;
        for (int i = 0; i < MarkerCount(); ++i) {
            const int m = MarkerAt(i)->Measure;
            if (m < firstShown) target = m;
        }
        return target;
    }
    for (int i = 0; i < MarkerCount(); ++i) {
        const int m = MarkerAt(i)->Measure;
        if (m > firstShown) return m;
    }
    return endReachable ? songEnd : firstShown;
}

}  // namespace velmora
