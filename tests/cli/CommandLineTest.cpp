// velmora-cli as scripts run it: exit codes, the help text, and faults told in plain words.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kCli = std::string(VELMORA_BINARY_DIR) + "/src/cli/velmora-cli";
const std::string kScale = std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid";

// Runs velmora-cli with the arguments (a shell command line); its exit code, and both streams.
int Cli(const std::string& arguments, std::string& output) {
    output.clear();
    std::FILE* pipe = ::popen(("'" + kCli + "' " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kCli)) GTEST_SKIP() << "velmora-cli is not built";
    }
};

TEST_F(CliTest, HelpNamesEachCommandOnce) {
    std::string out;
    ASSERT_EQ(Cli("help", out), 0);
    for (const char* doubled : {"play play", "render render", "score score", "dump dump"})
        EXPECT_EQ(out.find(doubled), std::string::npos) << doubled << "\n" << out;
    EXPECT_NE(out.find("             play FILE"), std::string::npos) << out;
    EXPECT_NE(out.find("             dump FILE"), std::string::npos) << out;
}

TEST_F(CliTest, FaultsEndWithTheirCodeAndSayWhy) {
    const fs::path dir = fs::temp_directory_path() / "velmora-cli-faults";
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case {
        std::string arguments;
        int code;
        std::string said;  // part of what it prints
    };
    const Case cases[] = {
        // A score with nothing in range is a failure, not a success with a message.
        {"score '" + kScale + "' --track 1 --first 50 --dump", 1, "no measures from measure 50"},
        // The same fault, a position the song does not have, by measure or by beat: one code.
        {"play '" + kScale + "' --from 99:1:0 --capture '" + (dir / "a.tsv").string() + "'", 1, ""},
        {"play '" + kScale + "' --from 2:9:0 --capture '" + (dir / "b.tsv").string() + "'", 1,
         "no such position"},
        {"play '" + kScale + "' --from 2:x --capture '" + (dir / "c.tsv").string() + "'", 2,
         "measure:beat:clock"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(Cli(c.arguments, out), c.code) << c.arguments << "\n" << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
    }
    fs::remove_all(dir);
}

TEST_F(CliTest, TheScoreExportSaysWhyItCannotWriteAndKeepsQtQuiet) {
#ifndef VELMORA_HAVE_NOTATION_DRAW
    GTEST_SKIP() << "velmora-cli is built without the score drawing";
#endif
    const fs::path dir = fs::temp_directory_path() / "velmora-cli-export";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string out;
    // A folder that is not there: the reason, and nothing of Qt's own notes.
    EXPECT_EQ(Cli("score '" + kScale + "' --track 1 --pdf /no/such/folder/x.pdf", out), 1);
    EXPECT_NE(out.find("cannot write \"/no/such/folder/x.pdf\": No such file or directory"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("QPainter"), std::string::npos) << out;
    EXPECT_EQ(out.find("QStandardPaths"), std::string::npos) << out;
    // A name of another kind than the output is refused, and nothing is written.
    const fs::path png = dir / "x.png";
    EXPECT_EQ(Cli("score '" + kScale + "' --track 1 --pdf '" + png.string() + "'", out), 2) << out;
    EXPECT_NE(out.find("does not end in .pdf"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(png));
    EXPECT_EQ(Cli("score '" + kScale + "' --track 1 --svg '" + (dir / "x.PDF").string() + "'", out),
              2)
        << out;
    fs::remove_all(dir);
}

}  // namespace
