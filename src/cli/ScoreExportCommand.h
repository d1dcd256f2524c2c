#pragma once
// The export form of the score command-line tool:
//   FILE --track N [--first M] [--count K] [--size 16|20|24|36] [--transcribe V] [--split PITCH]
//        --pdf OUT.pdf | --svg OUT.svg | --png OUT.png
// The options it shares with the dump are checked by the score command's own parser.
#include <string>

#include "notation/draw/ScoreExport.h"

namespace velmora {

inline constexpr const char* kScoreExportUsage =
    "FILE --track N [--first M] [--count K] [--size 16|20|24|36] [--transcribe "
    "480|240|120|60|30|15] "
    "[--split PITCH] --pdf OUT.pdf | --svg OUT.svg | --png OUT.png";

// True when the arguments ask for an export (--pdf, --svg or --png).
bool WantsScoreExport(int argc, char** argv);

// Takes the export's own options out of the arguments: the output (exactly one of --pdf, --svg,
// --png) and --size. The rest are left in order in rest. False with a message.
bool TakeExportArguments(int argc, char** argv, ExportOptions& options,
                         std::vector<std::string>& rest, std::string& error);

// Runs the export; load reads the song file into the current song (false when it cannot, having
// told why). Returns the process exit code: 0 written, 1 failed, 2 bad arguments.
int RunScoreExport(int argc, char** argv, bool (*load)(const std::string& path));

}  // namespace velmora
