// The velmora program itself: a second start hands its file to the running one and ends at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "files/FileCommands.h"
#include "shell/ErrorBox.h"
#include "shell/SingleInstance.h"
#include "shell/Startup.h"
#include "shell/Windows.h"

namespace velmora {
namespace {

struct ProgramFixture : ::testing::Test {
    QTemporaryDir runtime;
    QString program = QString(VELMORA_BINARY_DIR) + "/src/app/velmora";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    void SetUp() override {
        if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "velmora is not built";
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
    }
    QString Socket() const {
        return QDir(runtime.path()).filePath(QString("velmora-%1.socket").arg(getuid()));
    }
    // Runs the program to its end; returns its exit code (-100 when it had to be killed).
    int RunToEnd(const QStringList& arguments, QByteArray* errors = nullptr) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
            return -100;
        }
        if (errors) *errors = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -101;
    }
};

TEST_F(ProgramFixture, SecondStartHandsOverAndEnds) {
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {"-n"});
    ASSERT_TRUE(first.waitForStarted(10000));
    // Wait until the running program listens (or gave up).
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(Socket()) && first.state() == QProcess::Running &&
           waited.elapsed() < 20000)
        first.waitForFinished(50);
    ASSERT_TRUE(QFileInfo::exists(Socket())) << first.readAllStandardError().toStdString();

    // Exit code 0 without a window of its own means the running program confirmed the request.
    EXPECT_EQ(RunToEnd({"/no/such/dir/song one.vsg"}), 0);
    EXPECT_EQ(RunToEnd({}), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // A command line it cannot read ends with a message, before looking for a running program.
    QByteArray errors;
    EXPECT_EQ(RunToEnd({"-x"}, &errors), 2);
    EXPECT_NE(errors.indexOf("unknown option '-x'"), -1) << errors.toStdString();

    first.terminate();
    first.waitForFinished(10000);
}

// A second start of the real program, with a song, reaches a running program that listens as
// the program does: the song opens there and names the Transport, and the second start ends with 0.
TEST_F(ProgramFixture, HelpAndVersionNeedNoScreen) {
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    struct Case {
        QStringList arguments;
        const char* printed;
    };
    const Case cases[] = {
        {{"--help"}, "usage: velmora"}, {{"-h"}, "usage: velmora"}, {{"--version"}, "velmora 0."}};
    for (const Case& c : cases) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, c.arguments);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << c.arguments[0].toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().startsWith(c.printed)) << c.printed;
    }
}

// A running program that listens as the program does, with the song list and its hooks; later
// starts of the real program hand their songs to it.
struct HandOverFixture : ProgramFixture {
    std::vector<MessageBoxText> shown;
    InstanceServer running;
    int playbacks = 0;
    void SetUp() override {
        ProgramFixture::SetUp();
        if (IsSkipped()) return;
        ProgramWindows().Reset();
        SetMessageBoxSink([this](const MessageBoxText& b) { shown.push_back(b); });
        ConnectSongList();
        SongHooksOfList().StartPlayback = [this] { ++playbacks; };
        NewSong();
        ASSERT_TRUE(running.Listen(Socket()));
        ConnectLaterStarts(running);
    }
    void TearDown() override {
        SetMessageBoxSink(nullptr);
        SetSongQuestions(nullptr);
        SongHooksOfList() = SongListHooks{};
        DiscardAllSongs();
    }
    QString Song(const char* corpusName, const char* as) {
        const QString song = QDir(runtime.path()).filePath(as);
        QFile::copy(QString(VELMORA_CORPUS_DIR) + "/" + corpusName, song);
        return song;
    }
    // Starts the program a second time; the running side answers from this event loop.
    int SecondStart(const QStringList& arguments) {
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program, arguments);
        if (!second.waitForStarted(10000)) return -100;
        QElapsedTimer waited;
        waited.start();
        while (second.state() != QProcess::NotRunning && waited.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            second.waitForFinished(10);
        }
        QCoreApplication::processEvents();  // the queued opens
        QCoreApplication::processEvents();
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -101;
    }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const auto& slot : OpenSongs().Slots) titles.push_back(slot->Title);
        return titles;
    }
};

TEST_F(HandOverFixture, ASongHandedOverOpensInTheRunningProgram) {
    EXPECT_EQ(SecondStart({Song("test-c-major-scale.mid", "OTHER.mid")}), 0);
    EXPECT_TRUE(shown.empty()) << shown.front().Text;
    EXPECT_EQ(ProgramWindows().Record(kTransportWindow).Title, "OTHER.mid");
    EXPECT_EQ(playbacks, 0);
}

TEST_F(HandOverFixture, TwoSongsOpenBothAndPlayTheLastWhenAsked) {
    const QString first = Song("test-c-major-scale.mid", "first.mid");
    const QString second = Song("test-multichannel-chords-1.mid", "second.mid");
    EXPECT_EQ(SecondStart({first, second, "-p"}), 0);
    EXPECT_TRUE(shown.empty()) << shown.front().Text;
    // The untouched start-up song gave way to the first of them.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"first.mid", "second.mid"}));
    EXPECT_EQ(CurrentSlot()->Title, "second.mid");
    EXPECT_EQ(playbacks, 1);
}

}  // namespace
}  // namespace velmora
