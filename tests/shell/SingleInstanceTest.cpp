/*
 * Exercises the hand-over between a second start and a running program across a local socket:
 * delivery, no listener, a dead listener's leftover socket file, and malformed requests.
 * HandOverToRunning waits for an answer, and the InstanceServer that gives it lives in the test's
 * own thread, so a hand-over to a live server runs on a second thread while the test thread pumps
 * events. Where nobody listens it is called directly with a short timeout. Each test connects its
 * handlers after Listen and before the first request, so that the counts include it.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <future>
#include <thread>

#include "shell/SingleInstance.h"

namespace velmora {
namespace {

struct InstanceFixture : ::testing::Test {
    QTemporaryDir dir;
    QString name() const { return dir.filePath("velmora.socket"); }

    // Runs the hand-over from a second thread (as a second start would from its own process)
    // while this thread's event loop serves the running program.
    HandOver HandOverWhileServing(const QString& file, bool play = false, int timeoutMs = 3000) {
        // The lambda holds references to the parameters, which is sound because this function does
        // not return before the thread has finished.
        auto result = std::async(std::launch::async,
                                 [&] { return HandOverToRunning(name(), file, play, timeoutMs); });
        // A wait of zero only polls. Blocking on the future here would stop the event loop that
        // has to answer, and the hand-over would run into its timeout.
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // One more pass handles what was still queued when the thread finished, so handlers have
        // run before the caller looks at their results.
        QCoreApplication::processEvents();
        return result.get();
    }
};

TEST_F(InstanceFixture, NobodyRunning) {
    EXPECT_EQ(HandOverToRunning(name(), "/tmp/a.vsg", false, 200), HandOver::NoneRunning);
}

TEST_F(InstanceFixture, SecondStartHandsItsFileToTheRunningProgram) {
    InstanceServer running;
    ASSERT_TRUE(running.Listen(name()));
    QStringList opened;
    QList<bool> played;
    int shows = 0;
    QObject::connect(&running, &InstanceServer::OpenRequested, [&](const QString& f, bool play) {
        opened << f;
        played << play;
    });
    QObject::connect(&running, &InstanceServer::ShowRequested, [&] { ++shows; });

    EXPECT_EQ(HandOverWhileServing("/home/me/My Songs/take.2.vsg"), HandOver::Delivered);
    // An empty file name is a request to show the program: it raises ShowRequested and adds
    // nothing to the opened list.
    EXPECT_EQ(HandOverWhileServing(""), HandOver::Delivered);
    // "FILE -p" plays the song in the running program as it would in a first start.
    EXPECT_EQ(HandOverWhileServing("/home/me/play me.mid", true), HandOver::Delivered);
    EXPECT_EQ(opened, (QStringList{"/home/me/My Songs/take.2.vsg", "/home/me/play me.mid"}));
    EXPECT_EQ(played, (QList<bool>{false, true}));
    EXPECT_EQ(shows, 1);

    // A second program cannot take over the socket while the first listens.
    InstanceServer second;
    EXPECT_FALSE(second.Listen(name()));
}

TEST_F(InstanceFixture, SocketLeftByADeadProgramIsReplaced) {
    // A bound socket file nobody listens on, as a crashed program leaves it.
    const QByteArray path = name().toLocal8Bit();
    // The socket is bound but never put into listening, and closing it does not remove its file.
    // The path then exists while a connection to it is refused.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte less than the array holds leaves the last zero of the cleared address as
    // terminator.
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);

    EXPECT_EQ(HandOverToRunning(name(), "x", false, 200), HandOver::NoneRunning);
    InstanceServer running;
    EXPECT_TRUE(running.Listen(name()));
    QStringList opened;
    QObject::connect(&running, &InstanceServer::OpenRequested,
                     [&](const QString& f, bool) { opened << f; });
    EXPECT_EQ(HandOverWhileServing("/tmp/b.mid"), HandOver::Delivered);
    EXPECT_EQ(opened, QStringList{"/tmp/b.mid"});
}

TEST_F(InstanceFixture, GarbageIsRefusedWithoutOpeningAnything) {
    InstanceServer running;
    ASSERT_TRUE(running.Listen(name()));
    int requests = 0;
    QObject::connect(&running, &InstanceServer::OpenRequested, [&] { ++requests; });
    QObject::connect(&running, &InstanceServer::ShowRequested, [&] { ++requests; });
    // The result only says that a connection was made; whether the request was refused is judged
    // by the request count. The wait for disconnection gives the server up to two seconds to hang
    // up.
    auto send = [&](QByteArray bytes) {
        auto done = std::async(std::launch::async, [&] {
            QLocalSocket s;
            s.connectToServer(name());
            if (!s.waitForConnected(2000)) return false;
            s.write(bytes);
            s.waitForBytesWritten(2000);
            s.waitForDisconnected(2000);
            return true;
        });
        while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done.get();
    };
    EXPECT_TRUE(send("delete everything\n"));
    EXPECT_TRUE(send("open \n"));
    EXPECT_TRUE(send("play \n"));
    EXPECT_TRUE(send(QByteArray(kLongestHandOver + 100, 'a')));  // no end of line
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, 0);
    // The server still answers proper requests afterwards.
    EXPECT_EQ(HandOverWhileServing("/tmp/c.vsg"), HandOver::Delivered);
    EXPECT_EQ(requests, 1);
}

TEST(InstanceName, PerUser) {
    const QString name = InstanceSocketName();
    EXPECT_TRUE(name.contains(QString::number(getuid())));
}

}  // namespace
}  // namespace velmora
