#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <thread>

#include "shell/MainLoop.h"

namespace velmora {
namespace {

TEST(MainLoop, AWakeFromAnotherThreadRunsThePass) {
    TransportState transport;
    SetupBlock setup;
    WindowRegistry windows;
    int housekeeping = 0;
    IdleCalls calls;
    calls.MemoryHousekeeping = [&housekeeping] { ++housekeeping; };
    MainLoop loop(std::make_unique<IdleWork>(transport, setup, windows, calls));
    EXPECT_EQ(RunningLoop(), nullptr);
    loop.Start();
    loop.Stop();  // no timer: only wakes run passes now
    EXPECT_EQ(RunningLoop(), nullptr);
    WakeIdleWork();  // nobody running: nothing happens
    QCoreApplication::processEvents();
    EXPECT_EQ(loop.Passes(), 0);

    // The engine raises a signal from its own thread and wakes the loop.
    std::thread engine([&] {
        transport.RaiseSignal(kSignalSongPosition);
        loop.Wake();
    });
    engine.join();
    QElapsedTimer waited;
    waited.start();
    while (loop.Passes() == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents();
    EXPECT_EQ(loop.Passes(), 1);
    EXPECT_EQ(housekeeping, 1);
    EXPECT_EQ(transport.SignalBits.load(), 0);  // internal sync: the stray signal was dropped
}

TEST(MainLoop, APassNeverStartsInsideAnother) {
    TransportState transport;
    SetupBlock setup;
    WindowRegistry windows;
    MainLoop* self = nullptr;
    int depth = 0, deepest = 0;
    IdleCalls calls;
    // A box shown by the idle work runs its own event loop, where wakes and timers arrive.
    calls.MemoryHousekeeping = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        self->Wake();
        QCoreApplication::processEvents();
        --depth;
    };
    MainLoop loop(std::make_unique<IdleWork>(transport, setup, windows, calls));
    self = &loop;
    loop.Wake();
    QCoreApplication::processEvents();
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(loop.Passes(), 1);
    EXPECT_EQ(loop.Skipped(), 1);
}

TEST(MainLoop, TheTimerKeepsPassing) {
    TransportState transport;
    SetupBlock setup;
    WindowRegistry windows;
    MainLoop loop(std::make_unique<IdleWork>(transport, setup, windows, IdleCalls{}));
    loop.Start();
    EXPECT_EQ(RunningLoop(), &loop);
    QElapsedTimer waited;
    waited.start();
    while (loop.Passes() < 3 && waited.elapsed() < 5000) QCoreApplication::processEvents();
    EXPECT_GE(loop.Passes(), 3);
    loop.Stop();
}

}  // namespace
}  // namespace velmora
