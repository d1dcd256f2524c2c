/*
 * Turns the recorded ring into track events after a take. TranslateRecording works out the region,
 * takes the undo snapshot, then rewinds the ring for each record track and lets TranslateTrack or
 * TranslateVolume clear the old material and insert the new. Both return 0 or the number of an
 * error text, and both need a region that is not empty. The ring is reset on every way out, so a
 * take can be translated only once.
 */
#include "engine/record/TranslateRecording.h"

#include <algorithm>

#include "engine/record/RecordStream.h"
#include "song/Compaction.h"
#include "song/Conductor.h"
#include "song/Events.h"
#include "song/MeasureBuilder.h"
#include "song/Measures.h"
#include "song/RecordBuffer.h"
#include "song/RecordRing.h"
#include "song/SongState.h"
#include "song/TrackHold.h"
#include "song/Undo.h"

namespace velmora {

namespace {

bool Inside(const RecordRegion& region, std::int64_t clock) {
    return clock >= region.Start && clock < region.End;
}

// Whether a message played on `status`'s channel belongs to the track at all.
bool ChannelFits(const RecordTake& take, const TrackRecord& track, int recordTracks,
                 std::uint8_t status) {
    // Only a multi-track take with several record tracks is split by channel; a track with channel
    // 0 still takes everything. Status 0x93 fits a track set to channel 4 but not one set to 3.
    if (take.MultiTrack && recordTracks > 1 && track.Channel != 0 &&
        StatusChannel(status) + 1 != track.Channel)
        return false;
    return true;
}

int TranslateTrack(int track, const RecordTake& take, const RecordRegion& region,
                   std::int64_t startClock, int recordTracks, ConductorSource& conductor) {
    const int lastMeasure = PositionAtClock(conductor, region.End - 1).Measure;
    if (lastMeasure >= kMaxMeasures)
        return MeasureBuildStatusText(MeasureBuildStatus::TooManyMeasures);
    // The measures must exist up to the region's end before the builder runs, and the limit is
    // checked first so that none are added for a take that cannot fit.
    if (!EnsureMeasure(track, lastMeasure))
        return MeasureBuildStatusText(MeasureBuildStatus::OutOfMemory);
    if (!ClearRecordRegion(track, conductor, region))
        return MeasureBuildStatusText(MeasureBuildStatus::OutOfMemory);
    const TrackRecord& record = Track(track);
    RecordStreamReader reader;
    {
        MeasureBuilder builder(track);
        while (builder.Status() == MeasureBuildStatus::Ok) {
            const std::optional<RecordedMessage> m = reader.Next();
            if (!m) break;
            const std::int64_t clock = startClock + m->Clocks;
            // Clocks in the ring count from the take's start, so they are made absolute before the
            // comparison. A note-on played before a punch-in is dropped here and its note never
            // enters the track.
            if (!Inside(region, clock) || !ChannelFits(take, record, recordTracks, m->Status) ||
                !RecordFilterKeeps(take.Filter, take.Keys, m->Status, m->Data1))
                continue;
            builder.FeedMessage(clock, m->Status, m->Data1, m->Data2);
        }
        // Notes still held end at the region's end.
        const MeasureBuildStatus status = builder.Finish(region.End);
        // An out-of-order status ends the feeding loop but is not reported as an error; what the
        // builder has taken so far counts as the result.
        if (status != MeasureBuildStatus::Ok && status != MeasureBuildStatus::OutOfOrder) {
            const int text = MeasureBuildStatusText(status);
            return text != 0 ? text : kTextTranslateError;
        }
    }
    return 0;
}

// A volume track keeps what it had outside the region; inside it, the volume controller
// messages played (any controller on a mixer-line track) replace the old ones.
int TranslateVolume(int track, const RecordTake& take, const RecordRegion& region,
                    std::int64_t startClock, ConductorSource& conductor) {
    const TrackRecord& record = Track(track);
    const bool mixerLine = (record.Port & kPortMixerLine) != 0;
    auto isVolume = [&](std::uint8_t status, std::uint8_t controller) {
        return StatusKind(status) == kControlChange &&
               (mixerLine || controller == record.VolumeController);
    };
    const SongPosition first = PositionAtClock(conductor, region.Start);
    const SongPosition last = PositionAtClock(conductor, region.End - 1);
    {
        TrackHold hold(track);
        ConductorCursor cursor(conductor);
        cursor.AdvanceTo(region.Start);
        MeasureBlock* block = MeasureAt(track, first.Measure);
        // Unlike ClearRecordRegion, this flags only volume events, so notes and other controllers
        // in the region survive.
        for (int n = first.Measure; n <= last.Measure && block != nullptr;
             ++n, block = NextMeasure(block), cursor.Advance()) {
            for (std::uint8_t* e = block->Data(); !IsEventEnd(e); e = NextEvent(e))
                if (IsLive(e) && !IsNoteStatus(e[2]) && isVolume(e[2], e[3]) &&
                    Inside(region, cursor.StartClock() + EventTime(e)))
                    EventFlag(e) = kFlagRemovedLater;
        }
    }
    // The track may be shorter than the region, so compaction stops at its last existing measure.
    for (int n = first.Measure; n <= std::min(last.Measure, ListMeasureCount(track) - 1); ++n)
        CompactMeasure(track, n);
    RecordStreamReader reader;
    EventInserter inserter(track);
    ConductorCursor cursor(conductor);
    while (const std::optional<RecordedMessage> m = reader.Next()) {
        const std::int64_t clock = startClock + m->Clocks;
        // A track without a channel of its own takes the volume played on any channel.
        if (!Inside(region, clock) || !isVolume(m->Status, m->Data1) ||
            (record.Channel != 0 && StatusChannel(m->Status) + 1 != record.Channel) ||
            !RecordFilterKeeps(take.Filter, take.Keys, m->Status, m->Data1))
            continue;
        cursor.AdvanceTo(clock);
        // Event times count from the measure's start: clock 1000 in a measure starting at 960 is
        // stored as 40.
        const ShortEvent event{static_cast<std::uint16_t>(clock - cursor.StartClock()), m->Status,
                               m->Data1, m->Data2, kFlagPlain};
        if (cursor.Measure() >= kMaxMeasures)
            return MeasureBuildStatusText(MeasureBuildStatus::TooManyMeasures);
        // Messages played at one clock keep the order they were played in.
        if (!inserter.InsertShort(cursor.Measure(), event, true))
            return MeasureBuildStatusText(MeasureBuildStatus::OutOfMemory);
    }
    MarkSongModified();
    return 0;
}

}  // namespace

// Returns with Kept false and the song unchanged when an overflowed take is declined, the region
// is empty, no track is set to record, or the undo snapshot fails. The byte count and overflow
// state are read first, because finish resets the buffer they describe.
RecordOutcome TranslateRecording(const RecordTake& take, const RecordingHooks& hooks) {
    RecordOutcome outcome;
    outcome.Bytes = RecordBufferDescriptor().ByteCount.load();
    outcome.Overflowed = RecordRingOverflowed() || outcome.Bytes >= RecordBufferSize();
    const bool waitBox = outcome.Bytes > kWaitBoxTakeBytes && hooks.waitBox;
    if (waitBox) hooks.waitBox(true);
    auto finish = [&] {
        ResetRecordBuffer();
        if (waitBox) hooks.waitBox(false);
        return outcome;
    };
    // Without a hook to ask, an overflowed take is translated as far as it goes.
    if (outcome.Overflowed && hooks.keepOverflowed && !hooks.keepOverflowed()) return finish();

    SongConductor conductor(ConductorTrack());
    const std::int64_t startClock = AbsoluteClock(conductor, take.Start);
    RecordRegion region{startClock, AbsoluteClock(conductor, take.Stop)};
    // The punch range narrows the region, never widens it. A take stopped at clock 500 with a
    // punch from 960 to 1920 gives 960 to 500, which counts as empty.
    if (take.Punch) {
        region.Start = std::max(region.Start, AbsoluteClock(conductor, take.PunchIn));
        region.End = std::min(region.End, AbsoluteClock(conductor, take.PunchOut));
    }
    outcome.Region = region;
    std::vector<int> tracks;
    for (int t = 0; t < kTrackCount; ++t)
        if (Track(t).Flags & (kTrackRecord | kTrackRecordVolume)) tracks.push_back(t);
    if (region.Empty() || tracks.empty()) return finish();
    const Selection selection = RecordSelection(conductor, region, tracks.front(), tracks.back());
    // Must come before any track is touched, since both translators clear old events at once.
    if (!SnapshotForUndo(selection, take.Punch ? kUndoPunchIn : kUndoRecord)) return finish();

    // Every track reads the take from its start.
    const RecordRingMark mark = MarkRecordRing();
    const int recordTracks = static_cast<int>(tracks.size());
    for (const int t : tracks) {
        RewindRecordRing(mark);
        // A track with both record flags is translated in full; the volume path is for tracks with
        // RecordVolume alone.
        const bool volume = (Track(t).Flags & kTrackRecord) == 0;
        const int error =
            volume ? TranslateVolume(t, take, region, startClock, conductor)
                   : TranslateTrack(t, take, region, startClock, recordTracks, conductor);
        if (error != 0) {
            // The outcome keeps the specific text while the hook shows the general one. Tracks
            // finished before the failure stay listed, so Kept can be true together with an error.
            outcome.ErrorText = error;
            if (hooks.showError) hooks.showError(kTextTranslateError);
            break;
        }
        if (!volume && take.Filter.QuantizeAfter && hooks.quantize) {
            // Narrowed to this track, because the full selection also spans tracks between the
            // record tracks and those not yet translated.
            Selection one = selection;
            one.T1 = one.T2 = static_cast<std::uint16_t>(t);
            hooks.quantize(one);
        }
        CompactRange(t, selection.M1, t, selection.M2);
        Track(t).Flags |= kTrackPlay;
        outcome.Tracks.push_back(t);
    }
    outcome.Kept = !outcome.Tracks.empty();
    return finish();
}

}  // namespace velmora
