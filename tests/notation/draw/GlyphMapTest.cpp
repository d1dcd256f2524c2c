// The stand-in music font: every code the drawing uses has a glyph, and each mapped glyph is the
// one its SMuFL name says, checked against the font's own metadata by rendering it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "notation/draw/GlyphMap.h"
#include "notation/draw/NotationFont.h"
#include "notation/draw/NotationGlyphs.h"
#include "notation/draw/ScoreExport.h"

namespace velmora {
namespace {

std::set<int> CodesTheDrawingUses() {
    std::set<int> codes = {glyph::kSharp,       glyph::kFlat,        glyph::kNatural,
                           glyph::kDoubleSharp, glyph::kDoubleFlat,  glyph::kUpperClef,
                           glyph::kLowerClef,   glyph::kDot,         glyph::kLedger,
                           glyph::kFlag8thUp,   glyph::kFlag8thDown, glyph::kFlagUp,
                           glyph::kFlagDown,    glyph::kStemUp,      glyph::kStemDown};
    for (int v = 0; v < glyph::kValueCodes; ++v) {
        codes.insert({glyph::kHeadUp[v], glyph::kHeadDown[v], glyph::kNoteUp[v],
                      glyph::kNoteDown[v], glyph::kRest[v]});
    }
    for (int d = 0; d < 10; ++d) codes.insert({glyph::kTupletDigit[d], glyph::kMeterDigit0 + d});
    return codes;
}

class GlyphMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureGuiApplication();
        ASSERT_TRUE(NotationFontAvailable()) << "the music font is missing: run scripts/setup.sh";
    }
};

TEST_F(GlyphMapTest, EveryCodeOfTheDrawingHasAGlyphInTheFont) {
    QRawFont raw = QRawFont::fromFont(NotationFont(100));
    ASSERT_TRUE(raw.isValid());
    for (int code : CodesTheDrawingUses()) {
        const GlyphMapping* m = MapGlyph(code);
        ASSERT_NE(m, nullptr) << "code " << code;
        EXPECT_TRUE(raw.supportsCharacter(QChar(static_cast<ushort>(m->Codepoint)))) << m->Name;
    }
    for (int flags = 1; flags <= 5; ++flags) {
        EXPECT_TRUE(raw.supportsCharacter(QChar(static_cast<ushort>(FlagCodepoint(flags, false)))));
        EXPECT_TRUE(raw.supportsCharacter(QChar(static_cast<ushort>(FlagCodepoint(flags, true)))));
    }
    EXPECT_EQ(MapGlyph(1), nullptr);
}

// The ink of each glyph, rendered large, matches the bounding box the font's metadata gives for
// the glyph's SMuFL name: a wrong code point in the table shows here.
TEST_F(GlyphMapTest, RenderedGlyphsMatchTheirMetadataBoxes) {
    std::string path;
    ASSERT_TRUE(FindNotationFontFile(NotationFontDirs(), path));
    std::string metaPath = path.substr(0, path.find_last_of('/')) + "/bravura_metadata.json";
    QFile file(QString::fromStdString(metaPath));
    if (!file.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no metadata beside the font";
    QJsonObject boxes =
        QJsonDocument::fromJson(file.readAll()).object().value("glyphBBoxes").toObject();

    const int height = 400;  // pixels per em: a staff space is 100 pixels
    const double space = height / 4.0;
    QFont font = NotationFont(height);
    std::set<std::string> seen;
    for (const GlyphMapping& m : GlyphMappings()) {
        if (!seen.insert(m.Name).second) continue;
        QJsonObject box = boxes.value(m.Name).toObject();
        ASSERT_FALSE(box.isEmpty()) << m.Name;
        QImage image(1600, 2000, QImage::Format_Grayscale8);
        image.fill(255);
        const QPointF origin(400, 1000);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(origin, QString(QChar(static_cast<ushort>(m.Codepoint))));
        }
        int left = image.width(), right = -1, top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                if (row[x] < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_GE(right, 0) << m.Name << " draws nothing";
        QJsonArray ne = box.value("bBoxNE").toArray();
        QJsonArray sw = box.value("bBoxSW").toArray();
        const double tolerance = 0.06 * space + 3;
        EXPECT_NEAR(left - origin.x(), sw[0].toDouble() * space, tolerance) << m.Name;
        EXPECT_NEAR(right + 1 - origin.x(), ne[0].toDouble() * space, tolerance) << m.Name;
        EXPECT_NEAR(origin.y() - top, ne[1].toDouble() * space, tolerance) << m.Name;
        EXPECT_NEAR(origin.y() - (bottom + 1), sw[1].toDouble() * space, tolerance) << m.Name;
    }
}

TEST(NotationFontFile, FoundInTheFirstFolderThatHoldsIt) {
    namespace fs = std::filesystem;
    fs::path base = fs::temp_directory_path() / ("velmora-fonts-" + std::to_string(::getpid()));
    fs::create_directories(base / "empty");
    fs::create_directories(base / "second");
    fs::create_directories(base / "third");
    std::ofstream(base / "second" / "bravura.otf") << "x";
    std::ofstream(base / "third" / "Bravura.otf") << "x";
    fs::create_directories(base / "dir-named" / "Bravura.otf");  // a folder is no font file
    std::string path;
    EXPECT_FALSE(
        FindNotationFontFile({(base / "empty").string(), (base / "missing").string()}, path));
    EXPECT_FALSE(FindNotationFontFile({(base / "dir-named").string()}, path));
    EXPECT_FALSE(FindNotationFontFile({}, path));
    ASSERT_TRUE(FindNotationFontFile(
        {(base / "empty").string(), (base / "second").string(), (base / "third").string()}, path));
    EXPECT_EQ(path, (base / "second" / "bravura.otf").string());
    fs::remove_all(base);
}

// The drawing puts an accidental's origin one staff space left of its head: every sign, narrow
// or wide, ends a fifth of a staff space before the head.
TEST_F(GlyphMapTest, AccidentalsEndAFifthOfASpaceBeforeTheirHeads) {
    QRawFont raw = QRawFont::fromFont(NotationFont(400));  // a staff space is 100 units
    ASSERT_TRUE(raw.isValid());
    for (int code :
         {glyph::kSharp, glyph::kFlat, glyph::kNatural, glyph::kDoubleSharp, glyph::kDoubleFlat}) {
        const GlyphMapping* m = MapGlyph(code);
        ASSERT_NE(m, nullptr);
        QList<quint32> ids =
            raw.glyphIndexesForString(QString(QChar(static_cast<ushort>(m->Codepoint))));
        ASSERT_EQ(ids.size(), 1);
        QRectF ink = raw.boundingRect(ids[0]);
        double right = -100 + m->DxEm * 400 + ink.right();
        EXPECT_NEAR(right, -20, 2.0) << m->Name;
    }
}

// The offsets put the stand-in glyphs where the drawing expects the original ones.
TEST_F(GlyphMapTest, OffsetsPlaceRestsAndDigitsOnTheirLines) {
    struct Case {
        int code;
        double dySteps;  // where the glyph's origin moves, in staff steps (up positive)
    } cases[] = {
        {183, 2},   // whole rest: from the middle line up to hang from the fourth line
        {238, 0},   // half rest sits on the middle line
        {206, 0},   // quarter rest centres on it
        {228, -1},  // eighth rest: stands one step high in the layout
        {197, 1},   // sixteenth
        {244, 3},   // 64th
        {229, 4},   // 128th
        {'4', 2},   // time digits sit on their baseline
    };
    for (const Case& c : cases) {
        const GlyphMapping* m = MapGlyph(c.code);
        ASSERT_NE(m, nullptr);
        EXPECT_DOUBLE_EQ(-m->DyEm * 8, c.dySteps) << "code " << c.code;
    }
}

}  // namespace
}  // namespace velmora
