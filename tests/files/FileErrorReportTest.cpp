// The file error report names each cause with a text of its own.
#include <gtest/gtest.h>

#include <cerrno>

#include "files/FileErrorReport.h"
#include "resources/StringTable.h"

namespace velmora::test {
namespace {

TEST(FileErrorReportTest, EachCauseHasItsOwnReason) {
    struct Case {
        int err;
        int reason;
    } cases[] = {
        {ENOENT, 355}, {EACCES, 2500}, {EPERM, 2500}, {EISDIR, 2501},
        {ENOSPC, 358}, {EROFS, 360},   {EMFILE, 354}, {EIO, 356},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(FileErrorReasonText(FileErrorFromErrno(c.err)), c.reason);
        EXPECT_TRUE(HasText(c.reason));
        const std::string report = FileErrorReport(false, FileErrorFromErrno(c.err));
        EXPECT_NE(report.find(LoadText(c.reason)), std::string::npos);
    }
    EXPECT_EQ(FileErrorReasonText(FileError::NotRegular), 2502);
    // Permission denied is no longer "File is locked.", a folder no longer "not found".
    EXPECT_NE(FileErrorReasonText(FileError::AccessDenied), 357);
    EXPECT_NE(FileErrorReasonText(FileError::IsFolder), 355);
}

}  // namespace
}  // namespace velmora::test
