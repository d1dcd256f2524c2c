#pragma once
// The one message that reports a failed file operation: "An error occured while reading from /
// writing to the disk. The file was not loaded. / saved." and the reason.
#include <string>

#include "platform/AtomicFile.h"
#include "resources/TextIds.h"

namespace velmora {

// The string number of the reason for an error (354-361, or a reason of its own).
int FileErrorReasonText(FileError error);
std::string FileErrorReport(bool saving, FileError error);
// The same report with the reason given by its string number (361 for a file of the wrong kind).
std::string FileErrorReportWithReason(bool saving, int reasonText);

}  // namespace velmora
