// The one search for the notation font, as the desktop program and the export both use it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "notation/draw/NotationFont.h"
#include "notation/draw/ScoreExport.h"

namespace velmora {
namespace {

TEST(NotationFont, FoundBesideTheBuildAndMadeKnown) {
    EnsureGuiApplication();
    QTemporaryDir tree;
    const QString program = tree.filePath("build/src/app");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(tree.filePath("build/fonts")));
    const std::string fonts = tree.filePath("build/fonts").toStdString();
    const std::string installed = tree.filePath("build/src/share/velmora/fonts").toStdString();
    const std::vector<std::string> dirs = NotationFontDirs(program.toStdString());
    const auto at = [&](const std::string& dir) {
        return std::find(dirs.begin(), dirs.end(), dir);
    };
    ASSERT_NE(at(fonts), dirs.end());
    ASSERT_NE(at(installed), dirs.end());
    EXPECT_LT(at(fonts), at(installed)) << "the program's own build tree comes first";

    // Only the folders inside the tree, so a font installed on this machine does not answer.
    std::vector<std::string> inTree;
    for (const std::string& dir : dirs) {
        if (dir.rfind(tree.path().toStdString(), 0) == 0) inTree.push_back(dir);
    }
    std::string path;
    EXPECT_FALSE(FindNotationFontFile(inTree, path));
    // Any real font file stands in for the notation font here.
    ASSERT_TRUE(QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                            tree.filePath("build/fonts/Bravura.otf")));
    SetNotationFontSearch(inTree, false);
    EXPECT_TRUE(NotationFontAvailable());
    EXPECT_EQ(NotationFont(20).family(), "DejaVu Sans");
}

}  // namespace
}  // namespace velmora
