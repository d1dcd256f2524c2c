/*
 * Builds the message for a failed load or save by joining string-table fragments in order, after
 * reducing the FileError to the string number of its reason.
 */
#include "files/FileErrorReport.h"

#include "resources/StringTable.h"
#include "resources/TextIds.h"

namespace velmora {
int FileErrorReasonText(FileError error) {
    switch (error) {
        case FileError::None:
        case FileError::IoError:
            return kTextDiskReadError;
        case FileError::NotFound:
        case FileError::BadName:
            return kTextFileNotFound;
        case FileError::AccessDenied:
            return kTextPermissionDenied;
        case FileError::IsFolder:
            return kTextIsFolder;
        case FileError::NotRegular:
            return kTextNotRegularFile;
        case FileError::DiskFull:
            return kTextDiskFull;
        case FileError::ReadOnly:
            return kTextDiskLocked;
        case FileError::TooManyOpen:
            return kTextNotEnoughMemory;
    }
    // Reached by a value with no case above, which gets the same general reason as None and
    // IoError.
    return kTextDiskReadError;
}

// One flag picks both the direction and the closing word, so they agree. Nothing is put between
// the pieces: spacing must come from the strings.
std::string FileErrorReportWithReason(bool saving, int reasonText) {
    std::string text(LoadText(kTextErrorWhile));
    text += LoadText(saving ? kTextWritingTo : kTextReadingFrom);
    text += LoadText(kTextTheDiskFileNot);
    text += LoadText(saving ? kTextSaved : kTextLoaded);
    text += LoadText(kTextErrorReason);
    text += LoadText(reasonText);
    return text;
}

std::string FileErrorReport(bool saving, FileError error) {
    return FileErrorReportWithReason(saving, FileErrorReasonText(error));
}

}  // namespace velmora
