/*
 * Writes to a temporary file and renames it over the target. The order is Open, then Write and
 * WriteAt, then Commit or Abandon; after a successful Commit the destructor's Abandon finds no
 * descriptor and no temporary name and does nothing. The first failure is kept with its message,
 * so a caller may skip checking each write and look at Commit alone.
 */
#include "platform/midi/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace velmora::midi {

ReplacingFile::~ReplacingFile() { Abandon(); }

bool ReplacingFile::Open(const std::string& targetPath) {
    Abandon();
    target_ = targetPath;
    failed_ = false;
    error_.clear();
    size_ = 0;
    if (targetPath.empty()) {
        failed_ = true;
        error_ = "no file name given";
        return false;
    }
    const std::size_t slash = targetPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : targetPath.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? targetPath : targetPath.substr(slash + 1);
    // The file sits in the target's own folder because rename cannot cross file systems. For
    // "out/song.wav" the pattern is "out/.song.wav.tmp-XXXXXX", whose last six characters mkostemp
    // replaces in the buffer.
    std::string pattern = folder + "." + base + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return Fail("cannot create a file in the folder of");
    temp_ = name.data();
    // mkstemp makes the file private; give it the permissions a new file normally gets.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so the old one is put back at once. With a mask of
    // 022 the file gets mode 0644.
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
    return true;
}

bool ReplacingFile::Write(const void* data, std::size_t size) {
    if (failed_) return false;
    if (fd_ < 0) return NotOpen();
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, at, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail("cannot write");
        }
        // One call may take fewer bytes than asked, so the loop goes on with the rest.
        at += n;
        size -= static_cast<std::size_t>(n);
        size_ += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool ReplacingFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    if (failed_) return false;
    if (fd_ < 0) return NotOpen();
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        // Leaves the file position alone, so a later Write still appends at the end; size_ stays
        // unchanged too.
        const ssize_t n = ::pwrite(fd_, at, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail("cannot write");
        }
        at += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReplacingFile::Commit() {
    if (fd_ < 0 && !failed_) return NotOpen();
    if (failed_) {
        Abandon();
        return false;
    }
    // The contents must be on disk before the rename makes the target's name point to them.
    if (::fsync(fd_) != 0) {
        Fail("cannot write");
        Abandon();
        return false;
    }
    const int fd = fd_;
    // Cleared before the close, so that Abandon does not close the same descriptor again when
    // close reports an error.
    fd_ = -1;
    if (::close(fd) != 0) {
        Fail("cannot write");
        Abandon();
        return false;
    }
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        Fail("cannot replace");
        Abandon();
        return false;
    }
    temp_.clear();
    return true;
}

void ReplacingFile::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool ReplacingFile::NotOpen() {
    failed_ = true;
    error_ = "cannot write " + (target_.empty() ? std::string("the file") : target_) + ": it was not opened";
    return false;
}

bool ReplacingFile::Fail(const char* what) {
    if (!failed_) {
        // Saved first, since building the message could change errno.
        const int code = errno;
        failed_ = true;
        error_ = std::string(what) + " " + target_ + ": " + std::strerror(code);
    }
    return false;
}

}  // namespace velmora::midi
