#include "files/FileErrorReport.h"

#include "resources/StringTable.h"

namespace velmora {

int FileErrorReasonText(FileError error) {
    switch (error) {
        case FileError::None:
        case FileError::IoError:
            return 356;  // "Disk read error."
        case FileError::NotFound:
        case FileError::BadName:
            return 355;  // "File or directory not found."
        case FileError::AccessDenied:
            return kTextPermissionDenied;
        case FileError::IsFolder:
            return kTextIsFolder;
        case FileError::NotRegular:
            return kTextNotRegularFile;
        case FileError::DiskFull:
            return 358;  // "Disk is full."
        case FileError::ReadOnly:
            return 360;  // "Disk is locked."
        case FileError::TooManyOpen:
            return 354;  // "Not enough memory."
    }
    return 356;
}

std::string FileErrorReportWithReason(bool saving, int reasonText) {
    std::string text(LoadText(433));
    text += LoadText(saving ? 352 : 350);
    text += LoadText(434);
    text += LoadText(saving ? 353 : 351);
    text += LoadText(435);
    text += LoadText(reasonText);
    return text;
}

std::string FileErrorReport(bool saving, FileError error) {
    return FileErrorReportWithReason(saving, FileErrorReasonText(error));
}

}  // namespace velmora
