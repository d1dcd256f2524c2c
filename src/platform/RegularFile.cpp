#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmora {

namespace {

// Opens without waiting (a pipe with no writer would block an ordinary open) and refuses
// anything but a regular file; the descriptor then reads as usual.
FileError OpenRegular(const std::string& path, int& fd, std::int64_t& size) {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return FileErrorFromErrno(errno);
    struct stat st {};
    FileError error = FileError::None;
    if (::fstat(fd, &st) != 0) {
        error = FileErrorFromErrno(errno);
    } else if (S_ISDIR(st.st_mode)) {
        error = FileError::IsFolder;
    } else if (!S_ISREG(st.st_mode)) {
        error = FileError::NotRegular;
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        size = st.st_size;
        return FileError::None;
    }
    ::close(fd);
    fd = -1;
    return error == FileError::None ? FileError::IoError : error;
}

// Reads until count bytes are had or the file ends.
FileError ReadUpTo(int fd, std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count) {
    std::size_t have = from;
    bytes.resize(from + count);
    while (have < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            bytes.resize(have);
            return err == EISDIR ? FileError::IsFolder : FileErrorFromErrno(err);
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    bytes.resize(have);
    return FileError::None;
}

}  // namespace

FileError ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    int fd;
    std::int64_t size = 0;
    FileError error = OpenRegular(path, fd, size);
    if (error != FileError::None) return error;
    // Straight into a buffer of the file's size, then on in steps while it still grows.
    error = ReadUpTo(fd, bytes, 0, static_cast<std::size_t>(size));
    while (error == FileError::None) {
        const std::size_t before = bytes.size();
        error = ReadUpTo(fd, bytes, before, 65536);
        if (bytes.size() == before) break;
    }
    ::close(fd);
    if (error != FileError::None) bytes.clear();
    return error;
}

FileError CheckRegularFile(const std::string& path) {
    int fd;
    std::int64_t size = 0;
    FileError error = OpenRegular(path, fd, size);
    if (fd >= 0) ::close(fd);
    return error;
}

FileError ReadFileStart(const std::string& path, std::size_t count,
                        std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    int fd;
    std::int64_t size = 0;
    FileError error = OpenRegular(path, fd, size);
    if (error != FileError::None) return error;
    error = ReadUpTo(fd, bytes, 0, count);
    ::close(fd);
    return error;
}

}  // namespace velmora
