// The export's own options taken out of a score command line: exactly one output and the size,
// the rest left for the score command's parser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/ScoreExportCommand.h"

namespace velmora {
namespace {

// Without --size the height is 24. Sizes 16 and 36 pass while 18, which lies between them, is
// refused, so a size has to be one of a set. In the failing rows the format and size are fillers,
// as they are compared only after a success.
TEST(ScoreExportArguments, OutputAndSizeAreTakenTheRestKept) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        ExportFormat format;
        int size;
        const char* message;
    } cases[] = {
        {{"song.mid", "--track", "1", "--pdf", "out.pdf"}, true, ExportFormat::Pdf, 24, ""},
        {{"song.mid", "--svg", "o.svg", "--size", "36", "--track", "2"},
         true,
         ExportFormat::Svg,
         36,
         ""},
        {{"song.mid", "--png", "o.png", "--size", "16"}, true, ExportFormat::Png, 16, ""},
        {{"song.mid", "--pdf", "a.pdf", "--svg", "b.svg"},
         false,
         ExportFormat::Pdf,
         24,
         "only one"},
        {{"song.mid", "--pdf"}, false, ExportFormat::Pdf, 24, "needs a value"},
        {{"song.mid", "--pdf", "a.pdf", "--size", "18"},
         false,
         ExportFormat::Pdf,
         24,
         "--size must be"},
        {{"song.mid", "--track", "1"}, false, ExportFormat::Pdf, 24, "no output"},
    };
    for (const Case& c : cases) {
        // The cases are const and argv needs writable characters, so the words are copied. The
        // copy must outlive the call, since argv points into it.
        std::vector<std::string> copy = c.args;
        std::vector<char*> argv;
        for (std::string& a : copy) argv.push_back(a.data());
        ExportOptions options;
        std::vector<std::string> rest;
        std::string error;
        bool ok =
            TakeExportArguments(static_cast<int>(argv.size()), argv.data(), options, rest, error);
        EXPECT_EQ(ok, c.ok) << error;
        if (ok) {
            EXPECT_EQ(options.Format, c.format);
            EXPECT_EQ(options.FontHeight, c.size);
            for (const std::string& r : rest) {
                // The rest goes on to the score command's parser, which refuses options it does
                // not know, --png among them, so none of these names may be left in it.
                EXPECT_TRUE(r != "--pdf" && r != "--svg" && r != "--png" && r != "--size") << r;
            }
        } else {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace velmora
