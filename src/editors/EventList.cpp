/*
 * Lists one track's events as rows by walking its measures, and turns rows into text or a
 * selection. Counting, searching and fetching all run through WalkListed with different visitors,
 * so they agree on each event's index. IsListed is the one test behind both the walk and the
 * selections. Every walk starts at measure 0, so fetching rows costs more the further into the
 * track they lie.
 */
#include "editors/EventList.h"

#include <algorithm>

#include "editors/NotationEdit.h"
#include "song/Conductor.h"
#include "song/Measures.h"
#include "song/Pitch.h"
#include "song/TimeBase.h"

namespace velmora {
namespace {

// Calls visit(measure, block, event, meter block) for every listed event of the track from
// measure 0 on, until it returns false.
template <class Visit>
void WalkListed(int track, const EventFilter& filter, Visit visit) {
    if (!IsTrackList(track)) return;
    const int count = ListMeasureCount(track);
    MeasureBlock* block = MeasureAt(track, 0);
    const MeasureBlock* meter = ConductorMeasureAt(0);
    for (int n = 0; n < count && block != nullptr; ++n, block = NextMeasure(block)) {
        // The conductor's measures are stepped alongside to supply the meter. Where the track runs
        // on past the song, the last meter reached stays in force.
        if (n > 0) {
            const MeasureBlock* next = NextMeasure(meter);
            if (next != nullptr && n < SongMeasureCount()) meter = next;
        }
        std::uint8_t* data = block->Data();
        const std::uint32_t bytes = EventBytes(block);
        for (std::uint32_t offset = 0; offset < bytes; offset += EventSize(data + offset)) {
            std::uint8_t* e = data + offset;
            // False from the visitor leaves both loops, not just this measure.
            if (IsListed(filter, e) && !visit(n, block, e, meter)) return;
        }
    }
}

EventRow RowOf(int track, int n, MeasureBlock* block, std::uint8_t* e, const MeasureBlock* meter,
               int index) {
    EventRow row;
    row.Measure = n;
    row.Time = EventTime(e);
    row.Status = e[2];
    row.Type = EventTypeOf(e[2]);
    row.Data1 = e[3];
    row.Data2 = e[4];
    row.Index = index;
    const ConductorMeasure* c = ConductorData(meter);
    // Both are at least 1, and a measure is at least a beat, because RowTexts divides by them
    // without a check of its own.
    row.ClocksPerBeat = std::max<int>(1, c->ClocksPerBeat);
    row.ClocksPerMeasure = std::max<int>(row.ClocksPerBeat, c->ClocksPerMeasure);
    if (row.Type == kEventTypeNote) {
        row.OffVelocity = e[5];
        row.Length = TrackNoteLength(track, TrackNote{n, block, e});
    }
    return row;
}

}  // namespace

// The status kind of each type, 3-8.
constexpr std::uint8_t kTypeStatus[kEventTypeCount] = {
    kNoteOn, kProgramChange, kPitchBend, kControlChange, kChannelPressure, kKeyPressure};

// The position in the table gives the type: 0xB2 is of kind 0xB0, found at index 3, so its type is
// 6. A note-off (0x80) matches no entry.
int EventTypeOf(std::uint8_t status) {
    for (int i = 0; i < kEventTypeCount; ++i) {
        if (StatusKind(status) == kTypeStatus[i] && status <= 0xEF) return kFirstEventType + i;
    }
    return 0;
}

std::uint8_t StatusOfType(int type) {
    const int i = type - kFirstEventType;
    return i >= 0 && i < kEventTypeCount ? kTypeStatus[i] : 0;
}

bool EventFilter::Shows(int type) const {
    const int i = type - kFirstEventType;
    return i >= 0 && i < kEventTypeCount && Shown[static_cast<std::size_t>(i)];
}

void PressFilterBox(EventFilter& filter, int type, bool only) {
    const int i = type - kFirstEventType;
    // Returning before the boxes are cleared keeps an unknown type from emptying the filter.
    if (i < 0 || i >= kEventTypeCount) return;
    if (only) filter.Shown.fill(false);
    filter.Shown[static_cast<std::size_t>(i)] = only || !filter.Shown[static_cast<std::size_t>(i)];
}

bool IsListed(const EventFilter& filter, const std::uint8_t* event) {
    const int type = EventTypeOf(event[2]);
    if (type == 0 || !filter.Shows(type) || !IsLive(event)) return false;
    // Byte 6 is looked at for notes only.
    return type != kEventTypeNote || (event[6] & kContinuedFromPrevious) == 0;
}

int CountListed(int track, const EventFilter& filter) {
    int count = 0;
    WalkListed(track, filter, [&](int, MeasureBlock*, std::uint8_t*, const MeasureBlock*) {
        ++count;
        return true;
    });
    return count;
}

int ListedIndexAt(int track, const EventFilter& filter, int measure, int clock) {
    int index = 0;
    WalkListed(track, filter, [&](int n, MeasureBlock*, std::uint8_t* e, const MeasureBlock*) {
        // Stopping at the first event not before the position leaves index as the number of
        // earlier ones. With events at clocks 0, 240, 240 and 480 of measure 0, clock 240 gives 1.
        // This relies on the events lying in time order.
        if (n > measure || (n == measure && EventTime(e) >= clock)) return false;
        ++index;
        return true;
    });
    return index;
}

std::vector<EventRow> ListRows(int track, const EventFilter& filter, int first, int count) {
    std::vector<EventRow> rows;
    // The visitor adds a row before it tests the count, so without this a count of 0 from the
    // first event would still give one row.
    if (count == 0) return rows;
    first = std::max(0, first);
    int index = 0;
    WalkListed(track, filter,
               [&](int n, MeasureBlock* block, std::uint8_t* e, const MeasureBlock* meter) {
                   if (index >= first) rows.push_back(RowOf(track, n, block, e, meter, index));
                   ++index;
                   return count < 0 || static_cast<int>(rows.size()) < count;
               });
    return rows;
}

EventRowTexts RowTexts(const EventRow& row) {
    EventRowTexts t;
    t.Position =
        FormatMbc(row.Measure + 1, row.Time / row.ClocksPerBeat + 1, row.Time % row.ClocksPerBeat);
    t.Channel = std::to_string((row.Status & 0x0F) + 1);
    switch (row.Type) {
        case kEventTypeNote: {
            // Counted in 32 bits: a length of thousands of measures is no 16-bit number.
            const std::int32_t length = row.Length;
            // At 960 and 240 clocks, length 2160 is 2 measures with 240 left over, shown as 1 beat
            // and 0 clocks.
            const std::int32_t rest = length % row.ClocksPerMeasure;
            t.Data = {FormatPitch(row.Data1), std::to_string(row.Data2),
                      std::to_string(row.OffVelocity),
                      FormatMbc(length / row.ClocksPerMeasure, rest / row.ClocksPerBeat,
                                rest % row.ClocksPerBeat)};
            break;
        }
        case kEventTypeProgram:
            t.Data = {std::to_string(row.Data1 + 1)};
            break;
        case kEventTypePitchBend:
            // Each number shown stands for 64 raw values; data bytes 0 and 96 make 12288, which
            // shows as 64.
            t.Data = {std::to_string((row.Data2 * 128 + row.Data1) / 64 - 128)};
            break;
        case kEventTypeController:
            t.Data = {"#" + std::to_string(row.Data1), std::to_string(row.Data2)};
            break;
        case kEventTypeChannelPressure:
            t.Data = {std::to_string(row.Data1)};
            break;
        case kEventTypeKeyPressure:
            t.Data = {FormatPitch(row.Data1), std::to_string(row.Data2)};
            break;
        default:
            break;
    }
    return t;
}

// The words stand in the order of the type numbers, as kTypeStatus does, so a new or moved type
// has to be changed in both tables.
const char* TypeWord(int type) {
    static constexpr const char* kWords[kEventTypeCount] = {
        "note", "program", "pitch-bend", "controller", "channel-pressure", "key-pressure"};
    const int i = type - kFirstEventType;
    return i >= 0 && i < kEventTypeCount ? kWords[i] : "";
}

std::string RowLine(const EventRow& row) {
    const EventRowTexts t = RowTexts(row);
    std::string line = t.Position + " " + TypeWord(row.Type) + " " + t.Channel;
    for (const std::string& part : t.Data) line += " " + part;
    return line;
}

void SelectRows(int track, const EventFilter& filter, const EventRow& first, const EventRow& last) {
    const bool inOrder =
        first.Measure < last.Measure || (first.Measure == last.Measure && first.Time <= last.Time);
    const EventRow& a = inOrder ? first : last;
    const EventRow& b = inOrder ? last : first;
    // The filter is captured by value, so a later change of the caller's filter does not alter
    // what this selection takes.
    SelectRegion(
        MakeSelection(track, a.Measure, a.Time, track, b.Measure, b.Time), kOwnerEventEditor,
        kSelectAllEvents,
        [filter](const Selection&, int, const std::uint8_t* e) { return IsListed(filter, e); });
}

bool SelectAllEvents(int track, const EventFilter& filter) {
    if (SongMeasureCount() <= 0 || !IsTrackList(track)) return false;
    // A track with no measures of its own still ends at measure 0.
    const int last = std::max(0, std::max(ListMeasureCount(track), 1) - 1);
    const MeasureBlock* c = ConductorMeasureAt(last);
    const int clocks = std::max<int>(1, ConductorData(c)->ClocksPerMeasure);
    // The end is the last clock itself: a measure of 960 clocks ends at 959.
    SelectRegion(
        MakeSelection(track, 0, 0, track, last, clocks - 1), kOwnerEventEditor, kSelectAllEvents,
        [filter](const Selection&, int, const std::uint8_t* e) { return IsListed(filter, e); });
    return true;
}

}  // namespace velmora
