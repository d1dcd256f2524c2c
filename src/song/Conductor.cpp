/*
 * Edits the conductor's linked list of measures, whose head is the template block, and keeps the
 * tracks' lists in step when a measure is inserted. Insertions all go through
 * InsertConductorMeasureAfter, which is given the preceding block, so appending can carry on from
 * the last block instead of searching again. Changing the number of tempo changes builds a new
 * block and replaces the old one, carrying exact tempos over where the old block has them. List
 * changes are made under a TrackHold, and a measure's Seconds has to be computed after its tempos
 * are in place.
 */
#include "song/Conductor.h"

#include <cstring>
#include <vector>

#include "song/Events.h"
#include "song/ExactTempo.h"
#include "song/Heap.h"
#include "song/Measures.h"
#include "song/MemoryEnvironment.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/TimeBase.h"
#include "song/TrackHold.h"

namespace velmora {
namespace {

// Lets callers of TempoChangesOf loop to the terminator without testing for null.
constexpr TempoChange kNoTempoChanges[1] = {{kEventEnd, 0}};

void StoreTerminator(std::uint8_t* at) {
    std::memcpy(at, &kEventEnd, 2);
}

// Call it once the tempo, the tempo changes and any exact values are in the block, as the result
// is derived from them.
void RecomputeMeasureSeconds(MeasureBlock* b) {
    ConductorMeasure* c = ConductorData(b);
    c->Seconds = static_cast<float>(MeasureSeconds(b, c->ClocksPerMeasure));
}

}  // namespace

ConductorRecord& ConductorTrack() {
    return Conductor();
}

int TempoChangeCount(const MeasureBlock* b) {
    if (b == nullptr || !ConductorData(b)->HasTempoChanges) return 0;
    // The division drops the 2 bytes counted for the terminator: three changes take 14 bytes past
    // the fixed part, giving room 3. The terminator test still matters, because exact tempos can
    // make the block longer.
    const int room = (static_cast<int>(b->DataLength) - kConductorDataLength) / 4;
    const TempoChange* p = TempoChanges(b);
    int k = 0;
    while (k < room && p[k].Clock != kEventEnd) ++k;
    return k;
}

const TempoChange* TempoChangesOf(const MeasureBlock* b) {
    if (b == nullptr || !ConductorData(b)->HasTempoChanges ||
        b->DataLength < kConductorDataLength + 2)
        return kNoTempoChanges;
    return TempoChanges(b);
}

MeasureBlock* ConductorMeasureAt(int n) {
    ConductorRecord& c = Conductor();
    MeasureBlock* b = &c.Template;
    if (n < 0 || c.MeasureCount == 0) return b;
    // Measure 0 is one link after the template, so measure n takes n + 1 steps.
    for (int i = 0; i <= n; ++i) {
        MeasureBlock* next = NextMeasure(b);
        if (next == nullptr) break;
        b = next;
    }
    return b;
}

namespace {

// InsertConductorMeasure with the block before measure n already found.
bool InsertConductorMeasureAfter(int n, MeasureBlock* previous) {
    ConductorRecord& c = Conductor();
    if (c.MeasureCount >= kMaxMeasures) {
        ShowMemoryMessage(kTextBeyondMaxMeasures);
        return false;
    }

    // Every block first: a song whose tracks got the measure while others did not would play
    // them shifted against each other.
    // The new measure goes on at the tempo in force, as exactly as it is kept.
    const std::uint32_t carried = TempoPointMicros(previous, TempoPointCount(previous) - 1);
    const bool exact = !IsWholeTempo(carried);
    // The new measure has a single tempo point, so an exact tempo needs just one 4-byte value
    // after the fixed part.
    MeasureBlock* measure = AllocateMeasureBlock(kConductorDataLength + (exact ? 4 : 0));
    if (measure == nullptr) return false;
    std::vector<std::pair<int, MeasureBlock*>> empties;
    for (int t = 0; t < kTrackCount; ++t) {
        // A track that ends at or before n needs no filler: for n = 5, a track of 5 measures stays
        // as it is and one of 6 gets an empty measure.
        if (Track(t).MeasureCount <= n) continue;
        MeasureBlock* e = AllocateMeasureBlock(kEmptyMeasureLength);
        if (e == nullptr) {
            // Nothing is linked yet, so freeing these blocks undoes the whole attempt.
            HeapFree(measure);
            for (auto& [track, block] : empties) HeapFree(block);
            return false;
        }
        StoreTerminator(e->Data());
        empties.emplace_back(t, e);
    }

    std::memcpy(measure->Data(), previous->Data(), kConductorDataLength);
    ConductorMeasure* data = ConductorData(measure);
    data->Reserved = 0;
    data->HasTempoChanges = 0;
    // The copied Tempo is the one at the start of the previous measure. If that was 120 and its
    // last change went to 90, the new measure must start at 90.
    if (const int k = TempoChangeCount(previous); k > 0)
        data->Tempo = TempoChanges(previous)[k - 1].Tempo;
    if (exact) std::memcpy(measure->Data() + kConductorDataLength, &carried, 4);
    RecomputeMeasureSeconds(measure);
    {
        TrackHold hold(kConductorList);
        // The new block gets its successor before the list points to it; the other way round would
        // lose the rest of the list.
        measure->Next = previous->Next;
        previous->Next = PointerToRef(measure);
        ++c.MeasureCount;
        GetTransportState().SongMeasureCount.store(c.MeasureCount);
    }
    for (auto& [t, e] : empties) {
        TrackHold hold(t);
        // The track has more than n measures, so a block before n exists; for n = 0 it is the
        // list's head.
        MeasureBlock* before = MeasureAt(t, n - 1);
        e->Next = before->Next;
        before->Next = PointerToRef(e);
        ++Track(t).MeasureCount;
        // A note tied across the new measure becomes two notes.
        if (n > 0) CutTies(t, n - 1, kContinuesToNext, kFlagPlain);
        // The former measure n is now n + 1, as the empty block has already been linked and
        // counted.
        CutTies(t, n + 1, kContinuedFromPrevious, kFlagPlain);
    }
    MarkSongModified();
    return true;
}

}  // namespace

bool InsertConductorMeasure(int n) {
    if (n < 0 || n > Conductor().MeasureCount) return false;
    MeasureBlock* previous = MeasureAt(kConductorList, n - 1);
    return previous != nullptr && InsertConductorMeasureAfter(n, previous);
}

bool AppendConductorMeasures(int count) {
    ConductorRecord& c = Conductor();
    if (c.MeasureCount >= count) return true;
    MeasureBlock* last = MeasureAt(kConductorList, c.MeasureCount - 1);
    while (last != nullptr && c.MeasureCount < count) {
        // On failure the measures appended so far stay in the song; only the one that failed
        // leaves no trace.
        if (!InsertConductorMeasureAfter(c.MeasureCount, last)) return false;
        last = NextMeasure(last);
    }
    return last != nullptr;
}

bool ConductorAppender::EnsureMeasure(int n) {
    ConductorRecord& c = Conductor();
    if (n < c.MeasureCount) return true;
    if (n >= kMaxMeasures) {
        ShowMemoryMessage(kTextBeyondMaxMeasures);
        return false;
    }
    // A count that no longer matches means the song grew or shrank elsewhere, so the last block is
    // looked up again. In a song without measures the index is -1 and the lookup yields the
    // template.
    if (last_ == nullptr || lastIndex_ != c.MeasureCount - 1) {
        last_ = MeasureAt(kConductorList, c.MeasureCount - 1);
        lastIndex_ = c.MeasureCount - 1;
    }
    while (last_ != nullptr && c.MeasureCount <= n) {
        if (!InsertConductorMeasureAfter(c.MeasureCount, last_)) return false;
        last_ = NextMeasure(last_);
        ++lastIndex_;
    }
    return last_ != nullptr;
}

bool SetTempoChange(int n, int clock, int tempo) {
    if (n < 0 || clock < 0 || tempo < 0 || tempo > 0xFFFF) return false;
    if (!EnsureMeasure(kConductorList, n)) return false;
    MeasureBlock* previous = MeasureAt(kConductorList, n - 1);
    MeasureBlock* b = NextMeasure(previous);
    ConductorMeasure* c = ConductorData(b);
    const auto value = static_cast<std::uint16_t>(tempo);
    if (clock == 0) {
        TrackHold hold(kConductorList);
        c->Tempo = value;
        MarkSongModified();
        return true;
    }
    if (clock >= c->ClocksPerMeasure) return false;
    const int k = TempoChangeCount(b);
    TempoChange* pairs = TempoChanges(b);
    int at = 0;
    while (at < k && pairs[at].Clock < clock) ++at;
    // A change already at this clock is overwritten in place, so a measure never gets two changes
    // at one clock from here.
    if (at < k && pairs[at].Clock == clock) {
        TrackHold hold(kConductorList);
        pairs[at].Tempo = value;
        MarkSongModified();
        return true;
    }
    MeasureBlock* fresh = AllocateMeasureBlock(kConductorDataLength + 4 * (k + 1) + 2);
    if (fresh == nullptr) return false;
    std::uint8_t* out = fresh->Data();
    std::memcpy(out, b->Data(), kConductorDataLength);
    ConductorData(fresh)->HasTempoChanges = 1;
    TempoChange* fp = TempoChanges(fresh);
    // The new pair goes between the two copied parts. With changes at 240 and 720 and a new one at
    // 480, `at` is 1 and the order becomes 240, 480, 720.
    std::memcpy(fp, pairs, 4 * at);
    fp[at] = TempoChange{static_cast<std::uint16_t>(clock), value};
    std::memcpy(fp + at + 1, pairs + at, 4 * (k - at));
    fp[k + 1] = TempoChange{kEventEnd, 0};
    fresh->DataLength = static_cast<std::uint16_t>(kConductorDataLength + 4 * (k + 1) + 2);
    // The measure's other tempos stay as exact as they were; the new one is the whole tempo set.
    if (CarriesExactTempos(b)) {
        // The exact values start with the one for clock 0, so the change at index `at` has its
        // value at `at` + 1. If no exact block can be had, the plain one with whole tempos is
        // used.
        std::vector<std::uint32_t> micros = AllTempoPointMicros(b);
        micros.insert(micros.begin() + at + 1, QuarterMicrosOfTempo(tempo));
        if (MeasureBlock* exact = ConductorBlockWithExactTempos(fresh, micros)) {
            HeapFree(fresh);
            fresh = exact;
        }
    }
    ReplaceMeasureBlock(kConductorList, previous, fresh);
    return true;
}

void RemoveTempoChange(int n, int clock) {
    // Clock 0 is the measure's own Tempo, which can be replaced but not removed.
    if (clock <= 0 || n < 0) return;
    MeasureBlock* previous = MeasureAt(kConductorList, n - 1);
    if (previous == nullptr) return;
    MeasureBlock* b = NextMeasure(previous);
    if (b == nullptr) return;
    const int k = TempoChangeCount(b);
    TempoChange* pairs = TempoChanges(b);
    int at = 0;
    while (at < k && pairs[at].Clock != clock) ++at;
    if (at == k) return;
    const int left = k - 1;
    // The last change takes the terminator with it: a measure without changes is just the fixed
    // part with HasTempoChanges 0.
    const std::uint32_t length =
        left == 0 ? kConductorDataLength : kConductorDataLength + 4 * left + 2;
    MeasureBlock* fresh = AllocateMeasureBlock(length);
    if (fresh != nullptr) {
        std::memcpy(fresh->Data(), b->Data(), kConductorDataLength);
        if (left > 0) {
            TempoChange* fp = TempoChanges(fresh);
            std::memcpy(fp, pairs, 4 * at);
            std::memcpy(fp + at, pairs + at + 1, 4 * (left - at));
            fp[left] = TempoChange{kEventEnd, 0};
        } else {
            ConductorData(fresh)->HasTempoChanges = 0;
        }
        if (CarriesExactTempos(b)) {
            std::vector<std::uint32_t> micros = AllTempoPointMicros(b);
            micros.erase(micros.begin() + at + 1);
            if (MeasureBlock* exact = ConductorBlockWithExactTempos(fresh, micros)) {
                HeapFree(fresh);
                fresh = exact;
            }
        }
        RecomputeMeasureSeconds(fresh);
        ReplaceMeasureBlock(kConductorList, previous, fresh);
        return;
    }
    // No memory for a smaller copy: close the gap in place (the block keeps its size).
    TrackHold hold(kConductorList);
    if (left > 0) {
        // The ranges overlap, hence memmove. Removing index 1 of three moves one pair down and
        // puts the terminator at index 2.
        std::memmove(pairs + at, pairs + at + 1, 4 * (left - at));
        pairs[left] = TempoChange{kEventEnd, 0};
    } else {
        ConductorData(b)->HasTempoChanges = 0;
    }
    // The length is set before Seconds is recomputed, because it bounds the number of tempo
    // changes counted.
    b->DataLength = static_cast<std::uint16_t>(length);
    RecomputeMeasureSeconds(b);
    MarkSongModified();
}

void ResetConductorTemplate() {
    ConductorRecord& c = Conductor();
    TrackHold hold(kConductorList);
    // Cuts off anything beyond the fixed part, which is all that the default values fill.
    c.Template.DataLength = kConductorDataLength;
    c.TemplateData = kDefaultConductorMeasure;
    SongConductor conductor(c);
    RecomputeSeconds(conductor);
}

void TemplateFromFirstMeasure() {
    ConductorRecord& c = Conductor();
    if (c.MeasureCount == 0) return;
    MeasureBlock* first = NextMeasure(&c.Template);
    if (first == nullptr) return;
    TrackHold hold(kConductorList);
    std::memcpy(&c.TemplateData, first->Data(), kConductorDataLength);
    // Only the fixed part was copied, so the flag must not announce changes that did not come
    // along.
    c.TemplateData.HasTempoChanges = 0;
}

}  // namespace velmora
