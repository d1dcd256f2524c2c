#include "files/MidiFileReader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "files/CurrentSong.h"
#include "files/KeptEvents.h"
#include "files/MidiEventStream.h"
#include "files/MidiFileImage.h"
#include "files/SongHeader.h"
#include "files/SongMarkers.h"
#include "files/TextEncoding.h"
#include "resources/TextIds.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/ExactTempo.h"
#include "song/MarkerRecord.h"
#include "song/Markers.h"
#include "song/MeasureBuilder.h"
#include "song/Measures.h"
#include "song/MidiMessages.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/TimeBase.h"

namespace velmora {

namespace {

// Song clocks from ticks at the file's division, carrying the remainders so that no clock is
// lost between events (ticks 1 + 1 at 96 per quarter make clock 5, not 4). A time signature's
// count of 32nd notes per quarter is notation only: delta times are ticks of the division.
class TickClock {
public:
    explicit TickClock(int division) : division_(division) {}
    std::int64_t Advance(std::uint32_t delta) {
        std::int64_t t = static_cast<std::int64_t>(delta) * kClocksPerQuarter + remainder_;
        remainder_ = t % division_;
        return t / division_;
    }

private:
    int division_;
    std::int64_t remainder_ = 0;
};

void CopyText(char* field, std::size_t size, std::span<const std::uint8_t> text) {
    CopyUtf8ToField(field, size, Utf8FromFileText(text));
}

bool HasChannelEvents(std::span<const std::uint8_t> chunk) {
    MidiEventStream events(chunk);
    MidiEvent e;
    while (events.Next(e)) {
        if (e.IsChannel()) return true;
    }
    return false;
}

// What a pass over a track chunk takes from it. The first chunk of a file gives the conductor
// (tempo, meter, key, its texts); when it also carries notes, a second pass builds them once
// the whole conductor is known, so that they land in measures of their meter.
enum class ChunkRole {
    Conductor,
    Data,
};

// A tempo event as the file gives it, where it lands.
struct ExactTempoEvent {
    int Measure;
    int Clock;
    std::uint32_t Micros;
};

// Gives every conductor measure the exact tempos of its tempo points, the tempo in force going
// on into the measures that have none of their own. Events come in time order; at one place
// the last one counts, as for the whole tempos.
void GiveExactTempos(const std::vector<ExactTempoEvent>& events) {
    if (events.empty()) return;
    std::uint32_t current = QuarterMicrosOfTempo(kDefaultConductorMeasure.Tempo);
    std::size_t next = 0;
    std::vector<std::uint32_t> micros;
    MeasureBlock* previous = &Conductor().Template;
    for (int m = 0; MeasureBlock* block = NextMeasure(previous); ++m) {
        const TempoChange* changes = TempoChangesOf(block);
        const int points = TempoPointCount(block);
        micros.assign(static_cast<std::size_t>(points), 0);
        for (int point = 0; point < points; ++point) {
            const int clock = point == 0 ? 0 : changes[point - 1].Clock;
            while (next < events.size() &&
                   (events[next].Measure < m ||
                    (events[next].Measure == m && events[next].Clock <= clock))) {
                current = events[next++].Micros;
            }
            micros[static_cast<std::size_t>(point)] = current;
        }
        const bool whole = std::all_of(micros.begin(), micros.end(), IsWholeTempo);
        if (!whole) {
            if (MeasureBlock* fresh = ConductorBlockWithExactTempos(block, micros)) {
                ReplaceMeasureBlock(kConductorList, previous, fresh);
                block = fresh;
            }
        }
        previous = block;
    }
}

bool IsNoteOff(const MidiEvent& e) {
    const std::uint8_t kind = StatusKind(e.Status);
    return kind == kNoteOff || (kind == kNoteOn && e.Data2 == 0);
}

class TrackReader {
public:
    TrackReader(const MidiFileImage& image, int chunkIndex, ChunkRole role, int record,
                bool conductorChunkHasData, MidiReadReport& report,
                std::vector<MarkerRecord>& markers, std::vector<ExactTempoEvent>& tempos)
        : image_(image),
          chunk_(chunkIndex),
          role_(role),
          record_(record),
          sharedChunk_(conductorChunkHasData && chunkIndex == 0),
          report_(report),
          markers_(markers),
          tempos_(tempos),
          clock_(image.Division) {}

    MidiReadResult Read();

private:
    [[nodiscard]] bool GivesConductor() const { return role_ == ChunkRole::Conductor; }
    [[nodiscard]] bool IsDataTrack() const { return role_ == ChunkRole::Data; }
    void MoveBy(std::int64_t clocks);
    void Meta(const MidiEvent& e);
    void Text(const MidiEvent& e);
    void Keep(const MidiEvent& e);
    MidiReadResult Channel(const MidiEvent& e);
    // The last measure something of the event lands in: a note-off on a bar line ends its note
    // in the measure before and makes no measure of its own.
    [[nodiscard]] int MeasureOfEvent(const MidiEvent& e) const {
        return IsNoteOff(e) && position_ == 0 && measure_ > 0 ? measure_ - 1 : measure_;
    }

    const MidiFileImage& image_;
    int chunk_;
    ChunkRole role_;
    int record_;        // the track filled by a data pass
    bool sharedChunk_;  // the conductor's chunk, which also carries a track's data
    MidiReadReport& report_;
    std::vector<MarkerRecord>& markers_;
    std::vector<ExactTempoEvent>& tempos_;
    TickClock clock_;
    // The track starts before measure 0 with the position at the template's length, so the
    // first event creates measure 0.
    int measure_ = -1;
    int needed_ = -1;                // the last measure the track must have
    int length_ = 0;                 // ClocksPerMeasure of measure_, 0 when it must be looked up
    MeasureBlock* meter_ = nullptr;  // the conductor block whose length length_ is
    std::int64_t position_ = 0;
    std::int64_t running_ = 0;
    int tempo_ = kDefaultTempo;
    bool named_ = false;
    bool sawNoteOn_ = false;
    bool programTaken_ = false, volumeTaken_ = false;
    int program_ = -1, volume_ = -1, channel_ = -1;
    bool mixedChannels_ = false;
    int signatureStep_ = 0;
    bool tooLong_ = false;
    std::unique_ptr<MeasureBuilder> builder_;
    std::unique_ptr<SongConductor> conductor_;
    ConductorAppender appender_;
};

void TrackReader::MoveBy(std::int64_t clocks) {
    running_ += clocks;
    position_ += clocks;
    // The length of the current measure is looked up once per measure, not once per event,
    // following the conductor list one step per measure.
    if (length_ == 0) {
        meter_ = measure_ < 0 ? &Conductor().Template : ConductorMeasureAt(measure_);
        length_ = std::max<int>(1, ConductorData(meter_)->ClocksPerMeasure);
    }
    while (position_ >= length_) {
        position_ -= length_;
        ++measure_;
        if (measure_ >= kMaxMeasures) {
            tooLong_ = true;
            return;
        }
        // Measures are made where something lands in them (the measure builder's events, a
        // tempo, meter or key) and, at the track's end, up to its last event; until then a
        // measure past the conductor's end has the last one's length, as a new one would.
        if (MeasureBlock* next = measure_ == 0 ? RefTo<MeasureBlock>(Conductor().Template.Next)
                                               : NextMeasure(meter_)) {
            meter_ = next;
        }  // past the conductor's end the last measure's length goes on
        length_ = std::max<int>(1, ConductorData(meter_)->ClocksPerMeasure);
    }
}

void TrackReader::Keep(const MidiEvent& e) {
    // A chunk read twice keeps its events in the conductor's pass.
    if (IsDataTrack() && sharedChunk_) return;
    KeptEvent kept;
    kept.List = IsDataTrack() ? record_ : kKeptConductor;
    kept.Clock = running_;
    kept.Kind = e.IsSysex() ? e.Status : e.MetaType;
    kept.Data.assign(e.Payload.begin(), e.Payload.end());
    CurrentKeptEvents().push_back(std::move(kept));
}

void TrackReader::Text(const MidiEvent& e) {
    // The first track-name event at the start names a data track. Marker events, and texts of
    // the conductor's chunk, are markers; other texts and names stay with their track. A chunk
    // read twice gives its texts in the conductor's pass.
    const bool name = e.MetaType == kMetaTrackName && running_ == 0 && !named_;
    if (IsDataTrack()) {
        if (name) {
            named_ = true;
            CopyText(GetTrackTable()[record_].Name, sizeof(TrackRecord::Name), e.Payload);
            return;
        }
        if (sharedChunk_) return;
        if (e.MetaType != kMetaMarker) {
            Keep(e);
            return;
        }
    } else if (sharedChunk_ && name) {
        named_ = true;
        return;
    } else if (e.MetaType == kMetaTrackName) {
        Keep(e);
        return;
    }
    if (markers_.size() >= static_cast<std::size_t>(kMaxMarkers) || measure_ < 0) return;
    MarkerRecord mk{};
    mk.Measure = static_cast<std::uint16_t>(measure_);
    mk.Clock = static_cast<std::uint16_t>(position_);
    CopyText(mk.Text, kTextKeep + 1, e.Payload);
    markers_.push_back(mk);
}

void TrackReader::Meta(const MidiEvent& e) {
    switch (e.MetaType) {
        case kMetaTempo: {  // from the first track chunk only
            if (!GivesConductor() || e.Payload.size() < 3 || measure_ < 0) return;
            std::uint32_t u = (e.Payload[0] << 16) | (e.Payload[1] << 8) | e.Payload[2];
            if (u == 0) return;
            u = ClampQuarterMicros(u);
            int tempo = TempoOfQuarterMicros(u);
            tempo_ = tempo;
            tempos_.push_back({measure_, static_cast<int>(position_), u});
            SetTempoChange(measure_, static_cast<int>(position_), tempo);
            length_ = 0;  // the measure's block may have been replaced to hold the change
            return;
        }
        case kMetaKeySignature: {  // sharps (+) or flats (-), then major or minor
            if (!GivesConductor() || e.Payload.size() < 2 || measure_ < 0) return;
            const int sf = static_cast<std::int8_t>(e.Payload[0]);
            if (sf < -7 || sf > 7 || !EnsureMeasure(kConductorList, measure_)) return;
            // The song keeps 0 for no accidentals, 1-7 flats, 8-14 for one to seven sharps.
            ConductorData(ConductorMeasureAt(measure_))->KeySignature =
                static_cast<std::uint8_t>(sf < 0 ? -sf : (sf == 0 ? 0 : 7 + sf));
            return;
        }
        case kMetaTimeSignature: {
            if (!GivesConductor() || e.Payload.size() < 4 || measure_ < 0) return;
            int numerator = std::clamp<int>(e.Payload[0], 1, 16);
            int power = std::min<int>(e.Payload[1], 6);
            int denominator = 1 << power;
            int length = numerator * kClocksPerWholeNote / denominator;
            if (length <= 0) return;
            int click = e.Payload[2] * 10;
            if (click <= 0 || click > length) click = length;
            if (length % click != 0) click = length / numerator;
            if (click <= 0) click = length;
            if (!EnsureMeasure(kConductorList, measure_)) return;
            ConductorMeasure* c = ConductorData(ConductorMeasureAt(measure_));
            c->MeterTop = static_cast<std::uint8_t>(numerator);
            c->MeterBottom = static_cast<std::uint8_t>(denominator);
            c->ClocksPerMeasure = static_cast<std::uint16_t>(length);
            length_ = length;
            c->ClocksPerBeat = static_cast<std::uint16_t>(click);
            c->Tempo = static_cast<std::uint16_t>(std::max(tempo_, kMinTempo));
            return;
        }
        case kMetaText:
        case kMetaTrackName:
        case kMetaMarker:
            Text(e);
            return;
        default:
            if (IsKeptKind(e.MetaType)) Keep(e);
            return;
    }
}

MidiReadResult TrackReader::Channel(const MidiEvent& e) {
    if (!IsDataTrack()) return MidiReadResult::Loaded;
    const std::uint8_t kind = StatusKind(e.Status);
    const int channel = StatusChannel(e.Status);
    if (kind == kNoteOn && e.Data2 > 0) sawNoteOn_ = true;
    if (image_.Format == 1 && !sawNoteOn_) {
        if (kind == kProgramChange && !programTaken_) {
            programTaken_ = true;
            program_ = e.Data1;
            channel_ = channel_ < 0 ? channel : channel_;
            return MidiReadResult::Loaded;
        }
        if (kind == kControlChange && e.Data1 == kDefaultVolumeController && !volumeTaken_) {
            volumeTaken_ = true;
            volume_ = e.Data2;
            channel_ = channel_ < 0 ? channel : channel_;
            return MidiReadResult::Loaded;
        }
    }
    if (channel_ < 0) {
        channel_ = channel;
    } else if (channel != channel_ && e.Status != kKeyPressure) {
        mixedChannels_ = true;
    }
    // The key pressure signature: keys 12, 3, 2 with value 0, in this order, in the first
    // measure of the first data track of a format-1 file.
    if (image_.Format == 1 && record_ == 0 && measure_ == 0 && kind == kKeyPressure &&
        e.Data2 == 0) {
        static constexpr int kKeys[3] = {12, 3, 2};
        if (signatureStep_ < 3 && e.Data1 == kKeys[signatureStep_] && ++signatureStep_ == 3) {
            CurrentSongHeader().Flags |= kSongFlagKeyPressureSignature;
        }
    }
    MeasureBuildStatus s = builder_->FeedMessage(running_, e.Status, e.Data1, e.Data2);
    if (s == MeasureBuildStatus::Ok) return MidiReadResult::Loaded;
    if (s == MeasureBuildStatus::TooManyMeasures) return MidiReadResult::TooLong;
    return MidiReadResult::NoMemory;
}

MidiReadResult TrackReader::Read() {
    position_ = std::max<int>(1, Conductor().TemplateData.ClocksPerMeasure);
    if (IsDataTrack()) {
        conductor_ = std::make_unique<SongConductor>(Conductor());
        MeasureTarget target;
        target.Track = &GetTrackTable()[record_];
        target.Conductor = conductor_.get();
        int track = record_;
        target.EnsureMeasure = [track](int n) { return EnsureMeasure(track, n); };
        // The track grows at its end: each measure block is written once, as the builder
        // leaves the measure, and the conductor grows with it.
        target.EnsureSongMeasure = [this](int n) { return appender_.EnsureMeasure(n); };
        builder_ = std::make_unique<MeasureBuilder>(target);
        if (builder_->Status() != MeasureBuildStatus::Ok) return MidiReadResult::NoMemory;
    }
    MidiEventStream events(image_.Tracks[static_cast<std::size_t>(chunk_)]);
    MidiEvent e;
    MidiReadResult result = MidiReadResult::Loaded;
    while (events.Next(e)) {
        MoveBy(clock_.Advance(e.Delta));
        if (tooLong_) {
            result = MidiReadResult::TooLong;
            break;
        }
        if (e.IsMeta()) {
            Meta(e);
            if (IsDataTrack()) needed_ = std::max(needed_, measure_);
        } else if (e.IsSysex()) {
            Keep(e);
            if (IsDataTrack()) needed_ = std::max(needed_, measure_);
        } else if (e.IsChannel()) {
            result = Channel(e);
            if (IsDataTrack()) needed_ = std::max(needed_, MeasureOfEvent(e));
            if (result != MidiReadResult::Loaded) break;
        }
    }
    if (result == MidiReadResult::Loaded && needed_ >= 0 && !EnsureMeasure(record_, needed_)) {
        result = MidiReadResult::NoMemory;
    }
    if (builder_) {
        MeasureBuildStatus s = builder_->Finish();
        if (result == MidiReadResult::Loaded && s != MeasureBuildStatus::Ok) {
            result = s == MeasureBuildStatus::TooManyMeasures ? MidiReadResult::TooLong
                                                              : MidiReadResult::NoMemory;
        }
        report_.DroppedNotes += builder_->DroppedNotes();
        builder_.reset();
        TrackRecord& r = GetTrackTable()[record_];
        if (r.MeasureCount > 0) r.Flags = kTrackPlay;
        if (program_ >= 0) r.Program = static_cast<std::uint8_t>(program_ + 1);
        if (volume_ >= 0) r.Volume = static_cast<std::uint8_t>(volume_ + 1);
        if (channel_ >= 0 && !mixedChannels_) r.Channel = static_cast<std::uint8_t>(channel_ + 1);
    }
    return result;
}

}  // namespace

MidiReadReport ReadMidiSong(std::span<const std::uint8_t> bytes) {
    MidiReadReport report;
    MidiFileImage image;
    MidiImageStatus status = ReadMidiFileImage(bytes, image);
    report.Riff = image.Riff;
    report.RiffFormBad = status == MidiImageStatus::RiffNotMidi;
    if (status == MidiImageStatus::NotMidi) {
        report.Result = MidiReadResult::NotMidi;
        return report;
    }
    report.Format = image.Format;
    report.SingleTrackChunk = image.Tracks.size() == 1;
    report.Truncated = image.Truncated;

    ClearSong(false);
    CurrentSongState().Modified = false;
    SongHeader& header = CurrentSongHeader();
    header = NewSongHeader();
    CurrentNotepadText().clear();
    CurrentKeptEvents().clear();
    ConductorMeasure& t = Conductor().TemplateData;
    t.MeterTop = 4;
    t.MeterBottom = 4;
    t.ClocksPerBeat = kClocksPerQuarter;
    t.ClocksPerMeasure = kClocksPerWholeNote;
    t.Tempo = kDefaultTempo;

    std::vector<MarkerRecord> markers;
    std::vector<ExactTempoEvent> tempos;
    // A format-1 file whose first track carries notes or other channel data as well as the
    // tempo map: that data is not dropped but becomes track 1, and the further tracks follow.
    // A format-0 file's one track is the conductor's and track 1 alike.
    bool firstTrackHasData =
        !image.Tracks.empty() && (image.Format == 0 || HasChannelEvents(image.Tracks[0]));
    struct Pass {
        int Chunk;
        ChunkRole Role;
        int Record;
    };
    std::vector<Pass> passes;
    if (!image.Tracks.empty()) passes.push_back({0, ChunkRole::Conductor, -1});
    for (std::size_t i = 0; i < image.Tracks.size(); ++i) {
        int chunk = static_cast<int>(i);
        // A format-0 file has one track; further tracks of a file that says format 0 all the
        // same are kept as further tracks rather than dropped.
        int record = firstTrackHasData ? chunk : chunk - 1;
        if (record < 0) continue;
        if (record >= kTrackCount) break;
        passes.push_back({chunk, ChunkRole::Data, record});
    }
    for (const Pass& pass : passes) {
        TrackReader reader(image, pass.Chunk, pass.Role, pass.Record, firstTrackHasData, report,
                           markers, tempos);
        MidiReadResult r = reader.Read();
        if (pass.Role == ChunkRole::Conductor) GiveExactTempos(tempos);
        if (r != MidiReadResult::Loaded) {
            report.Result = r;
            break;
        }
    }
    // Markers whose text starts with ">" send their command strings to media devices.
    for (MarkerRecord& mk : markers) {
        if (mk.Text[0] == '>') {
            mk.Kind = kMciMarker;
            std::memmove(mk.Text, mk.Text + 1, sizeof mk.Text - 1);
            mk.Text[sizeof mk.Text - 1] = '\0';
        }
    }
    // A marker's beat and time code follow from its place once the conductor is read.
    for (MarkerRecord& mk : markers) FillMarkerTimes(mk);
    std::stable_sort(markers.begin(), markers.end(),
                     [](const MarkerRecord& a, const MarkerRecord& b) {
                         return a.Measure != b.Measure ? a.Measure < b.Measure : a.Clock < b.Clock;
                     });
    InstallSongMarkers(markers);
    if (GetTransportState().SongMeasureCount > 0) TemplateFromFirstMeasure();
    if (header.Flags & kSongFlagKeyPressureSignature) {
        for (int tr = 0; tr < kTrackCount; ++tr) GetTrackTable()[tr].Device = 1;
    }
    SongConductor conductor(Conductor());
    RecomputeSeconds(conductor);
    CurrentSongState().Modified = false;
    return report;
}

}  // namespace velmora
