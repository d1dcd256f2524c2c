/*
 * Decodes the bytes of a native song file into a NativeSongImage and checks them before the song
 * is used. ReadNativeSongImage first goes through the chunks in file order, storing track records,
 * measures, markers, notes, kept events and exact tempos. Small faults in records and markers are
 * repaired on the way, while a damaged structure ends the read with a reason in Problem. Measures
 * are checked in a second pass, because a track's events can be judged only against the
 * conductor's measure lengths, and the conductor may come later in the file than the track.
 */
#include "files/NativeSongImage.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "files/ByteReader.h"
#include "files/CurrentSong.h"
#include "files/NativeChunks.h"
#include "files/TextEncoding.h"
#include "song/MeasureBlock.h"
#include "song/MidiMessages.h"
#include "song/TimeBase.h"

namespace velmora {

namespace {

bool IsPowerOfTwoUpTo64(int v) {
    // Clearing the lowest set bit of a power of two leaves 0: 8 & 7 is 0, but 12 & 11 is 8. The
    // lower bound keeps out 0, which would pass the bit test.
    return v >= 1 && v <= 64 && (v & (v - 1)) == 0;
}

void Terminate(char* text, std::size_t size) {
    // Text from a file may fill its field with no terminator. The last byte is given up so that
    // string functions stop inside the field.
    text[size - 1] = '\0';
}

std::string Where(int record, int measure) {
    char buf[64];
    if (record == kConductorList) {
        // Records and measures count from 0 in memory and from 1 in messages: record 0, measure 4
        // reads "track 1, measure 5".
        std::snprintf(buf, sizeof buf, "conductor measure %d", measure + 1);
    } else {
        std::snprintf(buf, sizeof buf, "track %d, measure %d", record + 1, measure + 1);
    }
    return buf;
}

// Values of a track record that readers use as indices or in MIDI status bytes are brought into
// range; a value out of range reads as "none".
void RepairTrackRecord(TrackRecord& r) {
    // The terminator must be in place before the text is repaired.
    Terminate(r.Name, sizeof r.Name);
    RepairTextField(r.Name, sizeof r.Name);
    // A block reference saved in a file means nothing in this run's memory.
    r.FirstMeasure = kNullRef;
    r.Flags &= kTrackPlay | kTrackRecord | kTrackRecordVolume;
    if (r.Channel > 16) r.Channel = 0;
    // Program and volume keep 0 for none and the MIDI value plus one otherwise, so 128 is still
    // valid.
    if (r.Program > 128) r.Program = 0;
    // The mixer line bit changes how the record is read: without it the port may be 0 or 1, and
    // with it the program is held below the size of the mixer line table.
    if ((r.Port & kPortMixerLine) == 0 && r.Port > 1) r.Port = 0;
    if ((r.Port & kPortMixerLine) != 0 && r.Program >= kMixerLineTableSize) r.Program = 0;
    if (r.Volume > 128) r.Volume = 0;
    // Split point and volume controller fall back to a usable default instead of 0.
    if (r.SplitPoint > 127) r.SplitPoint = kMiddleC;
    if (r.VolumeController > 127) r.VolumeController = kDefaultVolumeController;
    if (r.ControllerValue > 128) r.ControllerValue = 0;
}

// Kept events of one chunk. An entry out of range ends the chunk's entries; a piece that goes
// on joins the event before it.
void ReadKeptEvents(std::span<const std::uint8_t> chunk, std::vector<KeptEvent>& events,
                    bool& goesOn) {
    ByteReader in(chunk);
    std::uint8_t list, kind, flags, zero;
    std::uint32_t clock;
    std::uint16_t length;
    while (in.U8(list) && in.U8(kind) && in.U8(flags) && in.U8(zero) && in.U32LE(clock) &&
           in.U16LE(length)) {
        // The length is checked against the bytes left before any data is copied. The clock is
        // held to what a signed 32-bit number can carry.
        if (list > kKeptConductor || !IsKeptKind(kind) || clock > INT32_MAX ||
            length > in.Remaining())
            break;
        // A piece joins the last event if that one was marked as going on and has the same list
        // and kind; otherwise it starts a new event. The joined event keeps the clock of its first
        // piece. goesOn belongs to the caller, so an event can continue from one chunk into the
        // next.
        const bool joins =
            goesOn && !events.empty() && events.back().List == list && events.back().Kind == kind;
        if (!joins) {
            KeptEvent e;
            e.List = list;
            e.Kind = kind;
            e.Clock = clock;
            events.push_back(std::move(e));
        }
        events.back().Data.insert(events.back().Data.end(), in.Here(), in.Here() + length);
        in.Advance(length);
        goesOn = (flags & 1) != 0;
    }
}

}  // namespace

// Checks the fixed part of a conductor measure, then its list of tempo changes if it has one. The
// reason in why is set just on failure.
bool ConductorMeasureIsSound(std::span<const std::uint8_t> data, std::string& why) {
    if (data.size() < kConductorDataLength) {
        why = "a conductor measure is too short";
        return false;
    }
    ConductorMeasure c;
    // Copied out rather than cast, since the bytes may lie at any alignment. The size test above
    // has to come first.
    std::memcpy(&c, data.data(), sizeof c);
    if (c.ClocksPerMeasure == 0 || c.ClocksPerBeat == 0 || c.ClocksPerBeat > c.ClocksPerMeasure) {
        why = "a measure has no length or no beat";
        return false;
    }
    if (c.Tempo < kMinTempo || c.Tempo > kMaxTempo || c.MeterTop < 1 || c.MeterTop > 16 ||
        !IsPowerOfTwoUpTo64(c.MeterBottom) || c.KeySignature > 14) {
        why = "a measure has a tempo, meter or key out of range";
        return false;
    }
    if (!c.HasTempoChanges) {
        // Without tempo changes nothing may follow the fixed part, not even an end mark.
        if (data.size() != kConductorDataLength) {
            why = "a conductor measure has a wrong length";
            return false;
        }
        return true;
    }
    std::size_t rest = data.size() - kConductorDataLength;
    // The list is one or more pairs of four bytes and a two-byte end mark. A rest of 6 holds one
    // pair and 10 holds two; 8 is refused because 6 does not divide by 4.
    if (rest < 6 || (rest - 2) % 4 != 0) {
        why = "a tempo change list has a wrong length";
        return false;
    }
    std::size_t pairs = (rest - 2) / 4;
    const std::uint8_t* p = data.data() + kConductorDataLength;
    int previous = 0;
    for (std::size_t i = 0; i < pairs; ++i, p += 4) {
        int clock = p[0] | (p[1] << 8);
        int tempo = p[2] | (p[3] << 8);
        // Clocks must rise strictly, so two changes at one clock are refused. As previous starts
        // at 0, so is a change at clock 0, where the measure's own tempo applies.
        if (clock <= previous || clock >= c.ClocksPerMeasure || tempo < kMinTempo ||
            tempo > kMaxTempo) {
            why = "a tempo change is out of order or out of range";
            return false;
        }
        previous = clock;
    }
    // The loop has moved p past the last pair, to where the end mark must stand.
    if ((p[0] | (p[1] << 8)) != kEventEnd) {
        why = "a tempo change list has no end";
        return false;
    }
    return true;
}

// Walks the events of one measure up to the end mark, checking that each lies within the data
// before its bytes are read. An empty measure still needs the two bytes of its end mark.
bool TrackMeasureIsSound(std::span<const std::uint8_t> data, std::uint16_t clocksPerMeasure,
                         std::string& why) {
    std::size_t at = 0;
    int previous = 0;
    while (true) {
        if (at + 2 > data.size()) {
            why = "a measure's events have no end";
            return false;
        }
        const std::uint8_t* e = data.data() + at;
        int time = EventTime(e);
        if (time == kEventEnd) return true;  // bytes after the end are ignored, as in memory
        // The end mark is just two bytes long, so the status byte needs a bounds check of its own.
        if (at + 3 > data.size()) {
            why = "an event is cut off";
            return false;
        }
        const std::uint8_t kind = StatusKind(e[2]);
        // The status decides the size of the event, and with it where the next one starts. An
        // unknown status is therefore refused rather than skipped. Separate note-offs are refused
        // too, as a note event carries its own duration and off velocity.
        const int size = kind == kNoteOn ? kNoteEventSize : kShortEventSize;
        if (kind < kNoteOn || kind > kPitchBend ||
            at + static_cast<std::size_t>(size) > data.size()) {
            why = "an event has an unknown status or is cut off";
            return false;
        }
        // Equal times are allowed, so chords pass. An event at the measure's length already
        // belongs to the next measure.
        if (time < previous || time >= clocksPerMeasure) {
            why = "an event lies outside its measure or out of order";
            return false;
        }
        // MIDI data bytes stop at 127; a higher value would be read as a status byte. The third
        // byte is checked for notes alone, as short events are not judged on it.
        if (e[3] > 127 || e[4] > 127 || (kind == kNoteOn && e[5] > 127)) {
            why = "an event has a data byte out of range";
            return false;
        }
        previous = time;
        at += static_cast<std::size_t>(size);
    }
}

NativeReadResult ReadNativeSongImage(std::span<const std::uint8_t> bytes, NativeSongImage& image) {
    // Starting from an empty image keeps data of an earlier read from mixing with this one, even
    // if the read fails.
    image = NativeSongImage{};
    ByteReader in(bytes);
    if (!in.Read(&image.Header, sizeof image.Header)) return NativeReadResult::HeaderUnreadable;
    Terminate(image.Header.Name, sizeof image.Header.Name);
    int markerCount = image.Header.MarkerCount;
    bool oldMarkers = image.Header.Version < kSongFormatVersion;
    bool markersSeen = false;
    bool keptGoesOn = false;

    while (true) {
        std::uint8_t tag[4];
        // Fewer than eight bytes cannot hold a chunk header. They are taken as the end of the file
        // and not as an error.
        std::uint32_t length = 0;
        // The end of the file ends the song.
        if (in.Remaining() < 8 || !in.Read(tag, 4) || !in.U32LE(length)) break;
        // The length includes the eight bytes of the header, and just its low 16 bits count:
        // 0x00010010 is read as 16, which leaves 8 bytes of content. A value below 8 must be
        // refused first, or the unsigned subtraction would wrap to a huge number.
        std::size_t chunk = length & 0xFFFF;
        if (chunk < 8) {
            image.Problem = "a chunk has a length shorter than its header";
            return NativeReadResult::Damaged;
        }
        std::size_t n = chunk - 8;
        if (tag[0] == 'T' && tag[1] == 'K') {
            if (tag[2] < '0' || tag[2] > '9' || tag[3] < '0' || tag[3] > '9') {
                if (!in.Skip(n)) return NativeReadResult::ChunkShort;
                continue;
            }
            int number = (tag[2] - '0') * 10 + (tag[3] - '0');
            if (number > kTrackCount) {  // "TK65" and above name no track: skipped
                if (!in.Skip(n)) return NativeReadResult::ChunkShort;
                continue;
            }
            // "TK00" is the conductor and "TK01" is track record 0, so "TK07" goes to record 6.
            int record = number == 0 ? kConductorList : number - 1;
            TrackRecord r{};
            std::memcpy(r.Tag, tag, 4);
            r.ChunkLength = length;
            // Tag and length are the first eight bytes of the record and have been read already,
            // so the body is read in behind them. A chunk longer than the record has its extra
            // bytes skipped.
            std::size_t body = sizeof(TrackRecord) - 8;
            if (n < body || !in.Read(reinterpret_cast<std::uint8_t*>(&r) + 8, body)) {
                return NativeReadResult::TrackChunkShort;
            }
            if (!in.Skip(n - body)) return NativeReadResult::TrackChunkShort;
            if (record == kConductorList) {
                // The conductor's record is read through the same bytes as a track record.
                auto& c = reinterpret_cast<ConductorRecord&>(r);
                Terminate(c.Name, sizeof c.Name);
                // The template is no part of the measure list and has no tempo changes. Clearing
                // the flag lets the check below accept exactly the fixed length.
                c.Template.Next = kNullRef;
                c.Template.DataLength = kConductorDataLength;
                c.TemplateData.HasTempoChanges = 0;
                std::string why;
                if (!ConductorMeasureIsSound(
                        {reinterpret_cast<const std::uint8_t*>(&c.TemplateData),
                         sizeof c.TemplateData},
                        why)) {
                    image.Problem = "the template measure is damaged: " + why;
                    return NativeReadResult::Damaged;
                }
            } else {
                RepairTrackRecord(r);
            }
            auto& measures = image.Measures[record];
            // A second chunk for the same record replaces the first.
            measures.clear();
            // The measures follow the chunk and are not counted in its length. Each is a 16-bit
            // length and that many bytes.
            for (int m = 0; m < r.MeasureCount; ++m) {
                std::uint16_t L;
                if (!in.U16LE(L) || L > in.Remaining()) {
                    // A cut file keeps the measures read so far. The record's count is then set to
                    // what was really read, and no further chunk is looked for.
                    image.Truncated = true;
                    break;
                }
                measures.emplace_back(in.Here(), L);
                in.Advance(L);
            }
            r.MeasureCount = static_cast<std::uint16_t>(measures.size());
            image.Records[record] = r;
            image.Present[record] = true;
            if (image.Truncated) break;
        } else if (std::memcmp(tag, kMarkerTag, 4) == 0) {
            if (n > in.Remaining()) return NativeReadResult::ChunkShort;
            // Older files have shorter markers. What they lack stays as the empty MarkerRecord set
            // it.
            std::size_t size = oldMarkers ? kOldMarkerSize : sizeof(MarkerRecord);
            // The count is the smallest of what the chunk holds, what the header states and what a
            // song may have. A negative header count gives no markers.
            std::size_t count =
                std::min<std::size_t>({n / size, static_cast<std::size_t>(std::max(markerCount, 0)),
                                       static_cast<std::size_t>(kMaxMarkers)});
            image.Markers.assign(count, MarkerRecord{});
            for (std::size_t i = 0; i < count; ++i) {
                std::memcpy(&image.Markers[i], in.Here() + i * size, size);
                MarkerRecord& mk = image.Markers[i];
                Terminate(mk.Text, sizeof mk.Text);
                RepairTextField(mk.Text, sizeof mk.Text);
                if (mk.Kind > kMciMarker) mk.Kind = kTextMarker;
            }
            in.Advance(n);
            markersSeen = true;
        } else if (std::memcmp(tag, kNotepadTag, 4) == 0) {
            if (n > in.Remaining()) return NativeReadResult::ChunkShort;
            // One byte of the notepad buffer is left for the terminator, and the text ends early
            // at a zero byte.
            std::size_t keep = std::min(n, kNotepadBufferSize - 1);
            const char* text = reinterpret_cast<const char*>(in.Here());
            image.Notepad.assign(text, strnlen(text, keep));
            in.Advance(n);
        } else if (std::memcmp(tag, kKeptEventTag, 4) == 0) {
            if (n > in.Remaining()) return NativeReadResult::ChunkShort;
            ReadKeptEvents({in.Here(), n}, image.KeptEvents, keptGoesOn);
            in.Advance(n);
        } else if (std::memcmp(tag, kExactTempoTag, 4) == 0) {
            if (n > in.Remaining()) return NativeReadResult::ChunkShort;
            // A reader of its own keeps the entries from running past this chunk. Once one value
            // cannot be read, the rest of that entry is not tried.
            ByteReader entries({in.Here(), n});
            std::uint16_t measure, points;
            while (entries.U16LE(measure) && entries.U16LE(points)) {
                std::vector<std::uint32_t> micros(points);
                bool whole = true;
                for (std::uint32_t& u : micros) whole = whole && entries.U32LE(u);
                if (!whole) break;  // a cut entry is left out; the whole tempos stay
                image.ExactTempos.emplace_back(measure, std::move(micros));
            }
            in.Advance(n);
        } else {
            // Unknown chunks are stepped over by their length, so a file with chunks this reader
            // does not know can still load.
            if (!in.Skip(n)) return NativeReadResult::ChunkShort;
        }
    }
    if (!markersSeen) image.Markers.clear();
    image.Header.MarkerCount = static_cast<std::int16_t>(image.Markers.size());

    // The conductor decides the song's length; tracks never run past it.
    auto& conductor = image.Measures[kConductorList];
    if (conductor.size() > kMaxMeasures) {
        image.Problem = "the song has more than 9999 measures";
        return NativeReadResult::Damaged;
    }
    std::vector<std::uint16_t> lengths;
    lengths.reserve(conductor.size());
    for (std::size_t m = 0; m < conductor.size(); ++m) {
        std::string why;
        // The check must come before the copy below, since it makes sure that the fixed part is
        // there.
        if (!ConductorMeasureIsSound(conductor[m], why)) {
            image.Problem = Where(kConductorList, static_cast<int>(m)) + ": " + why;
            return NativeReadResult::Damaged;
        }
        ConductorMeasure c;
        std::memcpy(&c, conductor[m].data(), sizeof c);
        // The lengths are collected by measure number, for judging the track events.
        lengths.push_back(c.ClocksPerMeasure);
    }
    for (int t = 0; t < kTrackCount; ++t) {
        auto& measures = image.Measures[t];
        // In a complete file a track beyond the conductor is an error. In a cut file the conductor
        // itself may have lost measures, so the track is trimmed instead: 20 track measures
        // against 12 conductor measures become 12. Either way lengths[m] stays in range below.
        if (measures.size() > conductor.size()) {
            if (!image.Truncated) {
                image.Problem = "a track is longer than the song";
                return NativeReadResult::Damaged;
            }
            measures.resize(conductor.size());
            image.Records[t].MeasureCount = static_cast<std::uint16_t>(measures.size());
        }
        for (std::size_t m = 0; m < measures.size(); ++m) {
            std::string why;
            if (!TrackMeasureIsSound(measures[m], lengths[m], why)) {
                image.Problem = Where(t, static_cast<int>(m)) + ": " + why;
                return NativeReadResult::Damaged;
            }
        }
    }
    for (MarkerRecord& mk : image.Markers) {
        // Done before sorting, because a changed measure number can change a marker's place.
        // Markers beyond the song's last measure are kept, up to the last measure a song can have.
        if (mk.Measure >= kMaxMeasures) mk.Measure = kMaxMeasures - 1;
    }
    // Readers of the marker list rely on its order.
    std::stable_sort(image.Markers.begin(), image.Markers.end(),
                     [](const MarkerRecord& a, const MarkerRecord& b) {
                         // Markers at the same measure and clock stay in file order. The MIDI
                         // writer matches them with one forward index and needs this order.
                         return a.Measure != b.Measure ? a.Measure < b.Measure : a.Clock < b.Clock;
                     });
    // The stored count is replaced by the number of measures really read, which the limit checked
    // above keeps within 16 bits.
    image.Header.MeasureCount = static_cast<std::int16_t>(conductor.size());
    return NativeReadResult::Loaded;
}

}  // namespace velmora
