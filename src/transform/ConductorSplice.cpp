#include "transform/ConductorSplice.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>

#include "resources/TextIds.h"
#include "song/Conductor.h"
#include "song/Heap.h"
#include "song/MarkerHandover.h"
#include "song/Markers.h"
#include "song/MeasureBuilder.h"
#include "song/Measures.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/TimeBase.h"
#include "song/TrackHold.h"
#include "transform/Rebar.h"

namespace velmora {

namespace {

// The conductor as it reads once the new blocks are linked: the old blocks up to `before`, then
// the new chain, whose last block leads on to the old blocks after the range.
class SplicedConductor final : public ConductorSource {
public:
    SplicedConductor(MeasureBlock* before, MeasureBlock* head, int count)
        : before_(before), head_(head), count_(count) {}
    MeasureBlock* Template() override { return &ConductorTrack().Template; }
    MeasureBlock* Next(const MeasureBlock* b) override {
        return b == before_ ? head_ : NextMeasure(b);
    }
    int Count() override { return count_; }

private:
    MeasureBlock* before_;
    MeasureBlock* head_;
    int count_;
};

void FreeList(MeasureBlock* b) {
    while (b != nullptr) {
        MeasureBlock* next = NextMeasure(b);
        HeapFree(b);
        b = next;
    }
}

SpliceResult ResultOfBuild(MeasureBuildStatus s) {
    switch (s) {
        case MeasureBuildStatus::Ok:
            return SpliceResult::Done;
        case MeasureBuildStatus::MeasureTooLarge:
            return SpliceResult::MeasureTooFull;
        case MeasureBuildStatus::TooManyMeasures:
            return SpliceResult::TooManyMeasures;
        default:
            return SpliceResult::NoMemory;
    }
}

// Empty measures at the end of a list being built until it has `count`.
bool AppendEmptyMeasures(TrackRecord& record, int count) {
    MeasureBlock* last = nullptr;
    for (MeasureBlock* b = RefTo<MeasureBlock>(record.FirstMeasure); b; b = NextMeasure(b))
        last = b;
    while (record.MeasureCount < count) {
        MeasureBlock* e = AllocateMeasureBlock(kEmptyMeasureLength);
        if (e == nullptr) return false;
        e->Next = kNullRef;
        e->Data()[0] = e->Data()[1] = 0xFF;
        if (last == nullptr)
            record.FirstMeasure = PointerToRef(e);
        else
            last->Next = PointerToRef(e);
        last = e;
        ++record.MeasureCount;
    }
    return true;
}

// Where clocks of the old song lie in the new one.
struct ClockMap {
    std::int64_t rangeEnd = 0;  // first clock after the old range
    std::int64_t filling = 0;
    std::int64_t operator()(std::int64_t clock) const {
        return clock >= rangeEnd ? clock + filling : clock;
    }
};

// One event of a track as it plays: its absolute clock, and for a note its whole length.
struct TimedEvent {
    std::int64_t clock;
    const std::uint8_t* bytes;
    std::int64_t length;  // notes only
};

// The live events of track t in order, each note once with the lengths of its tied pieces added
// (a piece continued from the measure before goes to the oldest note of its status and pitch
// that continued into this measure).
std::vector<TimedEvent> TimedEventsOf(int t, ConductorSource& conductor) {
    std::vector<TimedEvent> events;
    std::map<std::pair<int, int>, std::deque<std::size_t>> continuing, into;
    ConductorCursor cursor(conductor);
    int n = 0;
    for (MeasureBlock* b = NextMeasure(ListHead(t)); b != nullptr && n < Track(t).MeasureCount;
         b = NextMeasure(b), ++n, cursor.Advance()) {
        const std::uint32_t bytes = EventBytes(b);
        for (const std::uint8_t* e = b->Data(); e < b->Data() + bytes; e += EventSize(e)) {
            if (!IsLive(e)) continue;
            const std::int64_t clock = cursor.StartClock() + EventTime(e);
            if (!IsNoteStatus(e[2])) {
                events.push_back({clock, e, 0});
                continue;
            }
            const auto key = std::make_pair(int{e[2]}, int{e[3]});
            const int duration = e[8] | (e[9] << 8);
            std::deque<std::size_t>& open = continuing[key];
            std::size_t note;
            if ((e[6] & kContinuedFromPrevious) && !open.empty()) {
                note = open.front();
                open.pop_front();
                events[note].length += duration;
            } else {
                note = events.size();
                events.push_back({clock, e, duration});
            }
            if (e[6] & kContinuesToNext) into[key].push_back(note);
        }
        continuing.swap(into);
        into.clear();
    }
    return events;
}

// Track t laid into a new list over the new conductor, each event at its mapped clock.
SpliceResult RelayTrack(int t, ConductorSource& old, ConductorSource& fresh, const ClockMap& map,
                        TrackRecord& out) {
    const std::vector<TimedEvent> events = TimedEventsOf(t, old);
    out = Track(t);
    out.FirstMeasure = kNullRef;
    out.MeasureCount = 0;
    MeasureTarget target;
    target.Track = &out;
    target.Conductor = &fresh;
    target.EnsureSongMeasure = [](int n) { return n < kMaxMeasures; };
    MeasureBuildStatus status = MeasureBuildStatus::Ok;
    int dropped = 0;
    {
        MeasureBuilder builder(target);
        status = builder.Status();
        for (const TimedEvent& te : events) {
            if (status != MeasureBuildStatus::Ok) break;
            const std::uint8_t* e = te.bytes;
            if (IsNoteStatus(e[2]))
                status = builder.FeedNote(map(te.clock), e[2] & 0x0F, e[3], e[4], e[5], te.length);
            else
                status = builder.FeedMessage(map(te.clock), e[2], e[3], e[4]);
        }
        if (status == MeasureBuildStatus::Ok) status = builder.Finish();
        dropped = builder.DroppedNotes();
    }
    SpliceResult result = ResultOfBuild(status);
    if (result == SpliceResult::Done && dropped > 0) result = SpliceResult::TooManyNotes;
    if (result == SpliceResult::Done) {
        // The track reaches as far as before: to the measure its last clock now lies in.
        const std::int64_t end = map(AbsoluteClock(old, {Track(t).MeasureCount, 0}) - 1);
        if (!AppendEmptyMeasures(out, PositionAtClock(fresh, end).Measure + 1))
            result = SpliceResult::NoMemory;
    }
    if (result != SpliceResult::Done) FreeList(RefTo<MeasureBlock>(out.FirstMeasure));
    return result;
}

}  // namespace

int SpliceResultText(SpliceResult result) {
    switch (result) {
        case SpliceResult::Done:
            return 0;
        case SpliceResult::NoMemory:
            return kTextNotEnoughMemory;
        case SpliceResult::TooManyMeasures:
            return kTextBeyondMaxMeasures;
        case SpliceResult::MeasureTooFull:
            return kTextMeasureDataTooLong;
        case SpliceResult::TooManyNotes:
            return kTextTooManyNotes;
    }
    return kTextNotEnoughMemory;
}

ConductorSplice::ConductorSplice(int first, int last)
    : first_(first), rangeCount_(last - first + 1), oldRangeCount_(last - first + 1) {
    SongConductor conductor(ConductorTrack());
    MeasureBlock* b = conductor.At(first);
    for (int n = first; n <= last && b != nullptr; ++n, b = conductor.Next(b)) {
        drafts_.push_back(DraftOf(b));
        oldClocks_ += std::max<int>(1, ConductorData(b)->ClocksPerMeasure);
    }
    if (b != nullptr) {
        drafts_.push_back(DraftOf(b));
        following_ = true;
    }
}

void ConductorSplice::Rebar(int top, int bottom, int beatClocks) {
    std::vector<MeasureDraft> range(drafts_.begin(), drafts_.begin() + rangeCount_);
    RebarredMeasures rebarred = RebarDrafts(range, top, bottom, beatClocks);
    if (following_) rebarred.Measures.push_back(drafts_.back());
    drafts_ = std::move(rebarred.Measures);
    rangeCount_ = static_cast<int>(drafts_.size()) - (following_ ? 1 : 0);
    filling_ = rebarred.Filling();
    rebarred_ = true;
}

SpliceResult ConductorSplice::Commit() {
    ConductorRecord& c = ConductorTrack();
    const int count = c.MeasureCount - oldRangeCount_ + rangeCount_;
    if (count > kMaxMeasures) return SpliceResult::TooManyMeasures;
    MeasureBlock* before = MeasureAt(kConductorList, first_ - 1);
    if (before == nullptr) return SpliceResult::NoMemory;
    const int replaced = oldRangeCount_ + (following_ ? 1 : 0);
    MeasureBlock* oldFirst = NextMeasure(before);
    MeasureBlock* after = oldFirst;
    for (int i = 0; i < replaced && after != nullptr; ++i) after = NextMeasure(after);

    // The new blocks, chained and leading on to the old ones after the range.
    std::vector<MeasureBlock*> blocks;
    for (const MeasureDraft& d : drafts_) {
        MeasureBlock* b = BlockOfDraft(d);
        if (b == nullptr) {
            for (MeasureBlock* made : blocks) HeapFree(made);
            return SpliceResult::NoMemory;
        }
        if (!blocks.empty()) blocks.back()->Next = PointerToRef(b);
        blocks.push_back(b);
    }
    blocks.back()->Next = after ? PointerToRef(after) : kNullRef;
    auto discard = [&] {
        blocks.back()->Next = kNullRef;
        FreeList(blocks.front());
    };

    // After a new meter every track and marker is laid into the new measures first, aside.
    struct Relaid {
        int track;
        TrackRecord record;
    };
    std::vector<Relaid> relaid;
    std::vector<SongPosition> markerPlaces;
    if (rebarred_) {
        SongConductor old(c);
        SplicedConductor fresh(before, blocks.front(), count);
        ClockMap map{AbsoluteClock(old, {first_, 0}) + oldClocks_, filling_};
        for (int t = 0; t < kTrackCount; ++t) {
            if (Track(t).MeasureCount <= first_) continue;
            Relaid r{t, {}};
            const SpliceResult result = RelayTrack(t, old, fresh, map, r.record);
            if (result != SpliceResult::Done) {
                for (Relaid& done : relaid) FreeList(RefTo<MeasureBlock>(done.record.FirstMeasure));
                discard();
                return result;
            }
            relaid.push_back(r);
        }
        for (int i = 0; i < MarkerCount(); ++i) {
            const MarkerRecord* m = MarkerAt(i);
            markerPlaces.push_back(
                PositionAtClock(fresh, map(AbsoluteClock(old, {m->Measure, m->Clock}))));
        }
    }

    // One step for the engine: every list it reads is held while the new ones go in.
    std::vector<MeasureBlock*> oldLists;
    {
        std::deque<TrackHold> holds;
        holds.emplace_back(kConductorList);
        for (const Relaid& r : relaid) holds.emplace_back(r.track);
        before->Next = PointerToRef(blocks.front());
        c.MeasureCount = static_cast<std::uint16_t>(count);
        GetTransportState().SongMeasureCount.store(static_cast<std::uint16_t>(count));
        for (const Relaid& r : relaid) {
            TrackRecord& track = Track(r.track);
            oldLists.push_back(RefTo<MeasureBlock>(track.FirstMeasure));
            track.FirstMeasure = r.record.FirstMeasure;
            track.MeasureCount = r.record.MeasureCount;
        }
        // The replaced conductor blocks, cut off from what followed them.
        MeasureBlock* last = oldFirst;
        for (int i = 1; i < replaced && last != nullptr; ++i) last = NextMeasure(last);
        if (last != nullptr) last->Next = kNullRef;
        oldLists.push_back(oldFirst);
        for (MeasureBlock* list : oldLists) FreeList(list);
        SongConductor song(c);
        RecomputeSeconds(song);
    }
    if (!markerPlaces.empty()) {
        SetMarkerList(nullptr, 0);
        for (int i = 0; i < MarkerCount(); ++i) {
            MarkerRecord& m = *MarkerAt(i);
            m.Measure =
                static_cast<std::uint16_t>(markerPlaces[static_cast<std::size_t>(i)].Measure);
            m.Clock = static_cast<std::uint16_t>(markerPlaces[static_cast<std::size_t>(i)].Clock);
            const std::uint32_t smpte = m.Smpte;  // a re-timing after the change still reads it
            FillMarkerTimes(m);
            m.Smpte = smpte;
        }
        MarkersChanged();
    }
    TemplateFromFirstMeasure();
    MarkSongModified();
    return SpliceResult::Done;
}

}  // namespace velmora
