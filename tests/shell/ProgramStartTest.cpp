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
TEST_F(ProgramFixture, ASongHandedOverOpensInTheRunningProgram) {
    std::vector<MessageBoxText> shown;
    ProgramWindows().Reset();
    SetMessageBoxSink([&shown](const MessageBoxText& b) { shown.push_back(b); });
    ConnectSongList();
    NewSong();
    InstanceServer running;
    ASSERT_TRUE(running.Listen(Socket()));
    ConnectLaterStarts(running);
    const QString song = QDir(runtime.path()).filePath("OTHER.mid");
    ASSERT_TRUE(QFile::copy(QString(VELMORA_CORPUS_DIR) + "/test-c-major-scale.mid", song));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {song});
    ASSERT_TRUE(second.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    // The running side answers from its event loop.
    while (second.state() != QProcess::NotRunning && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.waitForFinished(10);
    }
    QCoreApplication::processEvents();  // the queued open
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(shown.empty()) << shown.front().Text;
    EXPECT_EQ(ProgramWindows().Record(kTransportWindow).Title, "OTHER.mid");

    SetMessageBoxSink(nullptr);
    SetSongQuestions(nullptr);
    SongHooksOfList() = SongListHooks{};
}

}  // namespace
}  // namespace velmora
