#include "files/FileErrorReport.h"

#include "resources/StringTable.h"
#include "resources/TextIds.h"

namespace velmora {
namespace {

constexpr int kTextReadingFrom = 350;
constexpr int kTextLoaded = 351;
constexpr int kTextWritingTo = 352;
constexpr int kTextSaved = 353;
constexpr int kTextFileNotFound = 355;
constexpr int kTextDiskReadError = 356;
constexpr int kTextDiskFull = 358;
constexpr int kTextDiskLocked = 360;
constexpr int kTextErrorWhile = 433;      // "An error occured while "
constexpr int kTextTheDiskFileNot = 434;  // "\nthe disk. The file was not "
constexpr int kTextErrorReason = 435;     // "\n\nError: "

}  // namespace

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
    return kTextDiskReadError;
}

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
