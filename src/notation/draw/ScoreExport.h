#pragma once
// Export of one track's score to PDF, SVG or PNG, laid out in systems and pages as printed:
// a header with the song's name and the track's name on the first page, then systems of
// MeasuresPerSystem measures. PDF holds every page in one file (its fonts embedded); SVG and PNG
// write one file per page, the first under the name given, page p as NAME-p.svg / NAME-p.png.
// Runs without a display: when the program has no GUI application yet, one is made on the
// "offscreen" platform.
#include <string>
#include <vector>

#include "notation/draw/ScoreSource.h"

namespace velmora {

enum class ExportFormat { Pdf, Svg, Png };

struct ExportOptions {
    std::string OutputPath;
    ExportFormat Format = ExportFormat::Pdf;
    int FirstMeasure = 0;   // 0-based
    int MeasureCount = -1;  // -1: every measure of the song
    int FontHeight = 24;    // notation size: 16, 20, 24 or 36
    int MeasuresPerSystem = 3;
    int KeySignatureDisplay = 1;  // 0 key changes not shown, 1 and 2 by their letter
    bool HeaderLine1On = true;
    bool HeaderLine2On = true;
    int PngDotsPerInch = 150;
};

// The files an export of pages pages writes.
std::vector<std::string> ExportFileNames(const ExportOptions& options, int pages);
// Header texts: the song's name, and the track's name or "(Track Name Not Specified)"; each at most
// 31 characters, control characters shown as spaces.
std::string HeaderText(const std::string& name, bool trackName);

// Makes the offscreen GUI application when the program has none (the fonts need one).
void EnsureGuiApplication();

// Writes the export. False with a message in error (nothing half-written is left behind).
bool ExportScore(ScoreSource& source, const ExportOptions& options, std::string& error);
// The same, also telling which files were written.
bool ExportScore(ScoreSource& source, const ExportOptions& options, std::string& error,
                 std::vector<std::string>& written);

}  // namespace velmora
