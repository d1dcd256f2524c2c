#pragma once
// What a score export reads: the song's and the track's names, the measures' meters and keys,
// and the laid-out score of any range of measures, built one system at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "notation/Score.h"
#include "song/MeasureBlock.h"

namespace velmora {

struct MeasureSignature {
    int ClocksPerBeat = 240;
    int ClocksPerMeasure = 960;
    int MeterTop = 4;
    int MeterBottom = 4;
    int KeySignature = 0;
};

class ScoreSource {
public:
    virtual ~ScoreSource() = default;
    virtual std::string SongName() const = 0;
    virtual std::string TrackName() const = 0;  // empty when the track has none
    // The composer printed under the title; empty when not known.
    virtual std::string Composer() const { return {}; }
    virtual int SongMeasureCount() const = 0;
    // The conductor values of a song measure (the last measure's beyond the song's end).
    virtual MeasureSignature Signature(int measure) const = 0;
    // Builds and lays out the score of count measures from song measure first, cut at the track's
    // end; false when it cannot be built.
    virtual bool Build(int first, int count, ScoreList& score) = 0;
};

// One track of the current song, through BuildScore and LayoutScore.
class SongTrackSource : public ScoreSource {
public:
    SongTrackSource(int track, std::string songName, const NotationSettings& settings,
                    int splitPoint = 0);
    std::string SongName() const override { return songName_; }
    std::string TrackName() const override;
    std::string Composer() const override { return composer_; }
    void SetComposer(std::string composer) { composer_ = std::move(composer); }
    int SongMeasureCount() const override;
    MeasureSignature Signature(int measure) const override;
    bool Build(int first, int count, ScoreList& score) override;

private:
    int track_;
    std::string songName_;
    std::string composer_;
    NotationSettings settings_;
    int splitPoint_;
};

// A track given as measure blocks in memory with a conductor measure for each (tests, tools).
class MeasureListSource : public ScoreSource {
public:
    struct Note {
        int Time = 0;
        int Pitch = 60;
        int Duration = 240;
        int Attribute = 0;  // kContinuesToNext, kContinuedFromPrevious
    };
    MeasureListSource(std::string songName, std::string trackName);
    // Appends a measure of notes (in any order: they are stored by time) with its conductor values.
    void AddMeasure(const std::vector<Note>& notes, const ConductorMeasure& conductor);
    NotationSettings Settings;
    int SplitPoint = 60;

    std::string SongName() const override { return songName_; }
    std::string TrackName() const override { return trackName_; }
    int SongMeasureCount() const override { return static_cast<int>(blocks_.size()); }
    MeasureSignature Signature(int measure) const override;
    bool Build(int first, int count, ScoreList& score) override;

private:
    std::string songName_;
    std::string trackName_;
    std::vector<std::vector<std::uint8_t>> blocks_;
    std::vector<ConductorMeasure> conductors_;
};

// Conductor values of a measure of the given meter (beats of 960 / bottom clocks) and key.
ConductorMeasure MakeConductorMeasure(int meterTop, int meterBottom, int key = 0);

}  // namespace velmora
