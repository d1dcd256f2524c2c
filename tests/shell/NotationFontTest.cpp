#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "shell/NotationFont.h"

namespace velmora {
namespace {

TEST(NotationFont, FoundBesideTheBuildAndMadeKnown) {
    QTemporaryDir tree;
    const QString program = tree.filePath("build/src/app");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(tree.filePath("build/fonts")));
    EXPECT_TRUE(NotationFontPlaces(program).contains(tree.filePath("build/fonts/Bravura.otf")));
    // Nothing there yet (unless the machine has the font installed for the user).
    const bool elsewhere = LoadNotationFont(program);
    if (elsewhere) GTEST_SKIP() << "the notation font is installed on this machine";
    EXPECT_FALSE(NotationFontPresent());
    // Any real font file stands in for the notation font here.
    ASSERT_TRUE(QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                            tree.filePath("build/fonts/Bravura.otf")));
    EXPECT_TRUE(LoadNotationFont(program));
    EXPECT_TRUE(NotationFontPresent());
    EXPECT_EQ(NotationFontFamily(), "DejaVu Sans");
}

}  // namespace
}  // namespace velmora
