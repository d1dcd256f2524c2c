#pragma once
// Helpers of the export tests: where their files go, and running the poppler tools.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace velmora::test {

// The files of the export tests stay under the build tree, to be looked at.
inline std::filesystem::path ExportOutputDir() {
    std::filesystem::path dir =
        std::filesystem::path(VELMORA_BINARY_DIR) / "test-output" / "notation_draw";
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs a shell command; its standard output and error, and its exit status in status.
inline std::string RunTool(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    status = pclose(pipe);
    return out;
}

inline std::string Quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

}  // namespace velmora::test
