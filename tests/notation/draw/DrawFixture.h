#pragma once
// Scores built from measures written in the test, laid out as the program does, placed on a
// line of music and drawn into a log of notation-font calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "notation/draw/NotationFont.h"
#include "notation/draw/NotationGlyphs.h"
#include "notation/draw/NotationPainter.h"
#include "notation/draw/ScoreDrawing.h"
#include "notation/draw/ScoreExport.h"
#include "notation/draw/ScoreSource.h"

namespace velmora::test {

using Notes = std::vector<MeasureListSource::Note>;

inline constexpr int kMeasureLeft = 100;
inline constexpr int kMeasureWidth = 272;  // 256 columns between the 8-unit margins

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureGuiApplication();
        ASSERT_TRUE(NotationFontAvailable()) << "the music font is missing: run scripts/setup.sh";
    }

    // Lays out the measures (4/4 unless told) and draws them; the log holds every call.
    void Draw(const std::vector<Notes>& measures, int key = 0, int top = 4, int bottom = 4,
              int split = 60) {
        MeasureListSource source("song", "track");
        source.SplitPoint = split;
        for (const Notes& m : measures)
            source.AddMeasure(m, MakeConductorMeasure(top, bottom, key));
        score = ScoreList();
        ASSERT_TRUE(source.Build(0, static_cast<int>(measures.size()), score));
        for (int i = 0; i < score.Count(); ++i) {
            ScoreMeasure& m = *score.ScoreMeasureAt(i);
            m.Display.Left = static_cast<std::int16_t>(kMeasureLeft + i * kMeasureWidth);
            m.Display.Width = kMeasureWidth;
        }
        view.Right = kMeasureLeft + kMeasureWidth * score.Count();
        log.clear();
        NotationPainter painter(nullptr, view.Size, view.Printing, &log);
        DrawScore(painter, view, score);
    }

    // Draws items written by the test into one measure of the upper staff.
    void DrawItems(const std::vector<ScoreItem>& items) {
        score.Reset(1);
        ScoreMeasure& m = *score.ScoreMeasureAt(0);
        m.Display.Left = kMeasureLeft;
        m.Display.Width = kMeasureWidth;
        m.Items = items;
        log.clear();
        NotationPainter painter(nullptr, view.Size, view.Printing, &log);
        for (const ScoreItem& it : m.Items) DrawItem(painter, view, score, 0, kUpperStaff, it);
    }
    static ScoreItem MakeItem(int kind, int value, int step) {
        ScoreItem item;
        item.Status = static_cast<std::uint8_t>(kind);
        item.SetValue(value);
        item.YPos = static_cast<std::int8_t>(step);
        return item;
    }

    std::vector<DrawCall> Glyphs(int code) const {
        std::vector<DrawCall> out;
        for (const DrawCall& c : log) {
            if (c.What == DrawCall::Kind::Glyph && c.Code == code) out.push_back(c);
        }
        return out;
    }
    std::vector<DrawCall> Calls(DrawCall::Kind kind) const {
        std::vector<DrawCall> out;
        for (const DrawCall& c : log) {
            if (c.What == kind) out.push_back(c);
        }
        return out;
    }
    int Y(int staff, int step) const { return StepY(view, staff, step); }
    int X(int column, int measure = 0) const {
        return ColumnX(view, *score.ScoreMeasureAt(measure), column);
    }
    // Items of the upper staff of measure 0 of a kind.
    std::vector<const ScoreItem*> Items(int kind, int measure = 0, int staff = kUpperStaff) const {
        std::vector<const ScoreItem*> out;
        for (const ScoreItem& it : score.ScoreMeasureAt(measure)->Items) {
            if (it.Live() && it.Kind() == kind && it.StaffIndex() == staff) out.push_back(&it);
        }
        return out;
    }

    ScoreView view;
    ScoreList score;
    std::vector<DrawCall> log;
};

}  // namespace velmora::test
