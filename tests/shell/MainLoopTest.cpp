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

TEST(MainLoop, PassesAreQuickOnlyWhileThereIsWork) {
    const struct {
        bool work;
        std::int64_t now, livelyUntil;
        int interval;
    } cases[] = {
        {false, 1000, 0, kQuietIntervalMs},    // idle: housekeeping pace
        {true, 1000, 0, kIdleIntervalMs},      // playing, blinking, a play list waiting
        {false, 1000, 1200, kIdleIntervalMs},  // just after the user or the engine woke it
        {false, 1200, 1200, kQuietIntervalMs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IdleIntervalMs(c.work, c.now, c.livelyUntil), c.interval) << c.now;

    TransportState transport;
    SetupBlock setup;
    WindowRegistry windows;
    bool blinking = false;
    IdleCalls calls;
    calls.Blinking = [&blinking] { return blinking; };
    IdleWork work(transport, setup, windows, calls);
    EXPECT_FALSE(work.HasWork());
    blinking = true;  // Key start waits for its chord
    EXPECT_TRUE(work.HasWork());
    blinking = false;
    transport.Mode.store(kModePlaying);
    EXPECT_TRUE(work.HasWork());
    transport.Mode.store(kModeStopped);
    EXPECT_FALSE(work.HasWork());
}

TEST(MainLoop, PlayingKeepsTheTimerQuickAndStoppingLetsItRest) {
    TransportState transport;
    SetupBlock setup;
    WindowRegistry windows;
    MainLoop loop(std::make_unique<IdleWork>(transport, setup, windows, IdleCalls{}));
    transport.Mode.store(kModePlaying);
    loop.Start();
    const long before = loop.Passes();
    while (loop.Passes() == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(loop.IntervalMs(), kIdleIntervalMs);
    // Stopped, with no input for longer than the quick spell after a wake: it rests.
    transport.Mode.store(kModeStopped);
    QElapsedTimer waited;
    waited.start();
    while (loop.IntervalMs() != kQuietIntervalMs && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(loop.IntervalMs(), kQuietIntervalMs);
    // A wake (the engine's, or the user's input) makes it quick again.
    loop.Wake();
    QCoreApplication::processEvents();
    EXPECT_EQ(loop.IntervalMs(), kIdleIntervalMs);
    loop.Stop();
}

}  // namespace
}  // namespace velmora
