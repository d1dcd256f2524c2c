// Reading and writing sysex files: hostile headers and cut files are refused with the file error
// report, and what is written reads back as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "SysexBytes.h"
#include "files/FileErrorReport.h"
#include "media/SysexFile.h"

namespace velmora {
namespace {

using test::Joined;
using test::SysexMessage;
using Bytes = std::vector<std::uint8_t>;

// The pointer looks straight into the vector's bytes, so a write through it spoils the file in
// place. It holds until the vector is resized, and the vector must be at least one header long.
SysexFileHeader* HeaderOf(Bytes& file) {
    return reinterpret_cast<SysexFileHeader*>(file.data());
}

Bytes ThreeMessages() {
    return Joined({SysexMessage(0x41), SysexMessage(0x41, 10), SysexMessage(0x43)});
}

TEST(SysexFile, WrittenFileReadsBack) {
    test::SysexFolder folder("sysex-file");
    const std::string path = folder.File("dump.sx");
    const Bytes data = ThreeMessages();
    ASSERT_EQ(WriteSysexFile(path, "Roland, Yamaha", data, 3), FileError::None);
    const SysexReadResult read = ReadSysexFile(path, 4096);
    ASSERT_TRUE(read.Ok) << read.Message;
    EXPECT_EQ(read.Contents.Data, data);
    EXPECT_EQ(read.Contents.MessageCount, 3);
    EXPECT_EQ(read.Contents.Memo, "Roland, Yamaha");

    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header takes 618 bytes and the data follows at once. The last 512 bytes of the header,
    // 106 to 617, are the table that the loop below expects to be written as zeros.
    ASSERT_EQ(bytes.size(), 618 + data.size());
    EXPECT_EQ(std::memcmp(bytes.data(), "SEXZ", 4), 0);
    // This looks at the lowest byte of the length alone, so the three messages must stay under 256
    // bytes together for the comparison to hold.
    EXPECT_EQ(bytes[4], data.size());  // little-endian length
    EXPECT_EQ(bytes[8], 3);            // message count
    for (std::size_t i = 106; i < 618; ++i) ASSERT_EQ(bytes[i], 0) << "table byte " << i;
}

TEST(SysexFile, MemoIsCutToWhatTheHeaderHolds) {
    const Bytes file = SysexFileBytes(std::string(200, 'm'), SysexMessage(0x41), 1);
    const SysexReadResult read = ReadSysexBytes(file, 4096);
    ASSERT_TRUE(read.Ok);
    EXPECT_EQ(read.Contents.Memo, std::string(95, 'm'));
}

TEST(SysexFile, HostileHeadersAreRefusedOrCorrected) {
    const std::string wrongType = FileErrorReportWithReason(false, 361);
    const std::string noMemory = FileErrorReportWithReason(false, 354);
    const std::string readError = FileErrorReport(false, FileError::IoError);
    struct Case {
        const char* what;
        // A plain function pointer: the lambdas in the table convert to it because they capture
        // nothing.
        void (*spoil)(Bytes&);
        std::string message;  // empty: read, with the count taken from the data
    };
    // The store limit given to the reader is 4096, and a length of exactly 4096 is already
    // refused, so data must be shorter than the store. The two cases with false lengths hold far
    // fewer bytes than they claim, yet expect the memory message and not the read error: the
    // length is held against the store before it is held against the bytes present.
    const Case cases[] = {
        {"not SEXZ", [](Bytes& f) { f[3] = 'Y'; }, wrongType},
        {"shorter than its header", [](Bytes& f) { f.resize(300); }, wrongType},
        {"data as long as the store", [](Bytes& f) { HeaderOf(f)->DataLength = 4096; }, noMemory},
        {"a length beyond any store", [](Bytes& f) { HeaderOf(f)->DataLength = 0xFFFFFFFF; },
         noMemory},
        {"cut short of its length", [](Bytes& f) { f.resize(f.size() - 5); }, readError},
        {"a count over 512", [](Bytes& f) { HeaderOf(f)->MessageCount = 60000; }, ""},
        {"a memo without its terminator",
         [](Bytes& f) { std::memset(HeaderOf(f)->Memo, 'x', kSysexMemoBytes); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = SysexFileBytes("memo", ThreeMessages(), 3);
        c.spoil(file);
        const SysexReadResult read = ReadSysexBytes(file, 4096);
        if (!c.message.empty()) {
            EXPECT_FALSE(read.Ok);
            EXPECT_EQ(read.Message, c.message);
            continue;
        }
        ASSERT_TRUE(read.Ok);
        // The count is taken from the data when the header's is out of range: 60000 comes back as
        // 3.
        EXPECT_EQ(read.Contents.MessageCount, 3);
        EXPECT_LE(read.Contents.Memo.size(), kSysexMemoLimit);
    }
}

TEST(SysexFile, CutFileOnDiskIsAReadError) {
    test::SysexFolder folder("sysex-cut");
    const std::string path = folder.File("cut.sx");
    Bytes file = SysexFileBytes("", ThreeMessages(), 3);
    // With one byte gone the header promises more data than follows. The cut bytes go to disk
    // through WriteFileAtomically, because WriteSysexFile would build a header that fits its data.
    file.resize(file.size() - 1);
    ASSERT_EQ(WriteFileAtomically(path, file.data(), file.size()), FileError::None);
    const SysexReadResult read = ReadSysexFile(path, 4096);
    EXPECT_FALSE(read.Ok);
    EXPECT_EQ(read.Message, FileErrorReport(false, FileError::IoError));
    EXPECT_FALSE(ReadSysexFile(folder.File("missing.sx"), 4096).Ok);
}

}  // namespace
}  // namespace velmora
