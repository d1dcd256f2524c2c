/*
 * Turns markers into cell texts and carries the window's edits back to the marker list, which it
 * reaches by index through MarkerAt; a null from there means that the edit is dropped or refused.
 * Typed positions and time codes take the same path: parse, check the limits, convert through the
 * conductor track, then MoveMarker. Edits that write a record directly call MarkersChanged
 * themselves afterwards, while moves, insertions and deletions are left to MoveMarker,
 * InsertMarker and DeleteMarker.
 */
#include "media/MarkerRows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/Conductor.h"
#include "song/Markers.h"
#include "song/Selection.h"
#include "song/Smpte.h"

namespace velmora {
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
    // Deleting from the highest index down keeps the lower ones valid, and a repeated index would
    // otherwise delete the marker that moved into its place: 2, 5, 2 becomes 5, 2.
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

MarkerCellEdit ApplyMarkerPosition(int index, std::string_view text) {
    const std::optional<MbcTime> mbc = ParseMbc(text);
    if (!mbc || MarkerAt(index) == nullptr) return MarkerCellEdit::Unreadable;
    // The typed measure counts from 1, so kMaxMeasures itself is still allowed; ApplyMarkerSmpte
    // tests a measure counted from 0 and refuses that value with >=.
    if (mbc->Measure > kMaxMeasures) return MarkerCellEdit::BeyondMaximum;
    SongConductor conductor(ConductorTrack());
    const std::optional<SongPosition> at = PositionOfMbc(conductor, *mbc);
    if (!at) return MarkerCellEdit::Unreadable;
    return MoveMarker(index, at->Measure, at->Clock) ? MarkerCellEdit::Moved
                                                     : MarkerCellEdit::Unreadable;
}

std::optional<std::uint32_t> TypedMarkerSmpte(std::string_view text, const SetupBlock& setup) {
    // The labels drop-frame skips are read as typed and then moved on to the first label there
    // is.
    SetupBlock plain = setup;
    if (IsDropFrame(setup)) plain.SmpteFormat = kSmpte30;
    const std::optional<std::uint32_t> typed = ParseSmpte(text, plain);
    if (!typed || !IsDropFrame(setup)) return typed;
    SmpteTime t = UnpackSmpte(*typed);
    // Minute 1 turns 00:01:00:00 into 00:01:00:02, while 00:10:00:01 stays, since 10 % 10 is 0.
    if (t.Seconds == 0 && t.Frames < 2 && t.Minutes % 10 != 0) t.Frames = 2;
    return PackSmpte(t);
}

MarkerCellEdit ApplyMarkerSmpte(int index, std::string_view text) {
    const SetupBlock& setup = GetSetupBlock();
    const std::optional<std::uint32_t> smpte = TypedMarkerSmpte(text, setup);
    if (!smpte || MarkerAt(index) == nullptr) return MarkerCellEdit::Unreadable;
    // The two times are compared as frame counts in the song's format, not as packed values.
    if (FrameCount(*smpte, setup) < FrameCount(setup.SmpteStart, setup))
        return MarkerCellEdit::BeforeStart;
    SongConductor conductor(ConductorTrack());
    const SongPosition at = PositionAtSmpte(conductor, *smpte, setup);
    if (at.Measure >= kMaxMeasures) return MarkerCellEdit::BeyondMaximum;
    if (!MoveMarker(index, at.Measure, at.Clock)) return MarkerCellEdit::Unreadable;
    return MarkerCellEdit::Moved;
}

void FlipMarkerLock(int index) {
    if (MarkerRecord* m = MarkerAt(index)) {
        m->Locked = m->Locked ? 0 : 1;
        MarkersChanged();
    }
}

void SetMarkerText(int index, std::string_view text) {
    MarkerRecord* m = MarkerAt(index);
    if (m == nullptr) return;
    const std::size_t length = std::min(text.size(), sizeof m->Text - 1);
    // The new text must not point into this marker's own field, which is cleared before the copy.
    std::memset(m->Text, 0, sizeof m->Text);
    std::memcpy(m->Text, text.data(), length);
    // Sorting can give the marker another index, so the caller's index may name a different one
    // afterwards.
    SortMarkers();
    MarkersChanged();
}

void FlipMarkerKind(int index) {
    if (MarkerRecord* m = MarkerAt(index)) {
        m->Kind = m->Kind == kMciMarker ? kTextMarker : kMciMarker;
        MarkersChanged();
    }
}

bool SelectMarkerRange(int first, int last) {
    const MarkerRecord* a = MarkerAt(first);
    const MarkerRecord* b = MarkerAt(last);
    if (a == nullptr || b == nullptr || first >= last) return false;
    SongConductor conductor(ConductorTrack());
    const std::int64_t end = AbsoluteClock(conductor, SongPosition{b->Measure, b->Clock});
    // The step back is taken on absolute clocks so that it can cross into the measure before; 0 is
    // the floor for a last marker at the song's start.
    const SongPosition until = PositionAtClock(conductor, std::max<std::int64_t>(0, end - 1));
    SelectRegion(MakeSelection(0, a->Measure, a->Clock, 0, until.Measure, until.Clock),
                 kGraphWindow);
    // Set after SelectRegion, since it marks the selection that is current by then.
    CurrentSelection().FromMarkers = true;
    return true;
}

int AddTextMarker(std::span<const int> chosen) {
    const SongPosition at = NewMarkerPosition(chosen);
    // The number is the count plus one, so with three markers it is 4; after a deletion it can
    // repeat a name still in the list.
    const std::string name =
        std::string(LoadText(kTextMarkerName)) + " " + std::to_string(MarkerCount() + 1);
    return InsertMarker(at.Measure, at.Clock, name, kTextMarker);
}

}  // namespace velmora
