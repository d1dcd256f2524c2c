#include "notation/draw/ScoreExport.h"

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringDecoder>
#include <QSvgGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "notation/draw/NotationFont.h"
#include "notation/draw/NotationGlyphs.h"
#include "notation/draw/NotationPainter.h"
#include "notation/draw/PageLayout.h"
#include "notation/draw/ScoreDrawing.h"
#include "notation/draw/SystemLayout.h"
#include "resources/StringTable.h"

namespace velmora {
namespace {

constexpr int kTrackNameNotSpecifiedText = 561;
constexpr int kHeaderTextLength = 31;
constexpr int kHeaderFontSize = 12;  // points
constexpr const char* kApplicationTitle = "Velmora";
constexpr const char* kTextFontFamily = "DejaVu Sans";

// The systems of one page, as indices into the plan's systems.
struct PagePlan {
    int Page = 1;
    std::vector<int> Systems;
};

std::vector<PagePlan> PlanPages(int systems, const NotationSize& size, const PageGeometry& g) {
    std::vector<PagePlan> pages;
    int next = 0;
    while (next < systems) {
        PagePlan plan;
        plan.Page = static_cast<int>(pages.size()) + 1;
        int room = SystemsOnPage(plan.Page, size, g);
        for (int k = 0; k < room && next < systems; ++k) plan.Systems.push_back(next++);
        pages.push_back(std::move(plan));
    }
    return pages;
}

QString DocumentName(const std::string& songName) {
    return QString::fromStdString(PrintDocumentName(songName));
}

class PageRenderer {
public:
    // Builds and lays out the whole range at once, spaces its measures and breaks it into
    // systems and pages.
    PageRenderer(ScoreSource& source, const ExportOptions& options, const NotationSize& size,
                 const PageGeometry& geometry = A4Page())
        : source_(source), options_(options), size_(size), geometry_(geometry) {
        range_ =
            RangeToPrint(options.FirstMeasure, options.MeasureCount, source.SongMeasureCount());
        const int count = range_.Last - range_.First + 1;
        // A range whose score cannot be built prints as empty staves.
        if (!source_.Build(range_.First, count, score_)) score_.Reset(0);
        score_.FirstMeasure = range_.First;
        // Measures beyond the track's end print as empty staves.
        for (int i = score_.Count(); i < count; ++i) {
            ScoreMeasure& node = score_.EnsureMeasure(i);
            const MeasureSignature s = source_.Signature(range_.First + i);
            node.ClocksPerBeat = static_cast<std::uint16_t>(s.ClocksPerBeat);
            node.ClocksPerMeasure = static_cast<std::uint16_t>(s.ClocksPerMeasure);
            node.MeterTop = static_cast<std::uint8_t>(s.MeterTop);
            node.MeterBottom = static_cast<std::uint8_t>(s.MeterBottom);
            node.KeySignature = static_cast<std::uint8_t>(s.KeySignature);
            node.SongMeasure = range_.First + i;
        }
        systems_ = BreakScore(score_, options.MeasuresPerSystem, size_, geometry_);
        pages_ = PlanPages(static_cast<int>(systems_.size()), size_, geometry_);
    }

    const PageGeometry& Geometry() const { return geometry_; }
    const std::vector<PagePlan>& Pages() const { return pages_; }

    // Draws one page; painter units are points from the page's top-left corner, or from the
    // printable area's on a printer. Before each system progress is asked whether to go on;
    // false when it answered no.
    bool Draw(QPainter& painter, const PagePlan& plan, bool outlines, bool onPrinter = false,
              const std::function<bool(int measure)>* progress = nullptr) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        if (!onPrinter) {
            painter.fillRect(QRectF(0, 0, geometry_.PageWidth, geometry_.PageHeight), Qt::white);
        }
        painter.translate(onPrinter ? geometry_.Left - printerLeft_ : geometry_.Left,
                          onPrinter ? geometry_.Top - printerTop_ : geometry_.Top);
        painter.setPen(Qt::black);
        NotationPainter np(&painter, size_, true);
        np.SetGlyphsAsOutlines(outlines);
        if (plan.Page == 1) {
            DrawHeader(np);
        } else {
            DrawPageNumber(np, plan.Page);
        }
        bool going = true;
        for (std::size_t k = 0; k < plan.Systems.size(); ++k) {
            const SystemPlan& system = systems_[static_cast<std::size_t>(plan.Systems[k])];
            if (progress && !(*progress)(range_.First + system.First + 1)) {
                going = false;
                break;
            }
            DrawSystem(np, plan.Page, static_cast<int>(k), plan.Systems[k]);
        }
        painter.restore();
        return going;
    }

    // Where the device's printable area lies on its page: the drawing is moved by the difference
    // to the wider margins.
    void SetPrinterOrigin(int left, int top) {
        printerLeft_ = left;
        printerTop_ = top;
    }

private:
    void DrawHeader(NotationPainter& np) {
        QFont font(QString::fromStdString(
            options_.HeaderFontFace.empty() ? kTextFontFamily : options_.HeaderFontFace));
        font.setPixelSize(options_.HeaderFontPoints > 0 ? options_.HeaderFontPoints
                                                        : kHeaderFontSize);
        font.setBold(options_.HeaderFontBold);
        font.setItalic(options_.HeaderFontItalic);
        QFontMetrics metrics(font);
        int h = metrics.height();
        int left = 0;
        int right = SystemRightEnd(geometry_);
        std::string track = source_.TrackName();
        const std::string lines[2] = {
            options_.HeaderTextsGiven ? HeaderText(options_.HeaderText1, false)
                                      : HeaderText(source_.SongName(), false),
            options_.HeaderTextsGiven ? HeaderText(options_.HeaderText2, false)
                                      : HeaderText(track, true)};
        const bool on[2] = {options_.HeaderLine1On, options_.HeaderLine2On};
        for (int k = 0; k < 2; ++k) {
            if (!on[k]) continue;
            QString text = QString::fromStdString(lines[k]);
            int width = metrics.horizontalAdvance(text);
            np.Text(text, font, left + (right - left - width) / 2, k * h + metrics.ascent());
        }
        // The composer at the right, under the two lines, when the song names one (whatever
        // texts the lines were given).
        const std::string composer = source_.Composer();
        if (!composer.empty()) {
            QString text = QString::fromStdString(HeaderText(composer, false));
            QFont small = font;
            small.setPixelSize(std::max(1, font.pixelSize() * 5 / 6));
            QFontMetrics sm(small);
            np.Text(text, small, right - sm.horizontalAdvance(text), 2 * h + sm.ascent());
        }
    }

    // Pages after the first carry their number at the top right.
    void DrawPageNumber(NotationPainter& np, int page) {
        QFont font(QString::fromLatin1(kTextFontFamily));
        font.setPixelSize(size_.Scaled(9));
        const QString text = QString::number(page);
        np.Text(text, font, SystemRightEnd(geometry_) - QFontMetrics(font).horizontalAdvance(text),
                QFontMetrics(font).ascent());
    }

    // The tempo over the first measure of the first line: a quarter note and its beats a minute.
    void DrawTempo(NotationPainter& np, const ScoreView& view) {
        if (score_.Count() == 0 || score_.ScoreMeasureAt(0)->Tempo == 0) return;
        const int x = LineMeasuresLeft(score_, 0, size_);
        const int y = StaffTopLine(view, kUpperStaff) - size_.Scaled(24);
        const int height = size_.FontHeight * 3 / 4;
        np.Glyph(glyph::kNoteUp[3], x, y, height);
        QFont font(QString::fromLatin1(kTextFontFamily));
        font.setPixelSize(size_.Scaled(9));
        np.Text(QStringLiteral("= %1").arg(score_.ScoreMeasureAt(0)->Tempo), font,
                x + np.GlyphWidth(glyph::kNoteUp[3], height) + size_.Scaled(3), y);
    }

    void DrawSystem(NotationPainter& np, int page, int k, int index) {
        const SystemPlan& system = systems_[static_cast<std::size_t>(index)];
        const int first = system.First;
        const int last = first + system.Count - 1;
        std::vector<int> edges = PlaceSystem(score_, system, index, size_, geometry_);

        ScoreView view;
        view.Size = size_;
        view.StaffTop = SystemStaffTop(page, k, size_);
        view.SignatureLeft = 0;
        view.StaffLeft = 0;
        const bool courtesy = ChangeRoomAt(score_, last + 1, size_) > 0;
        view.Right = courtesy ? SystemRightEnd(geometry_) : edges.back();
        view.LastBar = edges.back();
        view.ShowInitialSignatures = true;
        view.Printing = true;
        view.KeySignatureDisplay = options_.KeySignatureDisplay;
        view.FirstMeasure = first;
        view.LastMeasure = last;
        view.MeterAtStart = MeterAtLineStart(score_, first);
        // The closing double bar ends the piece, not a range printed from within it.
        view.FinalBar = index + 1 == static_cast<int>(systems_.size()) &&
                        range_.Last >= source_.SongMeasureCount() - 1;
        DrawScore(np, view, score_);
        const ScoreMeasure& start = *score_.ScoreMeasureAt(first);
        DrawSystemStart(np, view, 0,
                        index == 0 && start.SongMeasure == 0 ? 0 : start.SongMeasure + 1);
        if (index == 0) DrawTempo(np, view);

        // A change at the next line's first measure is announced after this line's last bar.
        if (courtesy) {
            const ScoreMeasure& end = *score_.ScoreMeasureAt(last);
            const ScoreMeasure& next = *score_.ScoreMeasureAt(last + 1);
            int x = edges.back() + size_.Scaled(3);
            if (next.KeySignature != end.KeySignature)
                x = DrawKeySignature(np, view, x, next.KeySignature, end.KeySignature) +
                    size_.Scaled(2);
            if (MeterAtLineStart(score_, last + 1))
                DrawTimeSignature(np, view, x, next.MeterTop, next.MeterBottom);
        }
    }

    ScoreSource& source_;
    const ExportOptions& options_;
    NotationSize size_;
    PageGeometry geometry_;
    PrintRange range_;
    ScoreList score_;
    std::vector<SystemPlan> systems_;
    std::vector<PagePlan> pages_;
    int printerLeft_ = 0;
    int printerTop_ = 0;
};

// Writes to a temporary file beside the target and renames it over the target at the end, so a
// failed export never leaves a damaged file under the name asked for.
class PendingFile {
public:
    explicit PendingFile(std::string target)
        : target_(std::move(target)), temp_(target_ + ".part") {}
    ~PendingFile() {
        if (!committed_) {
            std::error_code ec;
            std::filesystem::remove(temp_, ec);
        }
    }
    const std::string& Temp() const { return temp_; }
    // Makes the temporary file, so that a folder that cannot be written is reported with its
    // reason before anything is drawn.
    bool Create(std::string& error) {
        std::FILE* f = std::fopen(temp_.c_str(), "wb");
        if (!f) {
            error = "cannot write \"" + target_ + "\": " + std::strerror(errno);
            return false;
        }
        std::fclose(f);
        return true;
    }
    bool Commit(std::string& error) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(temp_, ec) ||
            std::filesystem::file_size(temp_, ec) == 0) {
            error = "cannot write \"" + target_ + "\"";
            return false;
        }
        std::filesystem::rename(temp_, target_, ec);
        if (ec) {
            error = "cannot write \"" + target_ + "\": " + ec.message();
            return false;
        }
        committed_ = true;
        return true;
    }

private:
    std::string target_;
    std::string temp_;
    bool committed_ = false;
};

bool WritePdf(PageRenderer& renderer, const std::vector<PagePlan>& pages,
              const ExportOptions& options, const std::string& songName, std::string& error) {
    PendingFile file(options.OutputPath);
    if (!file.Create(error)) return false;
    {
        QPdfWriter writer(QString::fromStdString(file.Temp()));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        constexpr int kResolution = 1200;
        writer.setResolution(kResolution);
        writer.setTitle(DocumentName(songName));
        writer.setCreator(QString::fromUtf8(kApplicationTitle));
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = "cannot write \"" + options.OutputPath + "\"";
            return false;
        }
        painter.scale(kResolution / 72.0, kResolution / 72.0);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            if (p > 0 && !writer.newPage()) {
                error = "cannot write page " + std::to_string(p + 1) + " of \"" +
                        options.OutputPath + "\"";
                return false;
            }
            renderer.Draw(painter, pages[p], false);
        }
        if (!painter.end()) {
            error = "cannot write \"" + options.OutputPath + "\"";
            return false;
        }
    }
    return file.Commit(error);
}

bool WritePageImages(PageRenderer& renderer, const std::vector<PagePlan>& pages,
                     const ExportOptions& options, const std::string& songName, std::string& error,
                     std::vector<std::string>& written) {
    const PageGeometry& g = renderer.Geometry();
    std::vector<std::string> names = ExportFileNames(options, static_cast<int>(pages.size()));
    for (std::size_t p = 0; p < pages.size(); ++p) {
        PendingFile file(names[p]);
        if (!file.Create(error)) return false;
        if (options.Format == ExportFormat::Svg) {
            QSvgGenerator svg;
            svg.setFileName(QString::fromStdString(file.Temp()));
            svg.setSize(QSize(g.PageWidth, g.PageHeight));
            svg.setViewBox(QRect(0, 0, g.PageWidth, g.PageHeight));
            svg.setResolution(72);
            // The SVG writer puts the title into the file as it stands: the characters that XML
            // gives a meaning are left out of it (the header in the drawing keeps them, escaped).
            QString title = DocumentName(songName);
            for (QChar& c : title) {
                if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('&') ||
                    c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                    c = QLatin1Char(' ');
                }
            }
            svg.setTitle(title);
            QPainter painter;
            if (!painter.begin(&svg)) {
                error = "cannot write \"" + names[p] + "\"";
                return false;
            }
            renderer.Draw(painter, pages[p], true);
            painter.end();
        } else {
            double scale = options.PngDotsPerInch / 72.0;
            QImage image(static_cast<int>(g.PageWidth * scale),
                         static_cast<int>(g.PageHeight * scale), QImage::Format_RGB32);
            if (image.isNull()) {
                error = "not enough memory for a page of \"" + names[p] + "\"";
                return false;
            }
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.scale(scale, scale);
            renderer.Draw(painter, pages[p], false);
            painter.end();
            if (!image.save(QString::fromStdString(file.Temp()), "PNG")) {
                error = "cannot write \"" + names[p] + "\"";
                return false;
            }
        }
        if (!file.Commit(error)) return false;
        written.push_back(names[p]);
    }
    return true;
}

}  // namespace

std::vector<std::string> ExportFileNames(const ExportOptions& options, int pages) {
    std::vector<std::string> names;
    if (options.Format == ExportFormat::Pdf) {
        names.push_back(options.OutputPath);
        return names;
    }
    std::filesystem::path path(options.OutputPath);
    std::string stem = (path.parent_path() / path.stem()).string();
    std::string ext = path.extension().string();
    for (int p = 1; p <= pages; ++p)
        names.push_back(p == 1 ? options.OutputPath : stem + "-" + std::to_string(p) + ext);
    return names;
}

std::string HeaderText(const std::string& name, bool trackName) {
    if (trackName && name.empty()) return std::string(LoadText(kTrackNameNotSpecifiedText));
    // Names in MIDI files are often in the Windows code page rather than UTF-8: what does not
    // read as UTF-8 is read as Latin-1, so every byte shows as some character.
    QByteArrayView bytes(name.data(), static_cast<qsizetype>(name.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    for (QChar& c : text) {
        // Characters that cannot stand in a document's text (XML refuses control characters).
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.unicode() >= 0xFFFE || c.isSurrogate())
            c = QLatin1Char(' ');
    }
    return text.left(kHeaderTextLength).toStdString();
}

std::string PrintDocumentName(const std::string& songName) {
    std::string name = songName.substr(0, songName.find_first_of("()"));
    return std::string(kApplicationTitle) + "-" + HeaderText(name, false);
}

void EnsureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    // The program reports its own failures: Qt's notes about them ("QPainter::begin(): Returned
    // false", a missing runtime folder) stay off the terminal; only Qt's own errors are shown.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "velmora-cli: %s\n", text.toLocal8Bit().constData());
    });
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "velmora-cli";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // lives for the rest of the run
}

bool ExportScore(ScoreSource& source, const ExportOptions& options, std::string& error) {
    std::vector<std::string> written;
    return ExportScore(source, options, error, written);
}

namespace {

// The checks every export and print job makes before it draws; false with a message in error.
bool CheckOptions(const ExportOptions& options, NotationSize& size, std::string& error) {
    if (!NotationSizeForHeight(options.FontHeight, size)) {
        error =
            "the notation size must be 16, 20, 24 or 36, not " + std::to_string(options.FontHeight);
        return false;
    }
    if (options.MeasuresPerSystem != 0 &&
        (options.MeasuresPerSystem < 2 || options.MeasuresPerSystem > 4)) {
        error = "a system holds 2, 3 or 4 measures (or as many as fit), not " +
                std::to_string(options.MeasuresPerSystem);
        return false;
    }
    EnsureGuiApplication();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr ||
        !NotationFontAvailable()) {
        error = NotationFontMissingMessage();
        return false;
    }
    return true;
}

}  // namespace

bool ExportScore(ScoreSource& source, const ExportOptions& options, std::string& error,
                 std::vector<std::string>& written) {
    written.clear();
    if (options.OutputPath.empty()) {
        error = "no output file given";
        return false;
    }
    NotationSize size;
    if (!CheckOptions(options, size, error)) return false;
    PageRenderer renderer(source, options, size);
    const std::vector<PagePlan>& pages = renderer.Pages();
    std::string songName = source.SongName();
    if (options.Format == ExportFormat::Pdf) {
        if (!WritePdf(renderer, pages, options, songName, error)) return false;
        written.push_back(options.OutputPath);
        return true;
    }
    return WritePageImages(renderer, pages, options, songName, error, written);
}

PrintOutcome PrintScore(ScoreSource& source, const ExportOptions& options,
                        QPagedPaintDevice& device, int copies,
                        const std::function<bool(int measure)>& progress, std::string& error) {
    NotationSize size;
    if (!CheckOptions(options, size, error)) return PrintOutcome::Refused;
    // The printable area in points, where the device's layout puts it on its page.
    const QPageLayout layout = device.pageLayout();
    const QRectF page = layout.fullRect(QPageLayout::Point);
    const QRectF printable = layout.paintRect(QPageLayout::Point);
    const PageGeometry geometry =
        PageWithMargins(static_cast<int>(page.width()), static_cast<int>(page.height()),
                        static_cast<int>(printable.left()), static_cast<int>(printable.top()),
                        static_cast<int>(printable.width()), static_cast<int>(printable.height()));
    PageRenderer renderer(source, options, size, geometry);
    renderer.SetPrinterOrigin(static_cast<int>(printable.left()),
                              static_cast<int>(printable.top()));
    const std::vector<PagePlan>& pages = renderer.Pages();
    QPainter painter;
    if (!painter.begin(&device)) return PrintOutcome::NotStarted;
    // Points to device units: the device's own resolution, whatever scale it was given.
    painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
    copies = std::clamp(copies, 1, 999);
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (const PagePlan& plan : pages) {
            if (!first && !device.newPage()) {
                painter.end();
                return PrintOutcome::PageFailed;
            }
            first = false;
            if (!renderer.Draw(painter, plan, false, true, &progress)) {
                painter.end();  // the page in progress is closed
                return PrintOutcome::Cancelled;
            }
        }
    }
    if (!painter.end()) return PrintOutcome::PageFailed;
    return PrintOutcome::Printed;
}

}  // namespace velmora
