// What reaches the paint device: the glyphs of the music font at the places the glyph map gives,
// read by a paint engine that records every text item and line.
#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <string>
#include <vector>

#include "notation/draw/GlyphMap.h"
#include "notation/draw/NotationFont.h"
#include "notation/draw/NotationGlyphs.h"
#include "notation/draw/NotationPainter.h"
#include "notation/draw/ScoreDrawing.h"
#include "notation/draw/ScoreExport.h"

namespace velmora {
namespace {

struct DrawnText {
    QString Text;
    QPointF At;
    int PixelSize;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        Texts.push_back({item.text(), p, item.font().pixelSize()});
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int k = 0; k < count; ++k) Lines.push_back(lines[k]);
    }
    void drawPath(const QPainterPath& path) override { Paths.push_back(path); }
    Type type() const override { return QPaintEngine::User; }

    std::vector<DrawnText> Texts;
    std::vector<QLineF> Lines;
    std::vector<QPainterPath> Paths;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine_; }
    RecordingEngine& Engine() { return engine_; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return 800;
            case PdmHeight:
                return 600;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 72;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return 0;
            default:
                return 0;
        }
    }

private:
    mutable RecordingEngine engine_;
};

class PaintEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureGuiApplication();
        ASSERT_TRUE(NotationFontAvailable()) << "the music font is missing: run scripts/setup.sh";
    }
};

TEST_F(PaintEngineTest, CodesArriveAsTheirMusicFontGlyphsWithTheirOffsets) {
    struct Case {
        int code;
        char16_t codepoint;
        double dy;  // expected offset at a 24-pixel font
    } cases[] = {
        {113, u'\uE1D5', 0},   // quarter, stem up
        {81, u'\uE1D6', 0},    // quarter, stem down
        {207, u'\uE0A4', 0},   // black head
        {183, u'\uE4E3', -6},  // whole rest, moved up to hang from the fourth line
        {228, u'\uE4E6', 3},   // eighth rest, one step down to the middle line
        {glyph::kDoubleFlat, u'\uE264', 0},
        {glyph::kTupletDigit[3], u'\uE883', 0},
        {'3', u'\uE083', -6},  // time digit
    };
    for (const Case& c : cases) {
        RecordingDevice device;
        {
            QPainter painter(&device);
            NotationPainter np(&painter, kNotationSizes[kScreenNotationSize], false);
            np.Glyph(c.code, 50, 100);
        }
        const auto& texts = device.Engine().Texts;
        ASSERT_EQ(texts.size(), 1u) << "code " << c.code;
        ASSERT_EQ(texts[0].Text.size(), 1);
        EXPECT_EQ(texts[0].Text[0].unicode(), c.codepoint) << "code " << c.code;
        EXPECT_EQ(texts[0].PixelSize, 24);
        const GlyphMapping* m = MapGlyph(c.code);
        EXPECT_NEAR(texts[0].At.x(), 50 + m->DxEm * 24, 0.02);
        EXPECT_NEAR(texts[0].At.y(), 100 + c.dy, 0.02) << "code " << c.code;
    }
}

TEST_F(PaintEngineTest, AStackOfFlagsIsOneGlyphOfTheMusicFont) {
    struct Case {
        int flags;
        bool down;
        char16_t codepoint;
    } cases[] = {
        {1, false, u'\uE240'}, {2, false, u'\uE242'}, {3, true, u'\uE245'}, {5, true, u'\uE249'}};
    for (const Case& c : cases) {
        RecordingDevice device;
        std::vector<DrawCall> log;
        {
            QPainter painter(&device);
            NotationPainter np(&painter, kNotationSizes[kScreenNotationSize], false, &log);
            np.Flags(c.flags, c.down, 40, 80);
        }
        const auto& texts = device.Engine().Texts;
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].Text[0].unicode(), c.codepoint);
        // The log keeps the original stack: one eighth flag, or flags - 1 stacked flags.
        EXPECT_EQ(static_cast<int>(log.size()), c.flags == 1 ? 1 : c.flags - 1);
    }
}

TEST_F(PaintEngineTest, LinesBeamsAndTiesReachTheDevice) {
    RecordingDevice device;
    {
        QPainter painter(&device);
        NotationPainter np(&painter, kNotationSizes[kScreenNotationSize], true);
        np.Line(10, 20, 300, 20, LineKind::Staff);
        np.Beam(10, 50, 60, 45, 3);
        np.Tie(10, 70, 60, 70, -6);
    }
    const RecordingEngine& e = device.Engine();
    ASSERT_EQ(e.Lines.size(), 1u);
    EXPECT_EQ(e.Lines[0], QLineF(10, 20, 300, 20));
    ASSERT_EQ(e.Paths.size(), 2u);
    QRectF beam = e.Paths[0].boundingRect();
    EXPECT_DOUBLE_EQ(beam.left(), 10);
    EXPECT_DOUBLE_EQ(beam.right(), 60);
    EXPECT_DOUBLE_EQ(beam.top(), 45);
    EXPECT_DOUBLE_EQ(beam.bottom(), 53);
    QRectF tie = e.Paths[1].boundingRect();
    EXPECT_LT(tie.top(), 70 - 4);  // bulges up
    EXPECT_NEAR(tie.bottom(), 70, 0.5);
}

// Stems and beams drawn as lines meet the heads the music font draws: a stem up has its right
// edge on the head's right edge, a stem down its left edge on the head's left edge, a beam
// ending at a stem up reaches that stem's outer edge and flags begin at the stem, at every size.
TEST_F(PaintEngineTest, StemsBeamEndsAndFlagsMeetTheEdgesOfTheirHeads) {
    for (const NotationSize& size : kNotationSizes) {
        RecordingDevice device;
        int hw = 0;
        {
            QPainter painter(&device);
            NotationPainter np(&painter, size, true);
            np.SetGlyphsAsOutlines(true);
            hw = np.HeadWidth();
            np.Glyph(glyph::kHeadWidthGlyph, 50, 100);
            np.Line(50 + hw, 100, 50 + hw, 80, LineKind::Stem);
            np.Line(50, 100, 50, 120, LineKind::Stem);
            np.Beam(50 + hw, 80, 50 + hw, 80, 3, true, true);
            np.Beam(50, 120, 50, 120, -3, false, false);
            np.SetGlyphsAsOutlines(false);
            np.Flags(2, false, 50 + hw, 80);
            np.Flags(1, true, 50, 120);
        }
        const RecordingEngine& e = device.Engine();
        ASSERT_EQ(e.Texts.size(), 2u);
        double stem = 0.12 * size.StaffSpace;
        // A flag begins at its stem's left edge.
        EXPECT_NEAR(e.Texts[0].At.x(), e.Lines[0].x1() - stem / 2, 0.15);
        EXPECT_NEAR(e.Texts[1].At.x(), e.Lines[1].x1() - stem / 2, 0.15);
        ASSERT_EQ(e.Paths.size(), 3u);
        ASSERT_EQ(e.Lines.size(), 2u);
        QRectF head = e.Paths[0].boundingRect();
        double half = 0.12 * size.StaffSpace / 2;  // half the stem's thickness
        SCOPED_TRACE(size.FontHeight);
        EXPECT_GT(head.right(), 50 + hw);  // the font's head is wider than the drawing counts it
        EXPECT_NEAR(e.Lines[0].x1() + half, head.right(), 0.15);
        EXPECT_DOUBLE_EQ(e.Lines[0].x1(), e.Lines[0].x2());
        EXPECT_NEAR(e.Lines[1].x1() - half, head.left(), 0.15);
        EXPECT_NEAR(e.Paths[1].boundingRect().right(), head.right(), 0.15);
        EXPECT_NEAR(e.Paths[2].boundingRect().left(), 50, 1e-9);
    }
}

// Ledger lines reach past both sides of the heads they cross, the wide head of a whole note too,
// where the drawing puts them (one ledger offset left of the head), at every size.
TEST_F(PaintEngineTest, LedgerLinesReachPastBothSidesOfTheirHeads) {
    for (const NotationSize& size : kNotationSizes) {
        for (bool whole : {false, true}) {
            RecordingDevice device;
            {
                QPainter painter(&device);
                NotationPainter np(&painter, size, true);
                np.SetGlyphsAsOutlines(true);
                np.Glyph(whole ? glyph::kHeadUp[1] : glyph::kHeadUp[3], 50, 100);
                np.LedgerLine(50 - LedgerOffset(np), 100, whole);
            }
            const RecordingEngine& e = device.Engine();
            ASSERT_EQ(e.Paths.size(), 2u);
            QRectF head = e.Paths[0].boundingRect();
            QRectF ledger = e.Paths[1].boundingRect();
            SCOPED_TRACE(std::to_string(size.FontHeight) + (whole ? " whole" : " black"));
            double s = size.StaffSpace;
            EXPECT_GT(head.left() - ledger.left(), 0.25 * s);
            EXPECT_LT(head.left() - ledger.left(), 0.7 * s);
            EXPECT_GT(ledger.right() - head.right(), 0.25 * s);
            EXPECT_LT(ledger.right() - head.right(), 0.7 * s);
        }
    }
}

// The sharps and flats of a key signature stand where the drawing puts them; a note's accidental
// is moved left to end clear of its head.
TEST_F(PaintEngineTest, KeySignatureSignsHaveNoAccidentalOffset) {
    for (int code : {glyph::kSharp, glyph::kFlat}) {
        RecordingDevice device;
        std::vector<DrawCall> log;
        {
            QPainter painter(&device);
            NotationPainter np(&painter, kNotationSizes[kScreenNotationSize], false, &log);
            np.KeySignatureSign(code, 50, 100);
            np.Glyph(code, 50, 100);
        }
        const auto& texts = device.Engine().Texts;
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_DOUBLE_EQ(texts[0].At.x(), 50);
        EXPECT_DOUBLE_EQ(texts[0].At.y(), 100);
        EXPECT_LT(texts[1].At.x(), 50);
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].Code, code);  // the log speaks of the sign itself
        EXPECT_EQ(log[0].X, 50);
    }
}

TEST_F(PaintEngineTest, OutlinesInsteadOfTextForSvg) {
    RecordingDevice device;
    {
        QPainter painter(&device);
        NotationPainter np(&painter, kNotationSizes[kScreenNotationSize], true);
        np.SetGlyphsAsOutlines(true);
        np.Glyph(113, 50, 100);
    }
    EXPECT_TRUE(device.Engine().Texts.empty());
    ASSERT_EQ(device.Engine().Paths.size(), 1u);
    QRectF box = device.Engine().Paths[0].boundingRect();
    // A quarter with its stem up: the stem rises 3.5 spaces (21 units) above the head's centre.
    EXPECT_NEAR(box.top(), 100 - 21, 1.5);
    EXPECT_NEAR(box.left(), 50, 1.0);
}

}  // namespace
}  // namespace velmora
