#pragma once
// The ink of every note and rest of a laid-out score as the drawing puts it: each item drawn on
// its own into a log, each logged glyph turned into its box, tagged with the staff and column it
// belongs to. Two boxes of different columns of one staff that overlap are a collision.
#include <QRect>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "notation/draw/NotationGlyphs.h"
#include "notation/draw/NotationPainter.h"
#include "notation/draw/ScoreDrawing.h"

namespace velmora::test {

struct TaggedBox {
    QRect Box;
    int Measure = 0;
    int Staff = 0;
    int Column = 0;
    int Code = 0;
    int Voice = 0;
};

inline bool IsFlag(int code) {
    return code == glyph::kFlag8thUp || code == glyph::kFlag8thDown || code == glyph::kFlagUp ||
           code == glyph::kFlagDown;
}

// Boxes of the items of every measure with a width (ledger lines, which may meet, left out).
inline std::vector<TaggedBox> ItemBoxes(const ScoreList& score, const ScoreView& view) {
    std::vector<TaggedBox> boxes;
    NotationPainter measurer(nullptr, view.Size, view.Printing);
    std::vector<DrawCall> log;
    for (int i = 0; i < score.Count(); ++i) {
        const ScoreMeasure& m = *score.ScoreMeasureAt(i);
        if (m.Display.Width <= 0) continue;
        for (const ScoreItem& it : m.Items) {
            if (!it.Live() || !(it.IsNote() || it.IsRest())) continue;
            log.clear();
            NotationPainter painter(nullptr, view.Size, view.Printing, &log);
            DrawItem(painter, view, score, i, it.StaffIndex(), it);
            for (std::size_t k = 0; k < log.size(); ++k) {
                const DrawCall& c = log[k];
                if (c.What != DrawCall::Kind::Glyph || c.Code == glyph::kLedger) continue;
                QRect box;
                if (IsFlag(c.Code)) {
                    // A stack of flags is logged flag by flag and drawn as one glyph.
                    std::size_t n = 1;
                    while (k + n < log.size() && log[k + n].What == DrawCall::Kind::Glyph &&
                           log[k + n].Code == c.Code && log[k + n].X == c.X)
                        ++n;
                    const bool down = c.Code == glyph::kFlag8thDown || c.Code == glyph::kFlagDown;
                    const int count = c.Code == glyph::kFlag8thUp || c.Code == glyph::kFlag8thDown
                                          ? 1
                                          : static_cast<int>(n) + 1;
                    box = measurer.FlagsBox(count, down, c.X, c.Y);
                    k += n - 1;
                } else {
                    box = measurer.GlyphBox(c.Code, c.X, c.Y, c.Height);
                }
                if (!box.isEmpty())
                    boxes.push_back({box, i, it.StaffIndex(), it.XPos, c.Code, it.VoiceIndex()});
            }
        }
    }
    return boxes;
}

// Pairs of boxes of one staff from different columns (or measures) that overlap, as text.
inline std::vector<std::string> Collisions(const std::vector<TaggedBox>& given) {
    std::vector<TaggedBox> boxes = given;
    std::sort(boxes.begin(), boxes.end(),
              [](const TaggedBox& a, const TaggedBox& b) { return a.Box.left() < b.Box.left(); });
    std::vector<std::string> out;
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        for (std::size_t b = a + 1; b < boxes.size() && boxes[b].Box.left() <= boxes[a].Box.right();
             ++b) {
            const TaggedBox& p = boxes[a];
            const TaggedBox& q = boxes[b];
            if (p.Staff != q.Staff || (p.Measure == q.Measure && p.Column == q.Column)) continue;
            if (!p.Box.intersects(q.Box)) continue;
            out.push_back("measure " + std::to_string(p.Measure + 1) + " staff " +
                          std::to_string(p.Staff) + ": glyph " + std::to_string(p.Code) +
                          " of column " + std::to_string(p.Column) + " meets glyph " +
                          std::to_string(q.Code) + " of column " + std::to_string(q.Column) +
                          (p.Measure != q.Measure ? " of the next measure" : ""));
        }
    }
    return out;
}

inline bool IsRest(int code) {
    return std::find(std::begin(glyph::kRest), std::end(glyph::kRest), code) !=
           std::end(glyph::kRest);
}

// Pairs of boxes of the two voices of one staff and measure that overlap, where one is a rest, as
// text: a voice's rests never meet the other voice's heads, accidentals, dots, flags or rests.
inline std::vector<std::string> VoiceRestCollisions(const std::vector<TaggedBox>& boxes) {
    std::vector<std::string> out;
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            const TaggedBox& p = boxes[a];
            const TaggedBox& q = boxes[b];
            if (p.Staff != q.Staff || p.Measure != q.Measure || p.Voice == q.Voice) continue;
            if (!IsRest(p.Code) && !IsRest(q.Code)) continue;
            if (!p.Box.intersects(q.Box)) continue;
            out.push_back(
                "measure " + std::to_string(p.Measure + 1) + " staff " + std::to_string(p.Staff) +
                ": glyph " + std::to_string(p.Code) + " of voice " + std::to_string(p.Voice + 1) +
                " column " + std::to_string(p.Column) + " meets glyph " + std::to_string(q.Code) +
                " of voice " + std::to_string(q.Voice + 1) + " column " + std::to_string(q.Column));
        }
    }
    return out;
}

}  // namespace velmora::test
