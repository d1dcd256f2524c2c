/*
 * Supplies a score's names, meters, keys and notes from one of two places: a track of the current
 * song, or measures held in memory. Both kinds of Build fill the caller's ScoreList and run
 * LayoutScore only once its measures are in. The in-memory source has to be given its measures
 * through AddMeasure first; it packs them into byte blocks that Build later reads as MeasureBlock.
 */
#include "notation/draw/ScoreSource.h"

#include <algorithm>
#include <cstring>

#include "notation/BuildScore.h"
#include "notation/LayoutScore.h"
#include "notation/PitchSpelling.h"
#include "notation/ScoreImport.h"
#include "song/Conductor.h"
#include "song/Measures.h"
#include "song/MidiMessages.h"

namespace velmora {
namespace {

MeasureSignature SignatureOf(const ConductorMeasure& c) {
    MeasureSignature s;
    s.ClocksPerBeat = c.ClocksPerBeat;
    s.ClocksPerMeasure = c.ClocksPerMeasure;
    s.MeterTop = c.MeterTop;
    s.MeterBottom = c.MeterBottom;
    s.KeySignature = ValidKey(c.KeySignature);
    return s;
}

}  // namespace

SongTrackSource::SongTrackSource(int track, std::string songName, const NotationSettings& settings,
                                 int splitPoint)
    : track_(track), songName_(std::move(songName)), settings_(settings), splitPoint_(splitPoint) {}

std::string SongTrackSource::TrackName() const {
    const TrackRecord& t = Track(track_);
    // The length is bounded by the array, so a name filling it with no terminating zero is still
    // read correctly.
    return std::string(t.Name, strnlen(t.Name, sizeof t.Name));
}

int SongTrackSource::SongMeasureCount() const {
    // The qualifier is needed: unqualified, the name would find this method and recurse without
    // end.
    return velmora::SongMeasureCount();
}

MeasureSignature SongTrackSource::Signature(int measure) const {
    const MeasureBlock* b = ConductorMeasureAt(measure);
    // With no conductor block the defaults stand: 4/4, 960 clocks, key 0.
    return b != nullptr ? SignatureOf(*ConductorData(b)) : MeasureSignature{};
}

bool SongTrackSource::Build(int first, int count, ScoreList& score) {
    ScoreRange range;
    range.Track = track_;
    range.FirstMeasure = first;
    range.Count = count;
    if (!BuildScore(score, range, settings_, splitPoint_)) return false;
    LayoutScore(score, settings_);
    return true;
}

MeasureListSource::MeasureListSource(std::string songName, std::string trackName)
    : songName_(std::move(songName)), trackName_(std::move(trackName)) {}

void MeasureListSource::AddMeasure(const std::vector<Note>& given,
                                   const ConductorMeasure& conductor) {
    // A measure holds its events in ascending time, as every track measure does.
    std::vector<Note> notes = given;
    // Stable, so notes at the same time keep the order they were given in.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Note& a, const Note& b) { return a.Time < b.Time; });
    // Six header bytes come first; the length at offset 4 is filled in once the events are known.
    std::vector<std::uint8_t> bytes(6, 0);
    for (const Note& n : notes) {
        NoteEvent e{};
        e.Time = static_cast<std::uint16_t>(n.Time);
        e.Status = kNoteOn;
        e.Pitch = static_cast<std::uint8_t>(std::clamp(n.Pitch, 0, 127));
        e.OnVelocity = 100;
        e.OffVelocity = 64;
        e.Attribute = static_cast<std::uint8_t>(n.Attribute);
        e.Duration = static_cast<std::uint16_t>(n.Duration);
        const auto* p = reinterpret_cast<const std::uint8_t*>(&e);
        bytes.insert(bytes.end(), p, p + sizeof e);
    }
    bytes.push_back(0xFF);
    bytes.push_back(0xFF);
    // Counts the two end bytes but not the header: a measure without notes gets 2.
    std::uint16_t length = static_cast<std::uint16_t>(bytes.size() - 6);
    std::memcpy(bytes.data() + 4, &length, 2);
    // Both lists grow together, since Build uses one index for the two.
    blocks_.push_back(std::move(bytes));
    conductors_.push_back(conductor);
}

MeasureSignature MeasureListSource::Signature(int measure) const {
    // Must come first: with no measures the clamp's upper bound would be -1, below its lower one.
    if (conductors_.empty()) return MeasureSignature{};
    int m = std::clamp(measure, 0, static_cast<int>(conductors_.size()) - 1);
    return SignatureOf(conductors_[static_cast<std::size_t>(m)]);
}

bool MeasureListSource::Build(int first, int count, ScoreList& score) {
    // With 10 measures, first 8 and count 4, only 2 are built; a start past the end gives an empty
    // score.
    int available = std::max(0, SongMeasureCount() - first);
    count = std::clamp(count, 0, available);
    score.Reset(count);
    score.FirstMeasure = first;
    ImportSettings import{SplitPoint, Settings.OctaveView};
    for (int i = 0; i < count; ++i) {
        std::size_t m = static_cast<std::size_t>(first + i);
        ScoreMeasure& node = *score.ScoreMeasureAt(i);
        SetMeasureHeader(node, conductors_[m]);
        node.SongMeasure = static_cast<int>(m);
        int key = ValidKey(conductors_[m].KeySignature);
        node.KeySignature = static_cast<std::uint8_t>(key);
        auto* block = reinterpret_cast<MeasureBlock*>(blocks_[m].data());
        if (NeedsChordOrder(*block)) OrderChordNotes(*block);
        // Taken from the whole list, so a range starting mid-song still sees the measure before
        // it.
        const MeasureBlock* previous =
            m > 0 ? reinterpret_cast<const MeasureBlock*>(blocks_[m - 1].data()) : nullptr;
        if (!ImportMeasure(score, i, *block, previous, key, import)) return false;
    }
    LayoutScore(score, Settings);
    return true;
}

ConductorMeasure MakeConductorMeasure(int meterTop, int meterBottom, int key) {
    ConductorMeasure c{};
    // Guards the divisions below, and the 4 is also what gets stored.
    if (meterBottom <= 0) meterBottom = 4;
    c.Tempo = 120;
    c.ClocksPerBeat = static_cast<std::uint16_t>(960 / meterBottom);
    // Multiplies before dividing, to round only once: 6/8 gives 120 a beat and 720 a measure.
    c.ClocksPerMeasure = static_cast<std::uint16_t>(meterTop * 960 / meterBottom);
    c.MeterTop = static_cast<std::uint8_t>(meterTop);
    c.MeterBottom = static_cast<std::uint8_t>(meterBottom);
    c.KeySignature = static_cast<std::uint8_t>(key);
    c.Seconds = 2.0f;
    return c;
}

}  // namespace velmora
