#include "files/MidiFileReader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/Engine.h"
#include "files/CurrentSong.h"
#include "files/MidiEventStream.h"
#include "files/MidiFileImage.h"
#include "files/SongHeader.h"
#include "files/SongMarkers.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/MeasureBuilder.h"
#include "song/Measures.h"
#include "song/SongState.h"
#include "song/TimeBase.h"

namespace velmora {

namespace {

constexpr int kTextKeep = 95;  // bytes of a text kept, with room for the terminating zero

// Song clocks from ticks at the file's division, carrying the remainders so that no clock is
// lost between events (ticks 1 + 1 at 96 per quarter make clock 5, not 4), and scaled by the
// time factor a time signature's 32nd-note count sets.
struct TimeFactor {
    int Num = 1;
    int Den = 1;
};

class TickClock {
public:
    explicit TickClock(int division) : division_(division) {}
    std::int64_t Advance(std::uint32_t delta) {
        std::int64_t t = static_cast<std::int64_t>(delta) * kClocksPerQuarter + remainder_;
        std::int64_t clocks = t / division_;
        remainder_ = t % division_;
        std::int64_t scaled = clocks * factorNum_ + factorRemainder_;
        factorRemainder_ = scaled % factorDen_;
        return scaled / factorDen_;
    }
    void SetFactor(int num, int den) {
        factorNum_ = num;
        factorDen_ = den;
        factorRemainder_ = 0;
    }

private:
    int division_;
    std::int64_t remainder_ = 0;
    int factorNum_ = 1, factorDen_ = 1;
    std::int64_t factorRemainder_ = 0;
};

void CopyText(char* field, std::size_t size, std::span<const std::uint8_t> text) {
    std::size_t n = std::min(text.size(), size - 1);
    std::memset(field, 0, size);
    for (std::size_t i = 0; i < n && text[i] != 0; ++i) field[i] = static_cast<char>(text[i]);
}

bool HasChannelEvents(std::span<const std::uint8_t> chunk) {
    MidiEventStream events(chunk);
    MidiEvent e;
    while (events.Next(e)) {
        if (e.IsChannel()) return true;
    }
    return false;
}

class TrackReader {
public:
    TrackReader(const MidiFileImage& image, int chunkIndex, int record, MidiReadReport& report,
                std::vector<MarkerRecord>& markers)
        : image_(image),
          chunk_(chunkIndex),
          record_(record),
          report_(report),
          markers_(markers),
          clock_(image.Division) {}

    // False when memory ran out; the song keeps what was read.
    // factor: the file's time factor (8 / thirty-seconds per quarter), which a time signature
    // of the first track chunk's first measure sets and every later chunk uses.
    MidiReadResult Read(TimeFactor& factor);

private:
    bool GivesConductor() const { return chunk_ == 0; }
    bool IsDataTrack() const { return record_ >= 0; }
    bool MoveBy(std::int64_t clocks);
    bool MakeMeasuresToTheEnd();
    void Meta(const MidiEvent& e);
    MidiReadResult Channel(const MidiEvent& e);

    const MidiFileImage& image_;
    int chunk_;
    int record_;  // the track filled, or -1 for a conductor chunk
    MidiReadReport& report_;
    std::vector<MarkerRecord>& markers_;
    TickClock clock_;
    // The track starts before measure 0 with the position at the template's length, so the
    // first event creates measure 0.
    TimeFactor* factor_ = nullptr;
    int measure_ = -1;
    int length_ = 0;                 // ClocksPerMeasure of measure_, 0 when it must be looked up
    MeasureBlock* meter_ = nullptr;  // the conductor block whose length length_ is
    std::int64_t position_ = 0;
    std::int64_t running_ = 0;
    int tempo_ = 120;
    bool sawNoteOn_ = false;
    bool programTaken_ = false, volumeTaken_ = false;
    int program_ = -1, volume_ = -1, channel_ = -1;
    bool mixedChannels_ = false;
    int signatureStep_ = 0;
    bool tooLong_ = false;
    std::unique_ptr<MeasureBuilder> builder_;
    std::unique_ptr<SongConductor> conductor_;
};

bool TrackReader::MoveBy(std::int64_t clocks) {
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
            return true;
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
    return true;
}

// A track whose conductor is complete gets all its measures in one step before its events are
// built into them, so that no measure is looked for from the list's head one by one.
bool TrackReader::MakeMeasuresToTheEnd() {
    TickClock clock = clock_;
    std::int64_t end = 0;
    MidiEventStream events(image_.Tracks[static_cast<std::size_t>(chunk_)]);
    MidiEvent e;
    bool any = false;
    while (events.Next(e)) {
        end += clock.Advance(e.Delta);
        any = true;
    }
    if (!any) return true;
    SongConductor conductor(Conductor());
    ConductorCursor cursor(conductor);
    cursor.AdvanceTo(end);
    return EnsureMeasure(record_, std::min(cursor.Measure(), kMaxMeasures - 1));
}

void TrackReader::Meta(const MidiEvent& e) {
    switch (e.MetaType) {
        case 0x51: {  // tempo, from the first track chunk only
            if (!GivesConductor() || e.Payload.size() < 3 || measure_ < 0) return;
            std::uint32_t u = (e.Payload[0] << 16) | (e.Payload[1] << 8) | e.Payload[2];
            if (u == 0) return;
            int tempo = ClampTempo(static_cast<int>((60000000u + u / 2) / u));
            tempo_ = tempo;
            SetTempoChange(measure_, static_cast<int>(position_), tempo);
            length_ = 0;  // the measure's block may have been replaced to hold the change
            return;
        }
        case 0x59: {  // key signature: sharps (+) or flats (-), then major or minor
            if (!GivesConductor() || e.Payload.size() < 2 || measure_ < 0) return;
            const int sf = static_cast<std::int8_t>(e.Payload[0]);
            if (sf < -7 || sf > 7 || !EnsureMeasure(kConductorList, measure_)) return;
            // The song keeps 0 for no accidentals, 1-7 flats, 8-14 for one to seven sharps.
            ConductorData(ConductorMeasureAt(measure_))->KeySignature =
                static_cast<std::uint8_t>(sf < 0 ? -sf : (sf == 0 ? 0 : 7 + sf));
            return;
        }
        case 0x58: {  // time signature
            if (e.Payload.size() < 4 || measure_ < 0) return;
            int numerator = std::clamp<int>(e.Payload[0], 1, 16);
            int power = std::min<int>(e.Payload[1], 6);
            int denominator = 1 << power;
            int length = numerator * 960 / denominator;
            if (length <= 0) return;
            int click = e.Payload[2] * 10;
            if (click <= 0 || click > length) click = length;
            if (length % click != 0) click = length / numerator;
            if (click <= 0) click = length;
            if (GivesConductor() && measure_ == 0 && e.Payload[3] != 0 && e.Payload[3] != 8) {
                clock_.SetFactor(8, e.Payload[3]);
                factor_->Num = 8;
                factor_->Den = e.Payload[3];
            }
            if (!GivesConductor() || !EnsureMeasure(kConductorList, measure_)) return;
            ConductorMeasure* c = ConductorData(ConductorMeasureAt(measure_));
            c->MeterTop = static_cast<std::uint8_t>(numerator);
            c->MeterBottom = static_cast<std::uint8_t>(denominator);
            c->ClocksPerMeasure = static_cast<std::uint16_t>(length);
            length_ = length;
            c->ClocksPerBeat = static_cast<std::uint16_t>(click);
            c->Tempo = static_cast<std::uint16_t>(std::max(tempo_, kMinTempo));
            return;
        }
        case 0x01:
        case 0x03:
        case 0x06: {
            if (IsDataTrack() && running_ == 0 && e.MetaType != 0x06) {
                CopyText(GetTrackTable()[record_].Name, sizeof(TrackRecord::Name), e.Payload);
                return;
            }
            if (markers_.size() >= static_cast<std::size_t>(kMaxMarkers) || measure_ < 0) return;
            MarkerRecord mk{};
            mk.Measure = static_cast<std::uint16_t>(measure_);
            mk.Clock = static_cast<std::uint16_t>(position_);
            CopyText(mk.Text, kTextKeep + 1, e.Payload);
            markers_.push_back(mk);
            return;
        }
        default:
            return;
    }
}

MidiReadResult TrackReader::Channel(const MidiEvent& e) {
    if (!IsDataTrack()) return MidiReadResult::Loaded;
    std::uint8_t kind = e.Status & 0xF0;
    int channel = e.Status & 0x0F;
    if (kind == 0x90 && e.Data2 > 0) sawNoteOn_ = true;
    if (image_.Format == 1 && !sawNoteOn_) {
        if (kind == 0xC0 && !programTaken_) {
            programTaken_ = true;
            program_ = e.Data1;
            channel_ = channel_ < 0 ? channel : channel_;
            return MidiReadResult::Loaded;
        }
        if (kind == 0xB0 && e.Data1 == 7 && !volumeTaken_) {
            volumeTaken_ = true;
            volume_ = e.Data2;
            channel_ = channel_ < 0 ? channel : channel_;
            return MidiReadResult::Loaded;
        }
    }
    if (channel_ < 0) {
        channel_ = channel;
    } else if (channel != channel_ && e.Status != 0xA0) {
        mixedChannels_ = true;
    }
    // The key pressure signature: keys 12, 3, 2 with value 0, in this order, in the first
    // measure of the first data track of a format-1 file.
    if (image_.Format == 1 && record_ == 0 && measure_ == 0 && kind == 0xA0 && e.Data2 == 0) {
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

MidiReadResult TrackReader::Read(TimeFactor& factor) {
    factor_ = &factor;
    clock_.SetFactor(factor.Num, factor.Den);
    position_ = std::max<int>(1, Conductor().TemplateData.ClocksPerMeasure);
    if (IsDataTrack()) {
        conductor_ = std::make_unique<SongConductor>(Conductor());
        MeasureTarget target;
        target.Track = &GetTrackTable()[record_];
        target.Conductor = conductor_.get();
        int track = record_;
        target.EnsureMeasure = [track](int n) { return EnsureMeasure(track, n); };
        builder_ = std::make_unique<MeasureBuilder>(target);
        if (builder_->Status() != MeasureBuildStatus::Ok) return MidiReadResult::NoMemory;
    }
    MidiEventStream events(image_.Tracks[static_cast<std::size_t>(chunk_)]);
    MidiEvent e;
    MidiReadResult result = MidiReadResult::Loaded;
    if (IsDataTrack() && !GivesConductor() && !MakeMeasuresToTheEnd())
        return MidiReadResult::NoMemory;
    while (events.Next(e)) {
        if (!MoveBy(clock_.Advance(e.Delta))) {
            result = MidiReadResult::NoMemory;
            break;
        }
        if (tooLong_) {
            result = MidiReadResult::TooLong;
            break;
        }
        if (e.IsMeta()) {
            Meta(e);
        } else if (e.IsChannel()) {
            result = Channel(e);
            if (result != MidiReadResult::Loaded) break;
        }
    }
    if (result == MidiReadResult::Loaded && measure_ >= 0 &&
        !EnsureMeasure(IsDataTrack() ? record_ : kConductorList, measure_)) {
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

    ClearSong(false);
    CurrentSongState().Modified = false;
    SongHeader& header = CurrentSongHeader();
    header = NewSongHeader();
    CurrentNotepadText().clear();
    ConductorMeasure& t = Conductor().TemplateData;
    t.MeterTop = 4;
    t.MeterBottom = 4;
    t.ClocksPerBeat = 240;
    t.ClocksPerMeasure = 960;
    t.Tempo = 120;

    std::vector<MarkerRecord> markers;
    TimeFactor factor;
    // A format-1 file whose first track carries notes or other channel data as well as the
    // tempo map: that data is not dropped but becomes track 1, and the further tracks follow.
    bool firstTrackHasData =
        image.Format == 1 && !image.Tracks.empty() && HasChannelEvents(image.Tracks[0]);
    for (std::size_t i = 0; i < image.Tracks.size(); ++i) {
        int chunk = static_cast<int>(i);
        int record;
        if (image.Format == 1) {
            record = firstTrackHasData ? chunk : (chunk == 0 ? -1 : chunk - 1);
        } else {
            // A format-0 file has one track; further tracks of a file that says format 0 all
            // the same are kept as further tracks rather than dropped.
            record = chunk;
        }
        if (record >= kTrackCount) break;
        TrackReader reader(image, chunk, record, report, markers);
        MidiReadResult r = reader.Read(factor);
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
