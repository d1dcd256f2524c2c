#pragma once
// The one message that reports a failed file operation: "An error occured while reading from /
// writing to the disk. The file was not loaded. / saved." and the reason.
#include <string>

#include "platform/AtomicFile.h"

namespace velmora {

inline constexpr int kTextPermissionDenied = 2500;
inline constexpr int kTextIsFolder = 2501;
inline constexpr int kTextNotRegularFile = 2502;
inline constexpr int kTextFileEmpty = 2503;
inline constexpr int kTextMidiFormatTwo = 2504;
inline constexpr int kTextNeitherSongNorMidi = 2505;
inline constexpr int kTextOutputIsInput = 2506;

// The string number of the reason for an error (354-361, or a reason of its own).
int FileErrorReasonText(FileError error);
std::string FileErrorReport(bool saving, FileError error);
// The same report with the reason given by its string number (361 for a file of the wrong kind).
std::string FileErrorReportWithReason(bool saving, int reasonText);

}  // namespace velmora
