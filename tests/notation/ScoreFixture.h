#pragma once
// Scores built from measures written in the test, through the same import and layout the
// program runs on a track.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "notation/LayoutScore.h"
#include "notation/Score.h"
#include "notation/ScoreDump.h"
#include "notation/ScoreImport.h"

namespace velmora::test {

struct TestNote {
    int time;
    int pitch;
    int duration;
    int attribute = 0;
    int flag = 0;
};

struct TestMeter {
    int top = 4;
    int bottom = 4;
};

// A measure block in memory: header, note events, terminator.
class TestMeasure {
public:
    explicit TestMeasure(const std::vector<TestNote>& notes) {
        bytes_.resize(6);
        for (const TestNote& n : notes) {
            NoteEvent e{};
            e.Time = static_cast<std::uint16_t>(n.time);
            e.Status = 0x90;
            e.Pitch = static_cast<std::uint8_t>(n.pitch);
            e.OnVelocity = 100;
            e.OffVelocity = 64;
            e.Attribute = static_cast<std::uint8_t>(n.attribute);
            e.Flag = static_cast<std::uint8_t>(n.flag);
            e.Duration = static_cast<std::uint16_t>(n.duration);
            const auto* p = reinterpret_cast<const std::uint8_t*>(&e);
            bytes_.insert(bytes_.end(), p, p + sizeof e);
        }
        bytes_.push_back(0xFF);
        bytes_.push_back(0xFF);
        std::uint16_t length = static_cast<std::uint16_t>(bytes_.size() - 6);
        std::memcpy(bytes_.data() + 4, &length, 2);
    }
    MeasureBlock& Block() { return *reinterpret_cast<MeasureBlock*>(bytes_.data()); }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

inline ConductorMeasure MakeConductor(TestMeter meter, int key = 0) {
    ConductorMeasure c{};
    c.Tempo = 120;
    c.ClocksPerBeat = static_cast<std::uint16_t>(960 / meter.bottom);
    c.ClocksPerMeasure = static_cast<std::uint16_t>(meter.top * 960 / meter.bottom);
    c.MeterTop = static_cast<std::uint8_t>(meter.top);
    c.MeterBottom = static_cast<std::uint8_t>(meter.bottom);
    c.KeySignature = static_cast<std::uint8_t>(key);
    return c;
}

struct TestScore {
    std::vector<std::vector<TestNote>> measures;
    TestMeter meter{};
    int key = 0;
    int split = 60;
    int transcribe = 60;
    int octave = 0;
    // Notes on a bar line go to the next measure's downbeat (as the program builds its scores);
    // off, the import keeps them in their own measure, as for the last measure of a score.
    bool carry = true;
};

// Imports every measure; laid out unless asked not to.
inline ScoreList BuildTestScore(const TestScore& t, bool layout = true) {
    ScoreList score;
    score.Reset(static_cast<int>(t.measures.size()));
    std::vector<TestMeasure> blocks;
    for (const auto& notes : t.measures) blocks.emplace_back(notes);
    ImportSettings import{t.split, t.octave, t.carry ? t.transcribe : 0};
    const int count = static_cast<int>(blocks.size());
    for (int i = 0; i < count; ++i) {
        ScoreMeasure& node = *score.ScoreMeasureAt(i);
        SetMeasureHeader(node, MakeConductor(t.meter, t.key));
        node.SongMeasure = i;
    }
    for (int i = 0; i < count; ++i) {
        ImportMeasure(score, i, blocks[static_cast<std::size_t>(i)].Block(),
                      i > 0 ? &blocks[static_cast<std::size_t>(i - 1)].Block() : nullptr, t.key,
                      import, t.carry && i + 1 < count);
    }
    if (layout) {
        NotationSettings settings;
        settings.TranscribeValue = t.transcribe;
        settings.OctaveView = t.octave;
        LayoutScore(score, settings);
    }
    return score;
}

inline std::string Dump(const TestScore& t) {
    return ScoreDumpText(BuildTestScore(t));
}

// The live notes of one staff of score measure i, in item order.
inline std::vector<const ScoreItem*> Notes(const ScoreList& score, int i, int staff) {
    std::vector<const ScoreItem*> out;
    for (const ScoreItem& it : score.ScoreMeasureAt(i)->Items) {
        if (it.Live() && it.IsNote() && it.StaffIndex() == staff) out.push_back(&it);
    }
    return out;
}

}  // namespace velmora::test

namespace velmora::test {

// The dump lines of one staff ('U' or 'L') of one measure, without the measure and staff
// fields and with spaces for tabs: "0 N C4 - 8 0 - - 1".
inline std::vector<std::string> StaffLines(const std::string& dump, int measure, char staff) {
    std::vector<std::string> out;
    std::size_t at = 0;
    const std::string prefix = std::to_string(measure) + '\t' + staff + '\t';
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        std::string line = dump.substr(at, end - at);
        at = end + 1;
        if (line.rfind(prefix, 0) != 0) continue;
        line = line.substr(prefix.size());
        for (char& c : line) {
            if (c == '\t') c = ' ';
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace velmora::test
