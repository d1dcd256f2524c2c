/*
 * Turns the song in memory into the bytes of a Standard MIDI File and saves them. BuildMidiFile
 * picks the tracks that have measures, writes the header and runs WriteChunk once for everything
 * (format 0), or once for the conductor and once per track (format 1). WriteChunk walks the
 * conductor's and tracks' linked measures in step and merges notes, tempos, markers and kept
 * events by clock. It hands absolute song times to a ChunkWriter, which turns them into delta
 * times, so events must arrive in time order. A RIFF wrapper, if asked for, goes round the
 * finished bytes.
 */
#include "files/MidiFileWriter.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "files/KeptEvents.h"
#include "files/MidiQuantity.h"
#include "song/ExactTempo.h"
#include "song/MeasureBlock.h"
#include "song/MidiMessages.h"
#include "song/SharedBlocks.h"
#include "song/TimeBase.h"
#include "song/TrackRecord.h"

namespace velmora {

namespace {

// Appends one MTrk chunk to a byte vector shared with the caller. Until Finish has run, nothing
// else may append to that vector, because the chunk's length is taken from its size. Each event
// goes out with its full status byte, without running status.
class ChunkWriter {
public:
    explicit ChunkWriter(std::vector<std::uint8_t>& out) : out_(out) {
        Put("MTrk", 4);
        // The place of the length is kept as an index, since the vector may move its bytes as it
        // grows. Four zero bytes hold the place until Finish knows the length.
        lengthAt_ = out_.size();
        Put("\0\0\0\0", 4);
    }

    void Event(std::uint64_t time, std::initializer_list<std::uint8_t> bytes) {
        Delta(time);
        out_.insert(out_.end(), bytes);
    }
    void Meta(std::uint64_t time, std::uint8_t type, const std::uint8_t* data, std::size_t n) {
        Delta(time);
        out_.push_back(kMetaEvent);
        out_.push_back(type);
        AppendMidiQuantity(out_, static_cast<std::uint32_t>(n));
        out_.insert(out_.end(), data, data + n);
    }
    // A kept event: a meta event of its type, or system exclusive data behind its status.
    void Kept(std::uint64_t time, const KeptEvent& e) {
        // System exclusive data has no type byte: the status is followed directly by the length
        // and the data. Every other kind is taken as a meta event type.
        if (e.Kind == kSysexStart || e.Kind == kSysexEnd) {
            Delta(time);
            out_.push_back(e.Kind);
            AppendMidiQuantity(out_, static_cast<std::uint32_t>(e.Data.size()));
            out_.insert(out_.end(), e.Data.begin(), e.Data.end());
            return;
        }
        Meta(time, e.Kind, e.Data.data(), e.Data.size());
    }
    void Text(std::uint64_t time, std::uint8_t type, const char* text, std::size_t limit,
              bool mciPrefix) {
        // Copying stops at the terminator, at the field's limit or when the buffer is full, so a
        // field without a terminator is not overrun. The '>' prefix uses one of the 128 bytes and
        // leaves 127 for the text.
        std::uint8_t buf[128];
        std::size_t n = 0;
        if (mciPrefix) buf[n++] = '>';
        for (std::size_t i = 0; i < limit && text[i] != '\0' && n < sizeof buf; ++i) {
            buf[n++] = static_cast<std::uint8_t>(text[i]);
        }
        Meta(time, type, buf, n);
    }
    void Finish() {
        // The end mark takes the time of the last event, so its delta is 0. It has to be written
        // before the length is measured, because the length includes it: a chunk with no other
        // event gets length 4, one delta byte and three event bytes.
        Event(last_, {kMetaEvent, kMetaEndOfTrack, 0x00});
        std::size_t n = out_.size() - lengthAt_ - 4;
        // MIDI chunk lengths are stored most significant byte first.
        out_[lengthAt_] = static_cast<std::uint8_t>(n >> 24);
        out_[lengthAt_ + 1] = static_cast<std::uint8_t>(n >> 16);
        out_[lengthAt_ + 2] = static_cast<std::uint8_t>(n >> 8);
        out_[lengthAt_ + 3] = static_cast<std::uint8_t>(n);
    }

private:
    void Put(const char* s, std::size_t n) { out_.insert(out_.end(), s, s + n); }
    void Delta(std::uint64_t time) {
        // A time before the last one written gives delta 0 and leaves last_ alone, so the clock
        // never runs backwards. With last_ at 480, an event for 470 sounds at 480, and the next
        // one at 500 gets delta 20.
        std::uint64_t d = time > last_ ? time - last_ : 0;
        if (time > last_) last_ = time;
        AppendMidiQuantity(
            out_, static_cast<std::uint32_t>(std::min<std::uint64_t>(d, kLargestMidiQuantity)));
    }

    std::vector<std::uint8_t>& out_;
    std::size_t lengthAt_;
    std::uint64_t last_ = 0;
};

// Exponent of the largest power of two not above v, the form in which a MIDI time signature stores
// its lower number: 4 gives 2, 8 gives 3. Both 0 and 1 give 0.
int Log2(std::uint8_t v) {
    int n = 0;
    while (v > 1) {
        v >>= 1;
        ++n;
    }
    return n;
}

// One data track of the chunk and its position in the walk. Mask 0xFF with channel 0 leaves an
// event's own channel as recorded; otherwise the mask drops that channel and the track's is put
// in. The block becomes null once the track has run out of measures.
struct ListedTrack {
    int track;
    std::uint8_t mask;  // status AND mask, OR channel
    std::uint8_t channel;
    const MeasureBlock* block;  // the measure being walked
};

struct PendingOff {
    std::uint64_t at;
    std::uint64_t order;
    std::uint8_t status, pitch, velocity;
    bool silent;  // the note goes on in the next measure: the last piece writes the off
    // Together with std::greater this puts the earliest off on top of the queue. Among offs due at
    // the same time, order lets the one queued first leave first.
    bool operator>(const PendingOff& o) const { return at != o.at ? at > o.at : order > o.order; }
};

// The kept events of the lists given, in time order (equal times in the order of the lists).
std::vector<const KeptEvent*> KeptEventsOf(std::initializer_list<int> lists, bool all = false) {
    // The pointers refer into the song's kept event list, so that list must not change while a
    // chunk is being written. With all set, the list numbers are ignored.
    std::vector<const KeptEvent*> out;
    for (const KeptEvent& e : CurrentKeptEvents()) {
        if (all || std::find(lists.begin(), lists.end(), e.List) != lists.end()) out.push_back(&e);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const KeptEvent* a, const KeptEvent* b) { return a->Clock < b->Clock; });
    return out;
}

// Walks the song for one track chunk. conductorEvents: tempo, meter and markers; tracks: the
// listed data tracks; measures: how far the walk goes; kept: the chunk's kept events.
void WriteChunk(std::vector<std::uint8_t>& out, bool conductorEvents,
                std::vector<ListedTrack> tracks, int measures,
                std::span<const MarkerRecord> markers, bool writeName,
                const std::vector<const KeptEvent*>& kept) {
    ChunkWriter w(out);
    TrackRecord* table = GetTrackTable();
    ConductorRecord& cond = Conductor();
    // A song without conductor measures has a null cm, and the template's tempo, meter and length
    // stand in for the first measure.
    const MeasureBlock* cm = RefTo<const MeasureBlock>(cond.Template.Next);
    const ConductorMeasure* first = cm ? ConductorData(cm) : &cond.TemplateData;

    if (writeName && tracks.size() == 1) {
        const TrackRecord& r = table[tracks[0].track];
        if (r.Name[0] != '\0') w.Text(0, kMetaTrackName, r.Name, sizeof r.Name, false);
    }
    // Tempos go out as exactly as the song keeps them.
    std::uint32_t tempo = cm ? TempoPointMicros(cm, 0) : QuarterMicrosOfTempo(first->Tempo);
    // These variables hold the values last written. The walk compares each measure with them and
    // writes a meta event just for a difference. The lambdas capture them by reference, so they
    // must be updated before a lambda is called.
    std::uint8_t top = first->MeterTop, bottom = first->MeterBottom;
    std::uint16_t beat = first->ClocksPerBeat;
    auto timeSignature = [&](std::uint64_t t) {
        w.Event(t,
                {kMetaEvent, kMetaTimeSignature, 0x04, top, static_cast<std::uint8_t>(Log2(bottom)),
                 static_cast<std::uint8_t>(beat / 10), 8});
    };
    auto tempoEvent = [&](std::uint64_t t, std::uint32_t u) {
        // The tempo is a 24-bit number of microseconds per quarter, high byte first: 500000 goes
        // out as 07 A1 20.
        w.Event(t, {kMetaEvent, kMetaTempo, 0x03, static_cast<std::uint8_t>(u >> 16),
                    static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)});
    };
    std::uint8_t key = first->KeySignature;
    auto keyEvent = [&](std::uint64_t t) {
        // Keys 1 to 7 count flats and 8 to 14 count sharps, while MIDI uses one signed number: 3
        // becomes -3 and 10 becomes 3. The mode byte that follows is written as 0, major.
        const int sf = key == 0 ? 0 : (key <= 7 ? -static_cast<int>(key) : key - 7);
        w.Event(t, {kMetaEvent, kMetaKeySignature, 0x02,
                    static_cast<std::uint8_t>(static_cast<std::int8_t>(sf)), 0});
    };
    if (conductorEvents) {
        timeSignature(0);
        tempoEvent(0, tempo);
        if (key != 0) keyEvent(0);
    }
    for (const ListedTrack& lt : tracks) {
        const TrackRecord& r = table[lt.track];
        // Without a channel of its own a track has nowhere to send its starting program and
        // volume.
        if (r.Channel == 0) continue;
        std::uint8_t ch = static_cast<std::uint8_t>(r.Channel - 1);
        // Program and volume are stored one above their MIDI value so that 0 can mean none: a
        // stored 1 goes out as 0.
        if (r.Program != 0)
            w.Event(0,
                    {ChannelStatus(kProgramChange, ch), static_cast<std::uint8_t>(r.Program - 1)});
        if (r.Volume != 0)
            w.Event(0, {ChannelStatus(kControlChange, ch), kDefaultVolumeController,
                        static_cast<std::uint8_t>(r.Volume - 1)});
    }

    std::priority_queue<PendingOff, std::vector<PendingOff>, std::greater<PendingOff>> offs;
    std::uint64_t order = 0;
    // Writes the queued offs due before t, or up to and including t. A silent off is taken from
    // the queue without being written, as the note's piece in the next measure queues the real
    // one.
    auto flushOffsBefore = [&](std::uint64_t t, bool inclusive) {
        while (!offs.empty() && (offs.top().at < t || (inclusive && offs.top().at == t))) {
            PendingOff p = offs.top();
            offs.pop();
            if (!p.silent) w.Event(p.at, {p.status, p.pitch, p.velocity});
        }
    };
    std::size_t nextKept = 0;
    auto writeKeptUpTo = [&](std::uint64_t t) {
        // The kept events are sorted by clock, so one index that moves forward is enough and each
        // event is written once.
        for (; nextKept < kept.size() && static_cast<std::uint64_t>(kept[nextKept]->Clock) <= t;
             ++nextKept) {
            w.Kept(static_cast<std::uint64_t>(std::max<std::int64_t>(0, kept[nextKept]->Clock)),
                   *kept[nextKept]);
        }
    };
    std::size_t nextMarker = 0;
    std::vector<bool> markerWritten(markers.size(), false);
    auto writeMarkersAt = [&](int measure, int clock, std::uint64_t t) {
        // Takes markers just at this exact measure and clock, and relies on the list being sorted
        // by both. The flags record which markers were written, so the closing step can find the
        // others.
        while (nextMarker < markers.size() && markers[nextMarker].Measure == measure &&
               markers[nextMarker].Clock == clock) {
            markerWritten[nextMarker] = true;
            const MarkerRecord& mk = markers[nextMarker++];
            w.Text(t, kMetaMarker, mk.Text, sizeof mk.Text, mk.Kind == kMciMarker);
        }
    };

    struct Item {
        std::uint16_t time;
        int listed;
        const std::uint8_t* event;
    };
    std::vector<Item> items;
    std::uint64_t base = 0;
    std::uint16_t cpm = first->ClocksPerMeasure;
    for (int m = 0; m < measures; ++m) {
        const ConductorMeasure* c = cm ? ConductorData(cm) : first;
        // A measure length of 0 is replaced by a whole note, so that base still moves forward.
        cpm = c->ClocksPerMeasure ? c->ClocksPerMeasure : kClocksPerWholeNote;
        if (conductorEvents && m > 0) {
            if (c->MeterTop != top || c->MeterBottom != bottom || c->ClocksPerBeat != beat) {
                top = c->MeterTop;
                bottom = c->MeterBottom;
                beat = c->ClocksPerBeat;
                // Offs due up to the bar line must leave before the meta event. Written after it,
                // an earlier off would be moved to the bar line by the delta rule.
                flushOffsBefore(base, true);
                timeSignature(base);
            }
            if (c->KeySignature != key && c->KeySignature <= 14) {
                key = c->KeySignature;
                flushOffsBefore(base, true);
                keyEvent(base);
            }
            // The comparison is with the tempo last written, which may come from a change inside
            // the previous measure. A measure that returns to the tempo before that change
            // therefore gets its own tempo event.
            if (const std::uint32_t u = cm ? TempoPointMicros(cm, 0) : tempo; u != tempo) {
                tempo = u;
                flushOffsBefore(base, true);
                tempoEvent(base, tempo);
            }
        }
        // Merge the measure's events of every listed track; equal times keep track order.
        items.clear();
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const MeasureBlock* b = tracks[i].block;
            if (!b) continue;
            const std::uint8_t* e = b->Data();
            const std::uint8_t* end = e + b->DataLength;
            // The scan stops at the end mark, or at an event that would run past the block's data.
            // Events that are not live are stepped over by their size but not listed.
            while (e + 2 <= end && !IsEventEnd(e) && e + EventSize(e) <= end) {
                if (IsLive(e)) items.push_back({EventTime(e), static_cast<int>(i), e});
                e += EventSize(e);
            }
        }
        // Items were added track by track, so a stable sort keeps track order, and order within a
        // track, at equal times.
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.time < b.time; });
        // Tempo changes inside the measure and markers interleave with the events by clock.
        const TempoChange* tc = nullptr;
        int changes = 0;
        if (conductorEvents && c->HasTempoChanges && cm) {
            tc = TempoChanges(cm);
            // Each change takes four bytes after the fixed conductor data. The count stops at the
            // end mark or when the block has no room for another.
            int room = (cm->DataLength - kConductorDataLength) / 4;
            while (changes < room && tc[changes].Clock != kEventEnd) ++changes;
        }
        int ti = 0;
        std::size_t ii = 0;
        while (true) {
            // The measure's length stands for "nothing left". Each source with something waiting
            // can lower it, and the smallest clock is handled next. Every pass consumes what lies
            // at that clock.
            int nextClock = cpm;
            if (ii < items.size()) nextClock = std::min<int>(nextClock, items[ii].time);
            if (ti < changes) nextClock = std::min<int>(nextClock, tc[ti].Clock);
            if (conductorEvents && nextMarker < markers.size() &&
                markers[nextMarker].Measure == m) {
                nextClock = std::min<int>(nextClock, markers[nextMarker].Clock);
            }
            if (nextKept < kept.size() &&
                static_cast<std::uint64_t>(kept[nextKept]->Clock) < base + cpm) {
                nextClock = std::min<int>(
                    nextClock, static_cast<int>(std::max<std::int64_t>(
                                   0, kept[nextKept]->Clock - static_cast<std::int64_t>(base))));
            }
            if (nextClock >= cpm) break;
            std::uint64_t t = base + static_cast<std::uint64_t>(nextClock);
            // Order at one clock: earlier offs, tempo changes, markers, offs due now, kept events,
            // then the tracks' own events. Offs due now must precede new note-ons, or a repeated
            // note of the same pitch would be ended as soon as it starts.
            flushOffsBefore(t, false);
            while (ti < changes && tc[ti].Clock == nextClock) {
                // Tempo point 0 is the measure's starting tempo, so change number ti is point ti +
                // 1.
                if (const std::uint32_t u = TempoPointMicros(cm, ti + 1); u != tempo) {
                    tempo = u;
                    tempoEvent(t, tempo);
                }
                ++ti;
            }
            // Markers at clocks the measure does not reach stay for the end of the song.
            if (conductorEvents) writeMarkersAt(m, nextClock, t);
            flushOffsBefore(t, true);
            writeKeptUpTo(t);
            while (ii < items.size() && items[ii].time == nextClock) {
                const ListedTrack& lt = tracks[static_cast<std::size_t>(items[ii].listed)];
                const std::uint8_t* e = items[ii].event;
                std::uint8_t status = static_cast<std::uint8_t>((e[2] & lt.mask) | lt.channel);
                if (IsNoteStatus(e[2])) {
                    const auto* n = reinterpret_cast<const NoteEvent*>(e);
                    // A note held over a bar line is stored as one piece per measure. A later
                    // piece writes no note-on, since the first piece already did; it just queues
                    // its off.
                    if (!(n->Attribute & kContinuedFromPrevious))
                        w.Event(t, {status, n->Pitch, n->OnVelocity});
                    // A duration of 0 becomes one clock, so the off falls after its note-on.
                    std::uint16_t d = n->Duration ? n->Duration : 1;
                    offs.push({t + d, order++, ChannelStatus(kNoteOff, StatusChannel(status)),
                               n->Pitch, n->OffVelocity, (n->Attribute & kContinuesToNext) != 0});
                } else {
                    const auto* s = reinterpret_cast<const ShortEvent*>(e);
                    // Program change and channel pressure carry one data byte. A second one would
                    // be read as the start of the next delta time.
                    if (ChannelDataBytes(status) == 1) {
                        w.Event(t, {status, s->Data1});
                    } else {
                        w.Event(t, {status, s->Data1, s->Data2});
                    }
                }
                ++ii;
            }
        }
        // Markers of this measure at or beyond its length go with the song's end.
        while (nextMarker < markers.size() && markers[nextMarker].Measure <= m) ++nextMarker;
        base += cpm;
        if (cm) cm = RefTo<const MeasureBlock>(cm->Next);
        for (ListedTrack& lt : tracks) {
            if (lt.block) lt.block = RefTo<const MeasureBlock>(lt.block->Next);
        }
    }
    // Every note still pending ends at the final time, whatever its attribute.
    flushOffsBefore(base, false);
    // Kept events inside the song go before the final offs. Those at the end time or later wait
    // until the offs and leftover markers are written.
    writeKeptUpTo(base > 0 ? base - 1 : 0);
    while (!offs.empty()) {
        PendingOff p = offs.top();
        offs.pop();
        // The silent flag is ignored here because no further measure will be walked to end the
        // note. An off due at 2000 in a walk that ends at 1920 is written at 1920.
        w.Event(base, {p.status, p.pitch, p.velocity});
    }
    if (conductorEvents) {
        // Markers the walk did not reach (beyond the end, or past their measure's length).
        int endMeasure = measures;
        for (std::size_t i = 0; i < markers.size(); ++i) {
            const MarkerRecord& mk = markers[i];
            if (markerWritten[i]) continue;
            std::uint64_t t = base;
            // Measures past the end are counted with the last measure's length. After 4 measures
            // of 960 clocks, a marker at measure index 6, clock 120, lands at 3840 + 2 * 960 + 120
            // = 5880. These go out as text events, not as marker events.
            if (mk.Measure >= endMeasure)
                t += static_cast<std::uint64_t>(mk.Measure - endMeasure) * cpm;
            t += mk.Clock;
            w.Text(t, kMetaText, mk.Text, sizeof mk.Text, mk.Kind == kMciMarker);
        }
    }
    // Kept events past the song's end, at their own times.
    writeKeptUpTo(~std::uint64_t{0} >> 1);
    w.Finish();
}

}  // namespace

std::vector<std::uint8_t> BuildMidiFile(int format, bool riff,
                                        std::span<const MarkerRecord> markers) {
    std::vector<std::uint8_t> out;
    TrackRecord* table = GetTrackTable();
    int measures = GetTransportState().SongMeasureCount;
    std::vector<int> dataTracks;
    for (int t = 0; t < kTrackCount; ++t) {
        if (table[t].MeasureCount > 0) dataTracks.push_back(t);
    }
    auto listed = [&](int t) {
        const TrackRecord& r = table[t];
        ListedTrack lt{t, 0xFF, 0, RefTo<const MeasureBlock>(r.FirstMeasure)};
        if (r.Channel >= 1 && r.Channel <= 16) {
            lt.mask = StatusKind(0xFF);  // the kind of status, any channel
            lt.channel = static_cast<std::uint8_t>(r.Channel - 1);
        }
        return lt;
    };
    // Format 1 has one chunk for the conductor plus one for each track with measures. This count
    // must match the WriteChunk calls below.
    std::uint16_t chunks = format == 0 ? 1 : static_cast<std::uint16_t>(1 + dataTracks.size());
    const std::uint8_t header[14] = {'M',
                                     'T',
                                     'h',
                                     'd',
                                     0,
                                     0,
                                     0,
                                     6,
                                     0,
                                     static_cast<std::uint8_t>(format ? 1 : 0),
                                     static_cast<std::uint8_t>(chunks >> 8),
                                     static_cast<std::uint8_t>(chunks),
                                     0,
                                     240};
    // The header states a body length of 6, the format, the chunk count and 240 ticks per quarter.
    // Any format other than 0 is written as 1.
    out.insert(out.end(), header, header + 14);
    if (format == 0) {
        std::vector<ListedTrack> all;
        all.reserve(dataTracks.size());
        for (int t : dataTracks) all.push_back(listed(t));
        WriteChunk(out, true, all, measures, markers, false, KeptEventsOf({}, true));
    } else {
        WriteChunk(out, true, {}, measures, markers, false, KeptEventsOf({kKeptConductor}));
        for (int t : dataTracks) {
            // The walk ends with the shorter of track and song, so a short track's chunk ends its
            // notes at the track's own last measure. Tempo, meter and markers are left to the
            // conductor's chunk.
            WriteChunk(out, false, {listed(t)}, std::min<int>(table[t].MeasureCount, measures), {},
                       true, KeptEventsOf({t}));
        }
    }
    if (riff) {
        std::vector<std::uint8_t> wrapped;
        auto le32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) wrapped.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        wrapped.insert(wrapped.end(), {'R', 'I', 'F', 'F'});
        // The outer size counts the form name, the inner tag, the inner length and the data: 100
        // bytes of MIDI give 112 here and 100 below. RIFF numbers are stored low byte first,
        // unlike those in the MIDI data.
        le32(static_cast<std::uint32_t>(out.size() + 12));
        wrapped.insert(wrapped.end(), {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'});
        le32(static_cast<std::uint32_t>(out.size()));
        wrapped.insert(wrapped.end(), out.begin(), out.end());
        if (out.size() & 1) wrapped.push_back(0);  // RIFF chunks are padded to even length
        return wrapped;
    }
    return out;
}

FileError WriteMidiSong(const std::string& path, int format, bool riff,
                        std::span<const MarkerRecord> markers) {
    // The whole file is built in memory before the disk is touched.
    std::vector<std::uint8_t> bytes = BuildMidiFile(format, riff, markers);
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace velmora
