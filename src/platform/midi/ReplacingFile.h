#pragma once
// A file written beside its target under a temporary name and renamed over the target only when
// every byte has reached the disk, so a failed or interrupted write never damages the file that
// was there before. Used for the WAV files and capture logs this library writes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora::midi {

class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();  // a file never committed is removed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file in the target's folder. false with Error() on failure.
    bool Open(const std::string& targetPath);
    // Appends bytes. After the first failure every further call fails and Commit reports it.
    bool Write(const void* data, std::size_t size);
    // Overwrites bytes already written at `offset` (for headers that hold the final length).
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    std::uint64_t Size() const { return size_; }
    // Flushes to disk and renames over the target; false with Error() when anything failed,
    // in which case the target is untouched.
    bool Commit();
    // Drops the temporary file; the target is untouched.
    void Abandon();

    const std::string& Error() const { return error_; }

private:
    bool Fail(const char* what);
    bool NotOpen();

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    bool failed_ = false;
    std::string error_;
};

}  // namespace velmora::midi
