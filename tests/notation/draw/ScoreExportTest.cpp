// Score export to real PDF, SVG and PNG files, checked with the poppler tools and an XML reader.
// The files are kept under the build tree (test-output/notation_draw) to be looked at.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "notation/draw/ExportFixture.h"
#include "notation/draw/NotationFont.h"
#include "notation/draw/PageLayout.h"
#include "notation/draw/ScoreExport.h"
#include "notation/draw/ScoreSource.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::ExportOutputDir;
using test::Quoted;
using test::RunTool;
using Note = MeasureListSource::Note;

// The page count pdfinfo reports, -1 when it reports none.
int PageCount(const std::string& info) {
    std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The share of pixels of an image that are not white.
double InkShare(const QImage& image) {
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    long long ink = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) ink += row[x] < 128 ? 1 : 0;
    }
    return grey.isNull()
               ? 0.0
               : static_cast<double>(ink) / (static_cast<double>(grey.width()) * grey.height());
}

// A small song with what a score shows: a scale with accidentals, beamed eighths and sixteenths,
// a chord with a second, a dotted chord, a triplet, ties across the bar line, a key change.
MeasureListSource ShowcaseSong(const std::string& trackName, int measures = 6,
                               const std::string& songName = "Showcase (demo)") {
    MeasureListSource song(songName, trackName);
    song.SplitPoint = 55;
    const std::vector<std::vector<Note>> bars = {
        {{0, 60, 240}, {240, 62, 240}, {480, 64, 240}, {720, 66, 240}, {0, 48, 960}},
        {{0, 67, 120},
         {120, 69, 120},
         {240, 71, 120},
         {360, 72, 120},
         {480, 74, 60},
         {540, 72, 60},
         {600, 71, 60},
         {660, 69, 60},
         {720, 67, 240},
         {0, 43, 480},
         {480, 47, 480}},
        {{0, 64, 240},
         {0, 65, 240},
         {0, 69, 240},
         {240, 71, 360},
         {240, 74, 360},
         {600, 72, 120},
         {720, 76, 80},
         {800, 77, 80},
         {880, 79, 80},
         {0, 36, 960}},
        {{0, 72, 960, kContinuesToNext}, {0, 52, 480}, {480, 50, 480}},
        {{0, 72, 480, kContinuedFromPrevious}, {480, 70, 240}, {720, 61, 240}, {0, 41, 960}},
        {{0, 60, 960}, {0, 64, 960}, {0, 67, 960}, {0, 36, 960}},
    };
    for (int m = 0; m < measures; ++m) {
        int key = m >= 4 && m % 6 >= 4 ? 3 : 0;
        song.AddMeasure(bars[static_cast<std::size_t>(m % 6)], MakeConductorMeasure(4, 4, key));
    }
    return song;
}

class ScoreExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureGuiApplication();
        ASSERT_TRUE(NotationFontAvailable()) << "the music font is missing: run scripts/setup.sh";
    }
};

TEST_F(ScoreExportTest, PdfOpensEmbedsTheMusicFontAndRendersInk) {
    MeasureListSource song = ShowcaseSong("Piano");
    ExportOptions options;
    options.OutputPath = (ExportOutputDir() / "showcase.pdf").string();
    std::string error;
    ASSERT_TRUE(ExportScore(song, options, error)) << error;
    EXPECT_FALSE(fs::exists(options.OutputPath + ".part"));

    int status = 0;
    std::string info = RunTool("pdfinfo " + Quoted(options.OutputPath), status);
    ASSERT_EQ(status, 0) << info;
    // 6 measures print as those 6, on one page.
    EXPECT_EQ(PageCount(info), 1) << info;
    EXPECT_NE(info.find("Velmora-Showcase "), std::string::npos)
        << info;  // the name cut before "("

    std::string fonts = RunTool("pdffonts " + Quoted(options.OutputPath), status);
    ASSERT_EQ(status, 0) << fonts;
    std::istringstream lines(fonts);
    std::string line;
    bool musicEmbedded = false;
    while (std::getline(lines, line)) {
        if (line.find("Bravura") != std::string::npos && line.find(" yes ") != std::string::npos)
            musicEmbedded = true;
    }
    EXPECT_TRUE(musicEmbedded) << fonts;

    fs::path png = ExportOutputDir() / "showcase-pdf";
    std::string out =
        RunTool("pdftoppm -r 60 -png -singlefile " + Quoted(options.OutputPath) + " " + Quoted(png),
                status);
    ASSERT_EQ(status, 0) << out;
    QImage page(QString::fromStdString(png.string() + ".png"));
    ASSERT_FALSE(page.isNull());
    double ink = InkShare(page);
    EXPECT_GT(ink, 0.01);
    EXPECT_LT(ink, 0.5);
}

// What a page says besides its notes: the tempo over the first line, the number of each later
// line's first measure, the page's number from page 2 on; a range from within the song starts
// with its own measure's number.
TEST_F(ScoreExportTest, PagesCarryTempoMeasureNumbersAndPageNumbers) {
    MeasureListSource song = ShowcaseSong("Piano", 24);
    ExportOptions options;
    options.OutputPath = (ExportOutputDir() / "furniture.pdf").string();
    std::string error;
    ASSERT_TRUE(ExportScore(song, options, error)) << error;
    int status = 0;
    const std::string text = RunTool("pdftotext " + Quoted(options.OutputPath) + " -", status);
    ASSERT_EQ(status, 0) << text;
    const std::size_t pageBreak = text.find('\f');
    ASSERT_NE(pageBreak, std::string::npos) << text;
    EXPECT_LT(text.find("= 120"), pageBreak) << text;
    EXPECT_EQ(text.find("= 120", pageBreak), std::string::npos);
    // Each word pdftotext finds besides the header is a number: measure or page numbers, rising.
    std::istringstream words(text.substr(text.find("Piano") + 5));
    std::vector<int> numbers;
    std::string word;
    while (words >> word) {
        if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0])) && word != "120")
            numbers.push_back(std::stoi(word));
    }
    ASSERT_GE(numbers.size(), 3u) << text;
    EXPECT_GT(numbers.front(), 1);  // the first line has none: it begins the piece
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), 2), numbers.end()) << "page 2";

    options.FirstMeasure = 4;
    options.MeasureCount = 3;
    options.OutputPath = (ExportOutputDir() / "furniture-range.pdf").string();
    ASSERT_TRUE(ExportScore(song, options, error)) << error;
    const std::string range = RunTool("pdftotext " + Quoted(options.OutputPath) + " -", status);
    EXPECT_NE(range.find("5"), std::string::npos) << range;
}

TEST_F(ScoreExportTest, LongSongsGoOnToFurtherPages) {
    MeasureListSource song = ShowcaseSong("Piano", 24);  // more systems than a page holds
    ExportOptions options;
    options.OutputPath = (ExportOutputDir() / "twelve.pdf").string();
    std::string error;
    ASSERT_TRUE(ExportScore(song, options, error)) << error;
    int status = 0;
    std::string info = RunTool("pdfinfo " + Quoted(options.OutputPath), status);
    EXPECT_EQ(PageCount(info), 2) << info;
}

TEST_F(ScoreExportTest, SvgStaysValidXmlWithAHostileTrackName) {
    const std::string hostile = "<Lead> & \"Strings\" ]]> \x01\x1b";
    MeasureListSource song = ShowcaseSong(hostile, 6, "<svg> & 'x' \"y\"");
    ExportOptions options;
    options.Format = ExportFormat::Svg;
    options.OutputPath = (ExportOutputDir() / "hostile.svg").string();
    std::string error;
    std::vector<std::string> written;
    ASSERT_TRUE(ExportScore(song, options, error, written)) << error;
    ASSERT_EQ(written.size(), 1u);

    QFile file(QString::fromStdString(options.OutputPath));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) text += xml.text();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<Lead> & \"Strings\" ]]>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<svg> & 'x' \"y\""))) << text.toStdString();

    // The page renders back with its notation (drawn as outlines, so no font is needed).
    QSvgRenderer renderer(QString::fromStdString(options.OutputPath));
    ASSERT_TRUE(renderer.isValid());
    QImage image(595, 842, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    EXPECT_GT(InkShare(image), 0.005);
}

TEST_F(ScoreExportTest, PngPagesAreWrittenOnePerFile) {
    MeasureListSource song = ShowcaseSong("Piano", 24);
    ExportOptions options;
    options.Format = ExportFormat::Png;
    options.OutputPath = (ExportOutputDir() / "pages.png").string();
    options.PngDotsPerInch = 72;
    std::string error;
    std::vector<std::string> written;
    ASSERT_TRUE(ExportScore(song, options, error, written)) << error;
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1], (ExportOutputDir() / "pages-2.png").string());
    for (const std::string& w : written) {
        QImage image(QString::fromStdString(w));
        ASSERT_FALSE(image.isNull()) << w;
        EXPECT_EQ(image.width(), 595);
        EXPECT_EQ(image.height(), 842);
    }
    // Both pages hold systems of notes (the song's measures only, no empty staves after them).
    for (const std::string& w : written)
        EXPECT_GT(InkShare(QImage(QString::fromStdString(w))), 0.005);
}

TEST_F(ScoreExportTest, EverySizeExports) {
    for (int height : {16, 20, 24, 36}) {
        MeasureListSource song = ShowcaseSong("Piano");
        ExportOptions options;
        options.Format = ExportFormat::Png;
        options.FontHeight = height;
        options.PngDotsPerInch = 100;
        options.OutputPath =
            (ExportOutputDir() / ("size-" + std::to_string(height) + ".png")).string();
        std::string error;
        ASSERT_TRUE(ExportScore(song, options, error)) << error;
        EXPECT_GT(InkShare(QImage(QString::fromStdString(options.OutputPath))), 0.005);
    }
}

TEST_F(ScoreExportTest, BadRequestsFailWithAMessageAndLeaveNoFile) {
    struct Case {
        const char* what;
        int size;
        int perSystem;
        std::string path;
        const char* message;
    } cases[] = {
        {"size", 18, 3, (ExportOutputDir() / "bad.pdf").string(), "16, 20, 24 or 36"},
        {"measures per system", 24, 5, (ExportOutputDir() / "bad.pdf").string(), "2, 3 or 4"},
        {"missing folder", 24, 3, (ExportOutputDir() / "no-such-folder" / "x.pdf").string(),
         "cannot write"},
        {"no name", 24, 3, "", "no output"},
    };
    for (const Case& c : cases) {
        for (ExportFormat format : {ExportFormat::Pdf, ExportFormat::Svg, ExportFormat::Png}) {
            MeasureListSource song = ShowcaseSong("Piano");
            ExportOptions options;
            options.Format = format;
            options.FontHeight = c.size;
            options.MeasuresPerSystem = c.perSystem;
            options.OutputPath = c.path;
            std::string error;
            EXPECT_FALSE(ExportScore(song, options, error)) << c.what;
            EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
            if (!c.path.empty()) {
                EXPECT_FALSE(fs::exists(c.path)) << c.what;
                EXPECT_FALSE(fs::exists(c.path + ".part")) << c.what;
            }
        }
    }
}

TEST_F(ScoreExportTest, ASongWithoutMeasuresPrintsEmptyStaves) {
    MeasureListSource song("Empty", "");
    ExportOptions options;
    options.OutputPath = (ExportOutputDir() / "empty.pdf").string();
    std::string error;
    ASSERT_TRUE(ExportScore(song, options, error)) << error;
    int status = 0;
    RunTool("pdfinfo " + Quoted(options.OutputPath), status);
    EXPECT_EQ(status, 0);
}

// Printing on a paged device: a PDF writer with the margins of a printer stands for one.
struct PrintRun {
    PrintOutcome Outcome = PrintOutcome::Refused;
    std::vector<int> Systems;  // the first measure (1-based) of each system asked about
    std::string Info;          // pdfinfo
    std::string Text;          // pdftotext
};

PrintRun PrintToPdf(ScoreSource& song, const ExportOptions& options, const std::string& name,
                    int copies, int stopAt = -1) {
    PrintRun run;
    const std::string path = (ExportOutputDir() / name).string();
    {
        QPdfWriter writer(QString::fromStdString(path));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Point);
        writer.setResolution(600);
        std::string error;
        run.Outcome = PrintScore(
            song, options, writer, copies,
            [&run, stopAt](int measure) {
                if (static_cast<int>(run.Systems.size()) == stopAt) return false;
                run.Systems.push_back(measure);
                return true;
            },
            error);
    }
    int status = 0;
    run.Info = RunTool("pdfinfo " + Quoted(path), status);
    run.Text = RunTool("pdftotext -layout " + Quoted(path) + " -", status);
    return run;
}

TEST_F(ScoreExportTest, PrintingGoesSystemBySystemAndStopsBetweenSystemsOnCancel) {
    MeasureListSource song = ShowcaseSong("Piano", 15, "Fifteen");
    ExportOptions options;
    options.MeasuresPerSystem = 3;  // as the print setup asks
    options.HeaderTextsGiven = true;
    options.HeaderText1 = "Print Header One";
    options.HeaderText2 = "Second Line";
    // All of 15 measures, 3 per system: 5 systems, 4 on page 1, 1 on page 2.
    PrintRun all = PrintToPdf(song, options, "print-all.pdf", 1);
    EXPECT_EQ(all.Outcome, PrintOutcome::Printed);
    EXPECT_EQ(all.Systems, (std::vector<int>{1, 4, 7, 10, 13}));
    EXPECT_EQ(PageCount(all.Info), 2) << all.Info;
    // The header on the first page only.
    const std::size_t pageBreak = all.Text.find('\f');
    ASSERT_NE(pageBreak, std::string::npos) << all.Text;
    EXPECT_LT(all.Text.find("Print Header One"), pageBreak) << all.Text;
    EXPECT_LT(all.Text.find("Second Line"), pageBreak) << all.Text;
    EXPECT_EQ(all.Text.find("Print Header One", pageBreak), std::string::npos);

    // Measures 1 to 4 print exactly those: the last system holds one measure.
    options.FirstMeasure = 0;
    options.MeasureCount = 4;
    options.HeaderLine2On = false;
    PrintRun some = PrintToPdf(song, options, "print-range.pdf", 1);
    EXPECT_EQ(some.Systems, (std::vector<int>{1, 4}));
    EXPECT_EQ(PageCount(some.Info), 1);
    EXPECT_EQ(some.Text.find("Second Line"), std::string::npos);

    // Two copies drawn by the program when the device cannot make them.
    PrintRun twice = PrintToPdf(song, options, "print-copies.pdf", 2);
    EXPECT_EQ(PageCount(twice.Info), 2) << twice.Info;

    // Cancel after two systems: nothing more is drawn, the page in progress is closed.
    options.MeasureCount = -1;
    PrintRun cancelled = PrintToPdf(song, options, "print-cancelled.pdf", 1, 2);
    EXPECT_EQ(cancelled.Outcome, PrintOutcome::Cancelled);
    EXPECT_EQ(cancelled.Systems, (std::vector<int>{1, 4}));
    EXPECT_EQ(PageCount(cancelled.Info), 1) << cancelled.Info;

    options.MeasuresPerSystem = 5;
    EXPECT_EQ(PrintToPdf(song, options, "print-refused.pdf", 1).Outcome, PrintOutcome::Refused);
}

TEST(ScoreExportNames, HeaderTextsAreCutAndCleaned) {
    EXPECT_EQ(HeaderText("", true), "(Track Name Not Specified)");
    EXPECT_EQ(HeaderText("", false), "");
    EXPECT_EQ(HeaderText("a\tb\x7f"
                         "c",
                         false),
              "a b c");
    EXPECT_EQ(HeaderText(std::string(40, 'x'), false), std::string(31, 'x'));
    EXPECT_EQ(HeaderText("Caf\xc3\xa9", false), "Caf\xc3\xa9");
    EXPECT_EQ(HeaderText("\xc9tude", true), "\xc3\x89tude");  // Latin-1 from a MIDI file
}

}  // namespace
}  // namespace velmora
