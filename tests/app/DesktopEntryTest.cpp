// What the program installs for the desktop: the entry that lists it in the menus and opens songs
// from a file manager, and the MIME type of its song files. Checked with the desktop's own tools.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kDesktop = fs::path(VELMORA_SOURCE_DIR) / "src/app/desktop";

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a command line; its exit code, its output (both streams) in output.
int RunTool(const std::string& command, std::string& output) {
    output.clear();
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DesktopEntry, ValidatesAndOpensSongsAndMidiFiles) {
    const fs::path entry = kDesktop / "velmora.desktop";
    std::string output;
    ASSERT_EQ(RunTool("desktop-file-validate '" + entry.string() + "'", output), 0) << output;
    EXPECT_TRUE(output.empty()) << output;  // not even a hint
    const std::string text = Read(entry);
    // Several files open as several songs.
    EXPECT_NE(text.find("\nExec=velmora %F\n"), std::string::npos);
    EXPECT_NE(text.find("\nIcon=velmora\n"), std::string::npos);
    for (const char* type : {"application/x-velmora-song;", "audio/midi;"})
        EXPECT_NE(text.find(type), std::string::npos) << type;
    EXPECT_TRUE(fs::exists(kDesktop / "velmora.svg"));
}

TEST(DesktopEntry, TheSongTypeIsRegisteredForVsgFiles) {
    const fs::path database = fs::temp_directory_path() / "velmora-mime-test";
    fs::remove_all(database);
    fs::create_directories(database / "packages");
    fs::copy_file(kDesktop / "velmora-mime.xml", database / "packages/velmora.xml");
    std::string output;
    ASSERT_EQ(RunTool("update-mime-database '" + database.string() + "'", output), 0) << output;
    EXPECT_EQ(output.find("rror"), std::string::npos) << output;
    const std::string globs = Read(database / "globs2");
    EXPECT_NE(globs.find("application/x-velmora-song:*.vsg"), std::string::npos) << globs;
    fs::remove_all(database);
}

}  // namespace
