// The song named on the command line.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QuietTransport.h"
#include "files/FileCommands.h"
#include "shell/ErrorBox.h"
#include "shell/ShellCalls.h"
#include "shell/Startup.h"
#include "shell/Windows.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

// Message boxes go into `shown` instead of onto the screen, so a test can check both that one
// appeared and what it said.
struct CommandLineSongFixture : ::testing::Test {
    std::vector<MessageBoxText> shown;
    QTemporaryDir dir;
    void SetUp() override {
        ProgramWindows().Reset();
        SetMessageBoxSink([this](const MessageBoxText& b) { shown.push_back(b); });
        ConnectSongList();
        NewSong();
        // Starting the new song may not count as part of a test, so whatever it showed is dropped
        // and each test begins with an empty list.
        shown.clear();
    }
    // The sink, the questions and the hooks are global and outlive the fixture. The sink holds
    // `this`, so it has to be taken out before the fixture is destroyed.
    void TearDown() override {
        SetMessageBoxSink(nullptr);
        SetSongQuestions(nullptr);
        SongHooksOfList() = SongListHooks{};
    }
    // The file is closed when `f` goes out of scope, so its bytes are on disk by the time the
    // caller uses the returned path.
    std::string Write(const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName().toStdString();
    }
};

TEST_F(CommandLineSongFixture, AMidiFileLoadsAndNamesTheTransport) {
    // Sorting by name makes the first file the same one on each run.
    const QStringList files =
        QDir(VELMORA_CORPUS_DIR).entryList({"*.mid"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    const std::string path = QDir(VELMORA_CORPUS_DIR).filePath(files.first()).toStdString();
    EXPECT_TRUE(OpenCommandLineFile(path));
    EXPECT_TRUE(shown.empty()) << shown.front().Text;
    // The title holds at most 31 characters of the file name, so a longer name is expected cut.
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
    const std::string missing = dir.filePath("missing.vsg").toStdString();
    // "MThd" alone is a chunk name without its length or data, so the loader has to refuse it. The
    // text for a missing file really begins with a space.
    const Case cases[] = {
        {Write("short.mid", "MThd"), unknown241},
        {dir.filePath("take*.vsg").toStdString(), "* or ? not allowed in file name."},
        {missing, " Error opening " + missing},
    };
    for (const Case& c : cases) {
        shown.clear();
        EXPECT_FALSE(OpenCommandLineFile(c.path)) << c.path;
        ASSERT_EQ(shown.size(), 1u) << c.path;
        // Only the beginning is compared, so a message may go on after the expected text.
        EXPECT_EQ(shown[0].Text.substr(0, c.text.size()), c.text) << c.path;
    }
    // A title beginning with "Untitled" shows that none of the failed files left its name on the
    // transport.
    EXPECT_EQ(ProgramWindows().Record(kTransportWindow).Title.rfind("Untitled", 0), 0u);
}

TEST_F(CommandLineSongFixture, ANameWithAQuestionMarkIsANameLikeAnyOther) {
    const QStringList files =
        QDir(VELMORA_CORPUS_DIR).entryList({"*.mid"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    // Here the file exists and the question mark is taken literally, while "take*.vsg" above,
    // which does not exist, gets the wildcard message.
    QFile::copy(QDir(VELMORA_CORPUS_DIR).filePath(files.first()), dir.filePath("why?.mid"));
    EXPECT_TRUE(OpenCommandLineFile(dir.filePath("why?.mid").toStdString()));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(ProgramWindows().Record(kTransportWindow).Title, "why?.mid");
}

TEST_F(CommandLineSongFixture, AnotherSongShowsItsOwnTimeOnTheTransport) {
    // The program's transport over the song's own blocks, with an engine that does nothing.
    QuietEngine engine;
    Transport transport(engine, GetTransportState(), GetSetupBlock(), GetTrackTable());
    // Has to be connected before the file is opened, because the transport is expected to follow
    // the change of song that the opening makes.
    FollowSongChanges(transport);
    GetTransportState().Smpte = 0x00000600;  // where the last song stopped: six seconds in
    // Makes sure the old time really shows first. Without it the zero time at the end would prove
    // nothing about the loading.
    ASSERT_NE(transport.TimeText(), "00:00:00:00");
    ASSERT_TRUE(QFile::copy(QString(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid",
                            dir.filePath("scale.mid")));
    EXPECT_TRUE(OpenCommandLineFile(dir.filePath("scale.mid").toStdString()));
    EXPECT_TRUE(shown.empty()) << shown.front().Text;
    EXPECT_EQ(ProgramWindows().Record(kTransportWindow).Title, "scale.mid");
    EXPECT_EQ(transport.PositionText(), "0001:01:000");
    EXPECT_EQ(transport.TimeText(), "00:00:00:00");
}

}  // namespace
}  // namespace velmora
