#pragma once
// Every file the program writes goes through an AtomicFile: the bytes go to a temporary file in
// the target's folder, which is flushed and then renamed over the target. A failed or
// interrupted save therefore never damages the previous file.
#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

// Why a file operation failed, in the terms the file error report uses.
enum class FileError {
    None = 0,
    NotFound,      // the folder or file does not exist
    AccessDenied,  // no permission
    DiskFull,      // no space left on the device
    ReadOnly,      // read-only file system
    TooManyOpen,   // out of file handles
    BadName,       // the name cannot be used on this system
    IsFolder,      // the name is a folder's
    NotRegular,    // a named pipe, socket or device, which songs are never read from
    IoError,       // any other read or write error
};
FileError FileErrorFromErrno(int err);

class AtomicFile {
public:
    explicit AtomicFile(std::string target);
    ~AtomicFile();  // abandons the temporary file unless Commit succeeded
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Open();  // creates the temporary file
    [[nodiscard]] bool Write(const void* data, std::size_t size);
    // Overwrites bytes already written at `offset` (a header that states the final length).
    [[nodiscard]] bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    // Flushes, syncs and renames over the target. False leaves the target as it was.
    bool Commit();
    [[nodiscard]] FileError Error() const { return error_; }
    [[nodiscard]] const std::string& Target() const { return target_; }

private:
    void Fail(int err);
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    FileError error_ = FileError::None;
    bool committed_ = false;
};

// Writes a whole buffer to path through an AtomicFile.
[[nodiscard]] FileError WriteFileAtomically(const std::string& path, const void* data,
                                            std::size_t size);

}  // namespace velmora
