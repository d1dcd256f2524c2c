/*
 * Answers how much memory is available or lockable on Linux, and locks blocks into RAM. FreeSpace
 * and LargestFreeBlock read the system's figure anew on each call and give the same answer. The
 * constructor raises the lock limit, which LockableBytes then reads back. A refused lock is
 * reported once on stderr and does not stop the caller.
 */
#include "platform/SystemMemory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace velmora {
namespace {

// Files under /proc give their size as 0, so the content is read until it ends.
std::string ReadWholeFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::int64_t AvailableFromProc() {
    const std::int64_t bytes = ParseProcKilobytes(ReadWholeFile("/proc/meminfo"), "MemAvailable");
    if (bytes >= 0) return bytes;
    // Kernels without MemAvailable: the free pages are the closest figure.
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    // sysconf returns -1 on failure, which the test below turns into 0 bytes. Widening before the
    // multiplication keeps it from overflowing a 32-bit long.
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<std::int64_t>(pages) * pageSize : 0;
}

}  // namespace

// Returns the first matching line's figure in bytes, or -1 when the key is missing or its number
// unreadable: "MemAvailable: 2048 kB" gives 2097152.
std::int64_t ParseProcKilobytes(std::string_view text, std::string_view key) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The colon must follow the key directly, so "Active" does not match "Active(anon):". The
        // length test comes first to keep the index in range.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
            line[key.size()] != ':')
            continue;
        std::string_view value = line.substr(key.size() + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        std::int64_t kilobytes = 0;
        const auto [ptr, ec] =
            std::from_chars(value.data(), value.data() + value.size(), kilobytes);
        if (ec != std::errc() || ptr == value.data() || kilobytes < 0) return -1;
        return kilobytes * 1024;
    }
    return -1;
}

LinuxSystemMemory::LinuxSystemMemory() {
    // Song memory is locked page by page as it grows; take the whole allowance the hard limit
    // grants rather than the often smaller soft default.
    rlimit limit{};
    // Raising the soft limit up to the hard one needs no privilege. If it fails, the old limit
    // simply stays in force.
    if (getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur != limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_MEMLOCK, &limit);
    }
}

std::int64_t LinuxSystemMemory::FreeSpace() {
    return AvailableFromProc();
}

// Address space is not the limit on Linux: any block up to the available memory can be had.
std::int64_t LinuxSystemMemory::LargestFreeBlock() {
    return AvailableFromProc();
}

std::int64_t LinuxSystemMemory::LockableBytes() {
    rlimit limit{};
    // -1 stands both for no limit and for a limit that could not be read.
    if (getrlimit(RLIMIT_MEMLOCK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
    return static_cast<std::int64_t>(limit.rlim_cur);
}

bool LinuxSystemMemory::LockPages(void* block, std::size_t bytes) {
    if (mlock(block, bytes) != 0 && !lockRefusalReported_) {
        lockRefusalReported_ = true;
        std::fprintf(stderr,
                     "velmora: the system refused to lock song memory (%s); playback may stutter "
                     "when memory is short\n",
                     std::strerror(errno));
    }
    // True even after a refusal: the block stays usable, only it may be swapped out.
    return true;
}

void LinuxSystemMemory::UnlockPages(void* block, std::size_t bytes) {
    munlock(block, bytes);
}

SystemMemory& TheLinuxSystemMemory() {
    // Built on the first call, which is also when the lock limit is raised.
    static LinuxSystemMemory memory;
    return memory;
}

}  // namespace velmora
