/*
 * Gives each test a folder on disk and helpers that read and write whole files. The constructor
 * empties and creates the folder, and the destructor deletes it with all it holds. File only
 * builds a path; WriteAll or the code under test creates the file.
 */
#pragma once
// A fresh folder under the build tree for a test's files, removed afterwards.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace velmora::midi::scratch {

class TestFolder {
public:
    // The process id keeps test programs running side by side out of each other's folders.
    explicit TestFolder(const std::string& name)
        : path_(std::filesystem::path(VELMORA_BINARY_DIR) / "test-files" /
                (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }
    // Counts direct entries only, which is enough to reveal a leftover temporary file.
    int Count() const {
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(path_),
                                              std::filesystem::directory_iterator()));
    }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty string.
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace velmora::midi::scratch
