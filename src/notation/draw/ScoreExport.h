#pragma once
// Export of one track's score to PDF, SVG or PNG, laid out in systems and pages as printed:
// a header with the song's name and the track's name on the first page, then systems of as many
// measures as fit (or MeasuresPerSystem). PDF holds every page in one file (its fonts embedded);
// SVG and PNG write one file per page, the first under the name given, page p as NAME-p.svg /
// NAME-p.png. Runs without a display: when the program has no GUI application yet, one is made on
// the "offscreen" platform.
#include <functional>
#include <string>
#include <vector>

#include "notation/draw/ScoreSource.h"

class QPagedPaintDevice;

namespace velmora {

enum class ExportFormat { Pdf, Svg, Png };

struct ExportOptions {
    std::string OutputPath;
    ExportFormat Format = ExportFormat::Pdf;
    int FirstMeasure = 0;         // 0-based
    int MeasureCount = -1;        // -1: every measure of the song
    int FontHeight = 24;          // notation size: 16, 20, 24 or 36
    int MeasuresPerSystem = 0;    // 2, 3 or 4; 0: as many as their content lets fit
    int KeySignatureDisplay = 1;  // 0 key changes not shown, 1 and 2 by their letter
    bool HeaderLine1On = true;
    bool HeaderLine2On = true;
    // The header's texts as the print setup gives them; empty: the song's and track's names.
    bool HeaderTextsGiven = false;
    std::string HeaderText1;
    std::string HeaderText2;
    // The header's font; an empty face is the default text font.
    std::string HeaderFontFace;
    int HeaderFontPoints = 12;
    bool HeaderFontBold = false;
    bool HeaderFontItalic = false;
    int PngDotsPerInch = 150;
};

// The files an export of pages pages writes.
std::vector<std::string> ExportFileNames(const ExportOptions& options, int pages);
// Header texts: the song's name, and the track's name or "(Track Name Not Specified)"; each at most
// 31 characters, control characters shown as spaces.
std::string HeaderText(const std::string& name, bool trackName);
// The document's name: the program's title and the song's name cut before its first parenthesis.
std::string PrintDocumentName(const std::string& songName);

// Makes the offscreen GUI application when the program has none (the fonts need one).
void EnsureGuiApplication();

// Writes the export. False with a message in error (nothing half-written is left behind).
bool ExportScore(ScoreSource& source, const ExportOptions& options, std::string& error);
// The same, also telling which files were written.
bool ExportScore(ScoreSource& source, const ExportOptions& options, std::string& error,
                 std::vector<std::string>& written);

// Prints the score on a paged device (a printer, or a PDF writer standing for one) from the
// top-left corner of its printable area, copies times over (for a device that cannot make copies
// itself). Before each system, progress is told the 1-based number of its first measure; when it
// answers false no further system or page is drawn and the job ends as cancelled.
enum class PrintOutcome {
    Printed,
    Cancelled,
    NotStarted,  // the device could not be opened
    PageFailed,  // a new page could not be begun: the pages before it are kept
    Refused,     // options out of range or no music font: error tells why
};
PrintOutcome PrintScore(ScoreSource& source, const ExportOptions& options,
                        QPagedPaintDevice& device, int copies,
                        const std::function<bool(int measure)>& progress, std::string& error);

}  // namespace velmora
