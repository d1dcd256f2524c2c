// The score command's export from a real MIDI file: through the song file reader, the score of
// the song's track and the export, and through the velmora-cli program itself without a display.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/ScoreExportCommand.h"
#include "files/SongFiles.h"
#include "notation/draw/ExportFixture.h"
#include "notation/draw/NotationFont.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::ExportOutputDir;
using test::RunTool;

const std::string kScale = std::string(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid";

bool LoadForTest(const std::string& path) {
    return LoadSongFile(path).Ok;
}

int RunExport(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return RunScoreExport(static_cast<int>(argv.size()), argv.data(), &LoadForTest);
}

TEST(ScoreCommandExport, ExitCodesOfTheExport) {
    fs::path pdf = ExportOutputDir() / "scale-command.pdf";
    fs::remove(pdf);
    fs::path copy = ExportOutputDir() / "scale-copy.mid";
    fs::copy_file(kScale, copy, fs::copy_options::overwrite_existing);
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{kScale, "--track", "1", "--pdf", pdf.string()}, 0},
        {{kScale, "--track", "1", "--first", "2", "--count", "1", "--size", "36", "--svg",
          (ExportOutputDir() / "scale-command.svg").string()},
         0},
        {{kScale, "--track", "1", "--pdf"}, 2},                                // no file name
        {{kScale, "--pdf", pdf.string()}, 2},                                  // no track
        {{kScale, "--track", "1", "--size", "12", "--pdf", pdf.string()}, 2},  // no such size
        {{kScale, "--track", "99", "--pdf", pdf.string()}, 2},
        {{"/no/such/song.mid", "--track", "1", "--pdf", pdf.string()}, 1},
        {{kScale, "--track", "1", "--png", "/no/such/folder/x.png"}, 1},
        {{copy.string(), "--track", "1", "--pdf", copy.string()}, 2},  // never over the song itself
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(RunExport(c.args), c.code) << line;
    }
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_FALSE(fs::exists("/no/such/folder/x.png"));
    EXPECT_EQ(fs::file_size(copy), fs::file_size(kScale));
}

// Without the music font the export says so (text 463) and fails; run in a fresh process so the
// font is not already loaded.
TEST(ScoreCommandExportDeathTest, MissingFontIsReportedAndTheExportFails) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fs::path pdf = ExportOutputDir() / "no-font.pdf";
    fs::remove(pdf);
    EXPECT_EXIT(
        {
            SetNotationFontSearch({(ExportOutputDir() / "no-fonts-here").string()}, false);
            std::exit(RunExport({kScale, "--track", "1", "--pdf", pdf.string()}));
        },
        ::testing::ExitedWithCode(1),
        "Font initialization failed. Notation elements will not be displayed or printed.");
    EXPECT_FALSE(fs::exists(pdf));
}

TEST(ScoreCommandExport, VelmoraCliExportsWithoutADisplay) {
    fs::path cli = fs::path(VELMORA_BINARY_DIR) / "src" / "cli" / "velmora-cli";
    if (!fs::exists(cli)) GTEST_SKIP() << "velmora-cli is not built";
    fs::path png = ExportOutputDir() / "scale-cli.png";
    fs::remove(png);
    int status = 0;
    std::string out =
        RunTool("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + cli.string() +
                    "' score '" + kScale + "' --track 1 --png '" + png.string() + "'",
                status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(fs::exists(png)) << out;
    EXPECT_NE(out.find(png.string()), std::string::npos) << out;
    // The dump still works beside the export.
    out = RunTool("'" + cli.string() + "' score '" + kScale + "' --track 1 --dump", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("C3"), std::string::npos) << out;
}

}  // namespace
}  // namespace velmora
