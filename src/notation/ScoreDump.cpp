#include "notation/ScoreDump.h"

#include <algorithm>
#include <vector>

#include "notation/PitchSpelling.h"
#include "notation/Transcription.h"

namespace velmora {

namespace {

const char* AccidentalText(int sign) {
    switch (sign) {
        case kSharp: return "#";
        case kFlat: return "b";
        case kNatural: return "n";
        case kDoubleSharp: return "##";
        case kDoubleFlat: return "bb";
        default: return "-";
    }
}

struct Line {
    int onset;
    int rest;   // rests before notes at one onset
    int pitch;  // chord notes lowest first
    std::string text;
};

}  // namespace

std::string ScoreDumpText(const ScoreList& score) {
    std::string out;
    for (int i = 0; i < score.Count(); ++i) {
        const ScoreMeasure& m = *score.ScoreMeasureAt(i);
        const int measureNumber = (m.SongMeasure >= 0 ? m.SongMeasure : score.FirstMeasure + i) + 1;
        // Beams of the measure, numbered by staff and position.
        std::vector<const ScoreItem*> beams;
        for (const ScoreItem& it : m.Items) {
            if (it.Live() && it.IsBeam()) beams.push_back(&it);
        }
        std::stable_sort(beams.begin(), beams.end(), [](const ScoreItem* a, const ScoreItem* b) {
            if (a->StaffIndex() != b->StaffIndex()) return a->StaffIndex() < b->StaffIndex();
            return a->Segments[0].XPos < b->Segments[0].XPos;
        });
        for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
            std::vector<StaffColumn> columns = StaffColumns(m, staff);
            std::vector<Line> lines;
            for (const ScoreItem& it : m.Items) {
                if (!it.Live() || it.StaffIndex() != staff || !(it.IsNote() || it.IsRest())) continue;
                auto col = std::find_if(columns.begin(), columns.end(),
                                        [&](const StaffColumn& c) { return c.XPos == it.XPos; });
                const int onset = col != columns.end() ? col->Onset : 0;
                std::string beam = "-";
                if (it.IsNote() && it.Has(kBeamed)) {
                    for (std::size_t b = 0; b < beams.size(); ++b) {
                        const ScoreItem& bm = *beams[b];
                        if (bm.StaffIndex() == staff && it.XPos >= bm.Segments[0].XPos && it.XPos <= bm.Segments[0].EndX) {
                            beam = std::to_string(b + 1);
                            break;
                        }
                    }
                }
                const int value = it.Value() >= 1 && it.Value() <= 8 ? 1 << (it.Value() - 1) : 0;
                std::string text = std::to_string(measureNumber) + '\t' + (staff == kUpperStaff ? "U" : "L") + '\t' +
                                   std::to_string(onset) + '\t' + (it.IsNote() ? "N" : "R") + '\t' +
                                   (it.IsNote() ? SpelledPitchName(it.DisplayPitch, it.YPos, staff) : "-") + '\t' +
                                   (it.IsNote() && !it.Has(kLTie) ? AccidentalText(it.Accidental()) : "-") + '\t' +
                                   std::to_string(value) + '\t' + std::to_string(it.Dots()) + '\t' +
                                   (it.TupletRatio == kTriplet ? "3:2"
                                    : it.TupletRatio != 0 ? std::to_string(it.TupletDenominator()) + ':' +
                                                                std::to_string(it.TupletNumerator())
                                                          : "-") +
                                   '\t' + (it.IsNote() && it.Has(kRTie) ? "tie" : "-") + '\t' + beam + '\n';
                lines.push_back({onset, it.IsRest() ? 0 : 1, it.IsNote() ? it.DisplayPitch : 0, std::move(text)});
            }
            std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
                if (a.onset != b.onset) return a.onset < b.onset;
                if (a.rest != b.rest) return a.rest < b.rest;
                return a.pitch < b.pitch;
            });
            for (const Line& l : lines) out += l.text;
        }
    }
    return out;
}

bool DumpScore(const ScoreList& score, std::FILE* out) {
    const std::string text = ScoreDumpText(score);
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

}  // namespace velmora
