// The song named on the command line.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "shell/ErrorBox.h"
#include "shell/ShellCalls.h"
#include "shell/Startup.h"
#include "shell/Windows.h"

namespace velmora {
namespace {

struct CommandLineSongFixture : ::testing::Test {
    std::vector<MessageBoxText> shown;
    QTemporaryDir dir;
    void SetUp() override {
        ProgramWindows().Reset();
        SetMessageBoxSink([this](const MessageBoxText& b) { shown.push_back(b); });
    }
    void TearDown() override {
        SetMessageBoxSink(nullptr);
        Calls() = ShellCalls{};
    }
    std::string Write(const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName().toStdString();
    }
};

TEST_F(CommandLineSongFixture, AMidiFileLoadsAndNamesTheTransport) {
    const QStringList files =
        QDir(VELMORA_CORPUS_DIR).entryList({"*.mid"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    const std::string path = QDir(VELMORA_CORPUS_DIR).filePath(files.first()).toStdString();
    EXPECT_TRUE(OpenCommandLineFile(path));
    EXPECT_TRUE(shown.empty()) << shown.front().Text;
    EXPECT_EQ(ProgramWindows().Record(kTransportWindow).Title,
              files.first().left(31).toStdString());
}

TEST_F(CommandLineSongFixture, UnknownOrMissingFilesShowTheirMessage) {
    struct Case {
        std::string path;
        std::string text;
    };
    const std::string unknown241 =
        "Velmora does not support the song format, or the song was bad, that was passed on the "
        "command line.";
    const Case cases[] = {
        {Write("notes.txt", "just some words, not a song at all"), unknown241},
        {Write("short.mid", "MThd"), unknown241},
        {dir.filePath("missing.vsg").toStdString(), unknown241},
        {dir.filePath("take*.vsg").toStdString(), "* or ? not allowed in file name."},
    };
    for (const Case& c : cases) {
        shown.clear();
        EXPECT_FALSE(OpenCommandLineFile(c.path)) << c.path;
        ASSERT_EQ(shown.size(), 1u) << c.path;
        EXPECT_EQ(shown[0].Caption, "Error !");
        EXPECT_EQ(shown[0].Text, c.text) << c.path;
    }
    EXPECT_EQ(ProgramWindows().Record(kTransportWindow).Title, "");
}

TEST_F(CommandLineSongFixture, AnInstalledSongOpenerTakesOver) {
    std::vector<std::string> asked;
    Calls().OpenSong = [&asked](const std::string& p) {
        asked.push_back(p);
        return true;
    };
    // A real file whose name holds a "?" is a name like any other.
    const std::string odd = Write("why?.mid", "MThd");
    EXPECT_TRUE(OpenCommandLineFile(odd));
    EXPECT_EQ(asked, std::vector<std::string>{odd});
    EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace velmora
