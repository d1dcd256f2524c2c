/*
 * Replaces a file's content in one step. The calls go Open, then Write and WriteAt as needed, then
 * Commit. The first failure stays in error_ and makes later writes and Commit return false, so a
 * caller can read the original cause from Error at the end. The destructor uses fd_, temp_ and
 * committed_ to tell what is left to close or delete.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace velmora {

FileError FileErrorFromErrno(int err) {
    switch (err) {
        case 0:
            return FileError::None;
        case ENOENT:
        case ENOTDIR:
            return FileError::NotFound;
        case EACCES:
        case EPERM:
            return FileError::AccessDenied;
        case ENOSPC:
        case EDQUOT:
            return FileError::DiskFull;
        case EROFS:
            return FileError::ReadOnly;
        case EMFILE:
        case ENFILE:
            return FileError::TooManyOpen;
        case ENAMETOOLONG:
        case EINVAL:
            return FileError::BadName;
        case EISDIR:
            return FileError::IsFolder;
        default:
            return FileError::IoError;
    }
}

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    // temp_ is set only after the temporary file exists, so a failed Open deletes nothing. A
    // failed close or rename in Commit leaves the deletion to this line.
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::Fail(int err) {
    // The first error is kept, since later ones are often just its consequences.
    if (error_ == FileError::None) error_ = FileErrorFromErrno(err);
    // An errno of 0 maps to None, which would make the failure look like success.
    if (error_ == FileError::None) error_ = FileError::IoError;
}

bool AtomicFile::Open() {
    if (target_.empty() || target_.back() == '/') {
        error_ = FileError::BadName;
        return false;
    }
    // A file cannot be renamed over a folder, so this is refused before any data is written.
    if (struct stat existing;
        ::stat(target_.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        error_ = FileError::IsFolder;
        return false;
    }
    std::string pattern = target_ + ".XXXXXX";
    // mkostemp writes the name it chose over the X's, so it needs a writable buffer ending in NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        Fail(errno);
        return false;
    }
    temp_ = name.data();
    // Keep the permissions of the file being replaced; a new file gets the usual 0666 & ~umask.
    struct stat st;
    // mkostemp creates the file with mode 0600; without this step a saved file would lose access
    // for group and others.
    if (::stat(target_.c_str(), &st) == 0) {
        ::fchmod(fd_, st.st_mode & 07777);
    } else {
        // The mask can only be read by setting it, so it is put back at once.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
    return true;
}

bool AtomicFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0 || error_ != FileError::None) return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        // One call may take only part of the data: if 4096 of 10000 bytes are written, the loop
        // goes on with the remaining 5904.
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    if (fd_ < 0 || error_ != FileError::None) return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        // pwrite does not move the file position, so a following Write still continues where the
        // last one ended.
        ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
            return false;
        }
        p += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::Commit() {
    if (fd_ < 0 || error_ != FileError::None) return false;
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (::fsync(fd_) != 0) {
        Fail(errno);
        return false;
    }
    int fd = fd_;
    // Cleared before closing, so that the destructor cannot close the same number again even when
    // close reports an error.
    fd_ = -1;
    if (::close(fd) != 0) {
        Fail(errno);
        return false;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        Fail(errno);
        return false;
    }
    committed_ = true;
    return true;
}

FileError WriteFileAtomically(const std::string& path, const void* data, std::size_t size) {
    AtomicFile file(path);
    if (!file.Open() || !file.Write(data, size) || !file.Commit()) return file.Error();
    return FileError::None;
}

}  // namespace velmora
