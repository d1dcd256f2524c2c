/*
 * Reads and writes sysex files: a fixed header with tag, data length, message count and memo, then
 * the raw data. Both readers end in Take, which checks the header and builds the result, so bytes
 * in memory and a file on disk are judged alike. A refusal carries a report text instead of
 * contents. The writer builds the whole file in memory before any of it goes to disk.
 */
#include "media/SysexFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "files/FileErrorReport.h"
#include "media/SysexMessages.h"

namespace velmora {

namespace {

constexpr char kSysexTag[4] = {'S', 'E', 'X', 'Z'};
constexpr int kReasonNotEnoughMemory = 354;
constexpr int kReasonWrongFileType = 361;

SysexReadResult Refused(std::string message) {
    SysexReadResult r;
    r.Message = std::move(message);
    return r;
}

// Checks the header and takes the data; `data` holds what the file has after the header.
SysexReadResult Take(const SysexFileHeader& header, std::span<const std::uint8_t> data,
                     std::size_t capacity) {
    // The tag comes first, since the length field of some other kind of file means nothing.
    if (std::memcmp(header.Tag, kSysexTag, 4) != 0)
        return Refused(FileErrorReportWithReason(false, kReasonWrongFileType));
    // The data must be smaller than the capacity, not equal to it: 1,000 bytes of room take at
    // most 999.
    if (header.DataLength >= capacity)
        return Refused(FileErrorReportWithReason(false, kReasonNotEnoughMemory));
    // Data shorter than the header promises is refused, while bytes beyond DataLength are ignored.
    if (data.size() < header.DataLength) return Refused(FileErrorReport(false, FileError::IoError));
    SysexReadResult r;
    r.Ok = true;
    r.Contents.Data.assign(data.begin(), data.begin() + header.DataLength);
    // A memo that fills its field may have no terminator, so the search stops at the limit.
    r.Contents.Memo.assign(header.Memo, strnlen(header.Memo, kSysexMemoLimit));
    // The count comes from the data: a header's count may promise messages that are not there.
    r.Contents.MessageCount =
        static_cast<int>(SplitSysexMessages(r.Contents.Data, kMaxSysexMessages).size());
    return r;
}

}  // namespace

SysexReadResult ReadSysexBytes(std::span<const std::uint8_t> file, std::size_t capacity) {
    SysexFileHeader header{};
    if (file.size() < sizeof header)
        return Refused(FileErrorReportWithReason(false, kReasonWrongFileType));
    // The header is copied as raw memory, so the file follows the struct's layout and the
    // machine's byte order.
    std::memcpy(&header, file.data(), sizeof header);
    return Take(header, file.subspan(sizeof header), capacity);
}

SysexReadResult ReadSysexFile(const std::string& path, std::size_t capacity) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) return Refused(FileErrorReport(false, FileErrorFromErrno(errno)));
    SysexFileHeader header{};
    const std::size_t got = std::fread(&header, 1, sizeof header, f.get());
    // A failed read is told apart from a file that is merely too short, which counts as the wrong
    // type.
    if (std::ferror(f.get())) return Refused(FileErrorReport(false, FileError::IoError));
    if (got < sizeof header) return Refused(FileErrorReportWithReason(false, kReasonWrongFileType));
    // Take refuses both cases before it looks at the data, so a huge DataLength never leads to an
    // allocation.
    if (std::memcmp(header.Tag, kSysexTag, 4) != 0 || header.DataLength >= capacity)
        return Take(header, {}, capacity);
    // Read into a buffer of its own: the messages in memory stay as they are if this fails.
    std::vector<std::uint8_t> data(header.DataLength);
    const std::size_t read = std::fread(data.data(), 1, data.size(), f.get());
    // Cut to what was really read, so Take notices a file that ends early.
    data.resize(read);
    if (std::ferror(f.get())) return Refused(FileErrorReport(false, FileError::IoError));
    return Take(header, data, capacity);
}

std::vector<std::uint8_t> SysexFileBytes(const std::string& memo,
                                         std::span<const std::uint8_t> data, int messageCount) {
    // Zeroed first, so the memo bytes left unused are written as zeros.
    SysexFileHeader header{};
    std::memcpy(header.Tag, kSysexTag, 4);
    header.DataLength = static_cast<std::uint32_t>(data.size());
    // Clamped before narrowing, so a negative count becomes 0 instead of wrapping to a large one.
    header.MessageCount =
        static_cast<std::uint16_t>(std::clamp(messageCount, 0, kMaxSysexMessages));
    std::memcpy(header.Memo, memo.data(), std::min(memo.size(), kSysexMemoLimit));
    std::vector<std::uint8_t> bytes(sizeof header + data.size());
    std::memcpy(bytes.data(), &header, sizeof header);
    // An empty span may have a null pointer, which memcpy does not allow even for zero bytes.
    if (!data.empty()) std::memcpy(bytes.data() + sizeof header, data.data(), data.size());
    return bytes;
}

FileError WriteSysexFile(const std::string& path, const std::string& memo,
                         std::span<const std::uint8_t> data, int messageCount) {
    const std::vector<std::uint8_t> bytes = SysexFileBytes(memo, data, messageCount);
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace velmora
