/*
 * Puts the clipboard into the song along one of two paths. When the clip's measures fit the
 * song's, whole measure blocks are copied over or mixed in; otherwise the clip's events are laid
 * out on absolute clocks and fed track by track to a measure builder, which divides them anew.
 * Paste chooses the path, works out where the paste ends and takes the undo snapshot of that
 * region before it changes the song. A failure after the snapshot goes through Failed, which turns
 * the partial paste back.
 */
#include "song/Paste.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "song/ClearRegion.h"
#include "song/Clipboard.h"
#include "song/Compaction.h"
#include "song/Conductor.h"
#include "song/EditHold.h"
#include "song/EditHooks.h"
#include "song/Events.h"
#include "song/Heap.h"
#include "song/LockedMarkers.h"
#include "song/Markers.h"
#include "song/MeasureBuilder.h"
#include "song/Measures.h"
#include "song/MemoryEnvironment.h"
#include "song/MidiMessages.h"
#include "song/SharedBlocks.h"
#include "song/TimeBase.h"
#include "song/TrackPlay.h"
#include "song/Undo.h"

namespace velmora {
namespace {

constexpr int kLastPasteMeasure = kMaxMeasures - 1;  // 9,998: the last measure a paste reaches

// ClocksPerMeasure of each clip measure, from the clip's copy of the conductor.
std::vector<int> ClipMeasureLengths() {
    // One entry per clip measure, even when the clip's conductor list ends early: the measures it
    // lacks count as a whole note. Lengths below 1 are raised to 1.
    std::vector<int> lengths;
    const int count = TheClipboard().Buffer.ClipMeasures;
    const MeasureBlock* c = MeasureAt(kClipboardLists + kClipConductorIndex, 0);
    for (int j = 0; j < count; ++j, c = c != nullptr ? NextMeasure(c) : nullptr)
        lengths.push_back(c != nullptr ? std::max<int>(1, ConductorData(c)->ClocksPerMeasure)
                                       : kClocksPerWholeNote);
    return lengths;
}

int SongMeasureLength(int n) {
    return std::max<int>(1, ConductorData(ConductorMeasureAt(n))->ClocksPerMeasure);
}

// One clip event as the measure builder takes it.
struct Fed {
    // Absolute clock in the song, not in the clip.
    std::int64_t clock;
    // Points into the clip's own blocks, so the clipboard must stay as it is until the event has
    // been fed.
    const std::uint8_t* event;
    std::int64_t length;  // a note's whole length, its tied pieces added up
};

// The events of clip list `index`, placed from absolute clock `start`: each at its offset from
// the clip region's start, events outside the region's time left out, a tied note once with
// its whole length.
std::vector<Fed> FedEvents(int index, std::int64_t start, const std::vector<int>& lengths) {
    const ClipboardState& clip = TheClipboard();
    const Selection& r = clip.Buffer.Region;
    // The list's own measure count, which can be smaller than ClipMeasures when the copied track
    // ended early.
    const int measures = clip.Buffer.Counts[index];
    std::vector<MeasureBlock*> blocks;
    for (MeasureBlock* b = MeasureAt(kClipboardLists + index, 0);
         b != nullptr && static_cast<int>(blocks.size()) < measures; b = NextMeasure(b))
        blocks.push_back(b);
    std::unordered_set<const std::uint8_t*> consumed;  // tied pieces already added to a note
    std::vector<Fed> out;
    // Starting at -C1 puts the region's first clock exactly on `start`. With C1 = 480 and a first
    // measure of 1920 clocks, an event at 600 lands on start + 120, and one at 0 in the second
    // measure on start + 1440.
    std::int64_t offset = -static_cast<std::int64_t>(r.C1);
    for (int j = 0; j < static_cast<int>(blocks.size()); ++j) {
        const std::uint8_t* data = blocks[j]->Data();
        const std::uint32_t bytes = EventBytes(blocks[j]);
        // Compared with ClipMeasures rather than the number of blocks: C2 belongs to the region's
        // last measure, and must not trim the final measure of a list that ends earlier.
        const bool last = j == clip.Buffer.ClipMeasures - 1;
        for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
            const std::uint8_t* e = data + o;
            const int time = EventTime(e);
            // Both ends are inclusive: events at exactly C1 and C2 are taken.
            if (!IsLive(e) || (j == 0 && time < r.C1) || (last && time > r.C2)) continue;
            // Only a continuation piece can have been added to a note already.
            if (IsNoteStatus(e[2]) && (e[6] & kContinuedFromPrevious) && consumed.count(e) != 0)
                continue;
            Fed fed{start + offset + time, e, 0};
            if (IsNoteStatus(e[2])) {
                // The length is stored low byte first: 0x80, 0x07 is 128 + 7 x 256 = 1920 clocks.
                fed.length = e[8] | (e[9] << 8);
                const std::uint8_t* piece = e;
                // Follows the tie one measure at a time, taking the first unused live continuation
                // with the same status byte and key. Pieces of 480 and 240 clocks become one note
                // of 720. Without a match the note ends with the pieces found so far. A
                // continuation whose beginning lies outside the clip is never consumed, so it is
                // placed as a note of its own.
                for (int k = j + 1; (piece[6] & kContinuesToNext) && k < int(blocks.size()); ++k) {
                    const std::uint8_t* next = nullptr;
                    const std::uint8_t* d = blocks[k]->Data();
                    const std::uint32_t n = EventBytes(blocks[k]);
                    for (std::uint32_t q = 0; q < n && next == nullptr; q += EventSize(d + q)) {
                        const std::uint8_t* c = d + q;
                        if (IsNoteStatus(c[2]) && c[2] == e[2] && c[3] == e[3] && IsLive(c) &&
                            (c[6] & kContinuedFromPrevious) && consumed.count(c) == 0)
                            next = c;
                    }
                    if (next == nullptr) break;
                    consumed.insert(next);
                    fed.length += next[8] | (next[9] << 8);
                    piece = next;
                }
            }
            out.push_back(fed);
        }
        offset += lengths[static_cast<std::size_t>(j)];
    }
    // Stable, so that events on the same clock keep their order from the clip.
    std::stable_sort(out.begin(), out.end(),
                     [](const Fed& a, const Fed& b) { return a.clock < b.clock; });
    return out;
}

// Stops at the first event the builder refuses. Finish can fail too, so the track counts as fed
// only after it has returned Ok.
bool FeedTrack(int track, const std::vector<Fed>& events) {
    MeasureBuilder builder(track);
    for (const Fed& f : events) {
        const std::uint8_t* e = f.event;
        const MeasureBuildStatus status =
            IsNoteStatus(e[2])
                ? builder.FeedNote(f.clock, StatusChannel(e[2]), e[3], e[4], e[5], f.length)
                : builder.FeedMessage(f.clock, e[2], e[3], e[4]);
        if (status != MeasureBuildStatus::Ok) return false;
    }
    return builder.Finish() == MeasureBuildStatus::Ok;
}

// A copy of a clip measure, with the ties that lead out of the clip cut.
MeasureBlock* CopyOfClipMeasure(const MeasureBlock* from, bool first, bool last) {
    // The caller owns the copy until it is handed to ReplaceMeasureBlock or freed.
    MeasureBlock* copy = AllocateMeasureBlock(from->DataLength);
    if (copy == nullptr) return nullptr;
    std::memcpy(copy->Data(), from->Data(), from->DataLength);
    // Inner measures keep their ties, because the measures on both sides are pasted with them. A
    // clip of a single measure is first and last at once and loses both flags.
    if (!first && !last) return copy;
    std::uint8_t* data = copy->Data();
    const std::uint32_t bytes = EventBytes(copy);
    for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
        std::uint8_t* e = data + o;
        if (!IsNoteStatus(e[2])) continue;
        if (first) e[6] = static_cast<std::uint8_t>(e[6] & ~kContinuedFromPrevious);
        if (last) e[6] = static_cast<std::uint8_t>(e[6] & ~kContinuesToNext);
    }
    return copy;
}

// The destination measure with the clip measure's live events mixed in, existing events first
// at equal times.
MeasureBlock* MixedMeasure(const MeasureBlock* existing, const MeasureBlock* clipCopy) {
    const std::uint32_t a = EventBytes(existing);
    const std::uint32_t b = EventBytes(clipCopy);
    // Room for both sets of events and the two-byte end mark. This is an upper bound: clip events
    // that are not live are skipped, and DataLength is set to the real size at the end.
    MeasureBlock* mixed = AllocateMeasureBlock(a + b + 2);
    if (mixed == nullptr) return nullptr;
    const std::uint8_t* x = existing->Data();
    const std::uint8_t* y = clipCopy->Data();
    std::uint8_t* out = mixed->Data();
    std::uint32_t i = 0, k = 0;
    while (i < a || k < b) {
        // The two index tests come first so that no time is read past the end of either list.
        const bool takeExisting = k >= b || (i < a && EventTime(x + i) <= EventTime(y + k));
        const std::uint8_t* e = takeExisting ? x + i : y + k;
        const int size = EventSize(e);
        // Existing events are copied whether live or not; the live test applies to the clip's
        // events alone.
        if (takeExisting || IsLive(e)) {
            std::memcpy(out, e, size);
            out += size;
        }
        (takeExisting ? i : k) += size;
    }
    std::memcpy(out, &kEventEnd, 2);
    mixed->DataLength = static_cast<std::uint16_t>(out + 2 - mixed->Data());
    return mixed;
}

// Copies clip list `index` measure by measure into song list `list`, starting at measure m1. On
// false, the measures already placed stay in the song; Paste relies on Failed to take them back.
// `receives` asks for the track to be switched to play.
bool PasteMeasureAligned(PasteMode mode, int list, int index, int m1, bool receives) {
    const ClipboardState& clip = TheClipboard();
    const int count = clip.Buffer.Counts[index];
    const MeasureBlock* from = MeasureAt(kClipboardLists + index, 0);
    for (int j = 0; j < clip.Buffer.ClipMeasures; ++j) {
        const int n = m1 + j;
        if (n > kLastPasteMeasure) break;
        if (j >= count) {
            // The copied track ended before the region did: its measures there were empty.
            if (mode == PasteMode::Mix || list == kConductorList || n >= ListMeasureCount(list))
                break;
            MeasureBlock* empty = AllocateMeasureBlock(kEmptyMeasureLength);
            if (empty == nullptr) return false;
            std::memcpy(empty->Data(), &kEventEnd, 2);
            // In a replace the old contents must go even where the clip has nothing. The block is
            // exchanged through the one before it, hence n - 1.
            ReplaceMeasureBlock(list, MeasureAt(list, n - 1), empty);
            continue;
        }
        // The destination needs a block at n before it can be mixed with or replaced.
        if (!EnsureMeasure(list, n)) return false;
        const bool track = list != kConductorList;
        MeasureBlock* copy =
            CopyOfClipMeasure(from, track && j == 0, track && j == clip.Buffer.ClipMeasures - 1);
        from = NextMeasure(from);
        if (copy == nullptr) return false;
        MeasureBlock* previous = MeasureAt(list, n - 1);
        if (mode == PasteMode::Mix && list != kConductorList) {
            MeasureBlock* mixed = MixedMeasure(NextMeasure(previous), copy);
            // The mix holds its own copies of the events, so the clip copy is freed whether or not
            // the mix succeeded.
            HeapFree(copy);
            if (mixed == nullptr) return false;
            copy = mixed;
        }
        ReplaceMeasureBlock(list, previous, copy);
    }
    // A track for which the clip holds no measures is not switched.
    if (receives && list != kConductorList && count > 0) SwitchTrackToPlay(list);
    return true;
}

// Clip markers count measures from the clip's start: one at measure 2 pasted at m1 = 10 goes to
// 12. The current markers are kept for undo before the first is deleted, and locked markers stay
// in place.
void PasteClipMarkers(PasteMode mode, int m1, int m2) {
    const ClipboardState& clip = TheClipboard();
    KeepMarkersForUndo();
    if (mode == PasteMode::Replace) {
        // Runs backwards, so that a deletion does not move the markers still to be checked.
        for (int i = MarkerCount() - 1; i >= 0; --i) {
            const MarkerRecord* m = MarkerAt(i);
            if (!m->Locked && m->Measure >= m1 && m->Measure <= m2) DeleteMarker(i);
        }
    }
    for (int i = 0; i < clip.ClipMarkerCount; ++i) {
        // Works on a copy; the clip's marker keeps its relative measure for the next paste.
        MarkerRecord m = *ClipMarkerAt(i);
        if (m.Measure + m1 > kLastPasteMeasure) continue;
        m.Measure = static_cast<std::uint16_t>(m.Measure + m1);
        FillMarkerTimes(m);
        InsertMarker(m);
    }
}

// Turns back a pending change before committing, then reports the lack of memory. Returns false so
// that callers can return its result directly.
bool Failed() {
    if (UndoPending()) UndoRedo();
    CommitPendingChange();
    ShowEditMessage(kTextNotEnoughMemory);
    RedrawEditedKinds();
    return false;
}

}  // namespace

// Everything that can be refused or cancelled by the user comes before the snapshot, so those
// exits leave nothing to turn back.
bool Paste(PasteMode mode) {
    ClipboardState& clip = TheClipboard();
    SelectionState& state = CurrentSelection();
    if (!clip.ClipFull) return false;
    // One of the clip's lists is the conductor; the rest are tracks.
    const int trackLists = clip.Buffer.ListCount - 1;
    const Selection& from = clip.Buffer.Region;
    const int clipMeasures = clip.Buffer.ClipMeasures;
    // A clip of the whole song's measures: all 65 lists, whole measures, every event of them.
    // A clip of all tracks that an editor trimmed to some events, or that starts or ends inside
    // a measure, is placed by time, so that nothing beside it in those measures is lost.
    const std::vector<int> lengths = ClipMeasureLengths();
    // C2 is inclusive: a last measure of 1920 clocks is whole when C2 is 1919.
    const bool wholeMeasures = from.C1 == 0 && from.C2 == lengths.back() - 1;
    const bool untrimmed = clip.ClipOwner == kOwnerTrackEditor &&
                           clip.ClipEvents == kSelectAllEvents && !clip.ClipTest;
    const bool wholeSong = clip.Buffer.ListCount == kListsPerBuffer && wholeMeasures && untrimmed;
    const bool playing = GetTransportState().Mode.load() != kModeStopped;
    // While the transport runs, the conductor list is left alone; the tracks and markers of a
    // whole-song clip are still pasted.
    const bool withConductor = wholeSong && !playing;

    SongPosition start{state.EditSelection.M1, state.EditSelection.C1};
    int firstTrack = state.EditSelection.T1;
    if (clip.ClipOwner == kOwnerEventEditor) {
        const std::optional<SongPosition> at = AskPastePosition(start);
        if (!at) return false;
        start = *at;
        firstTrack = state.TrackSelection.T1;
    }
    if (start.Measure > kLastPasteMeasure) return false;
    // Clip tracks that would fall below the last track are left out: four tracks pasted on the
    // next to last one place two.
    const int lastTrack = std::min(firstTrack + trackLists - 1, kTrackCount - 1);
    SongConductor conductor(ConductorTrack());

    bool aligned = wholeSong;
    // Blocks can be copied as they are only if each clip measure is as long as the song measure it
    // lands on. A 1920-clock measure over one of 1440 sends the whole paste by time instead.
    if (!aligned && untrimmed && wholeMeasures && start.Clock == 0) {
        aligned = true;
        for (int j = 0; j < clipMeasures && aligned; ++j)
            aligned = lengths[static_cast<std::size_t>(j)] == SongMeasureLength(start.Measure + j);
    }

    // Where the paste ends: the clip's measures, or its length in time, or the end of its
    // longest note.
    SongPosition end{std::min(start.Measure + clipMeasures - 1, kLastPasteMeasure), 0};
    std::vector<std::vector<Fed>> fed;
    if (aligned) {
        end.Clock = SongMeasureLength(end.Measure) - 1;
    } else {
        const std::int64_t startClock = AbsoluteClock(conductor, start);
        // The last clock is inclusive: 1920 clocks from clock 0 end at 1919.
        std::int64_t last = startClock + std::max<std::int64_t>(clip.Buffer.ClipClocks, 1) - 1;
        for (int t = firstTrack; t <= lastTrack; ++t) {
            fed.push_back(FedEvents(t - firstTrack, startClock, lengths));
            // A note can ring past the clip's end: one at clock 1900 lasting 100 moves the end to
            // 1999. The undo region is made from this end, so it covers the tail as well.
            for (const Fed& f : fed.back()) last = std::max(last, f.clock + f.length - 1);
        }
        end = PositionAtClock(conductor, last);
        if (end.Measure > kLastPasteMeasure)
            end = {kLastPasteMeasure, SongMeasureLength(kLastPasteMeasure) - 1};
    }
    if (aligned && mode == PasteMode::Replace && !AskLockedMarkers(start.Measure, 0)) return false;

    const Selection region =
        MakeSelection(firstTrack, start.Measure, start.Clock, lastTrack, end.Measure, end.Clock);
    // Must come before the first change to the song, and needs the final end position. From here
    // on failures leave through Failed.
    if (!SnapshotForUndo(region, mode == PasteMode::Replace ? kUndoPaste : kUndoMix)) return false;
    if (!HasMemoryFor(clip.Buffer.ClipBytes)) return Failed();
    if (!EnsureMeasure(kConductorList, end.Measure)) return Failed();

    if (aligned) {
        // The conductor's measures are replaced even when the tracks are mixed.
        if (withConductor && !PasteMeasureAligned(PasteMode::Replace, kConductorList,
                                                  kClipConductorIndex, start.Measure, false))
            return Failed();
        for (int t = firstTrack; t <= lastTrack; ++t) {
            const int index = t - firstTrack;
            if (mode == PasteMode::Replace) {
                // Notes outside the pasted measures must not stay tied to pieces that are about to
                // disappear. A mix keeps the existing events, so their ties remain whole.
                if (start.Measure > 0) CutTies(t, start.Measure - 1, kContinuesToNext, kFlagPlain);
                CutTies(t, end.Measure + 1, kContinuedFromPrevious, kFlagPlain);
            }
            if (!PasteMeasureAligned(mode, t, index, start.Measure, true)) return Failed();
        }
        if (wholeSong) PasteClipMarkers(mode, start.Measure, end.Measure);
    } else {
        if (mode == PasteMode::Replace) {
            // What the clip's selection took is what the paste replaces: the same pitches and
            // kinds of event, on the tracks that correspond to the copied ones.
            SelectionState clearing;
            clearing.SelectionEvents = clip.ClipEvents;
            if (clip.ClipTest) {
                // The clip's test knows the tracks it was copied from. Copied from track 2 and
                // pasted on track 5, the shift is 3, and an event on track 5 is tested as one on
                // track 2.
                const int shift = firstTrack - from.T1;
                clearing.Test = [test = clip.ClipTest, shift](const Selection& s, int track,
                                                              const std::uint8_t* e) {
                    return test(s, track - shift, e);
                };
            }
            Selection cleared = region;
            cleared.P1 = from.P1;
            cleared.P2 = from.P2;
            // Has to run before the feeding below, or it would clear the pasted events too.
            ClearRegion(clearing, cleared);
        }
        for (int t = firstTrack; t <= lastTrack; ++t) {
            const std::vector<Fed>& events = fed[static_cast<std::size_t>(t - firstTrack)];
            // A track without events to place is not switched to play, though a replace has still
            // cleared it.
            if (events.empty()) continue;
            if (!FeedTrack(t, events)) return Failed();
            SwitchTrackToPlay(t);
        }
        // The cleared events and the marks of cut ties leave the song now: the snapshot's
        // commit does not compact, and a later undo would flip them.
        CompactRange(firstTrack, start.Measure > 0 ? start.Measure - 1 : 0, lastTrack,
                     end.Measure + 1);
    }
    RetimeMarkers();
    // Both selections shrink to the paste's end position; their tracks are not touched here.
    for (Selection* s : {&state.EditSelection, &state.TrackSelection}) {
        s->M1 = s->M2 = static_cast<std::uint16_t>(end.Measure);
        s->C1 = s->C2 = static_cast<std::uint16_t>(end.Clock);
    }
    RedrawKind(kMemoryWindow);
    RedrawEditedKinds();
    return true;
}

}  // namespace velmora
