#pragma once
// The main loop is Qt's event loop. The idle work runs from a short timer between window events
// while there is work for it (playing, recording, a blinking button, a song play list waiting,
// and for a moment after the user did something or the engine woke it), and at once when the
// engine raises a signal (WakeIdleWork may be called from any thread). With nothing to do it
// wakes only for the memory housekeeping, so an idle program leaves the processor alone.
#include <QObject>
#include <QTimer>
#include <memory>

#include "shell/IdleWork.h"

namespace velmora {

inline constexpr int kIdleIntervalMs = 10;
// Between passes when there is no work: the housekeeping step.
inline constexpr int kQuietIntervalMs = kHousekeepingMs;
// How long the passes stay quick after a wake: long enough for the Conductor's refresh, which
// comes every kIdlePassesPerConductorRefresh passes.
inline constexpr int kLivelyMs = 300;

// The time to the next pass: quick while there is work or until livelyUntil, else quiet.
int IdleIntervalMs(bool work, std::int64_t nowMs, std::int64_t livelyUntilMs);

class MainLoop : public QObject {
    Q_OBJECT
public:
    explicit MainLoop(std::unique_ptr<IdleWork> work, QObject* parent = nullptr);
    ~MainLoop() override;

    void Start();
    void Stop();
    // Runs the idle work soon, from whichever thread calls it; the passes stay quick for a
    // moment afterwards.
    void Wake();
    // The timer's interval now (kIdleIntervalMs or kQuietIntervalMs).
    int IntervalMs() const { return timer_.interval(); }
    IdleWork& Work() { return *work_; }
    // Passes run so far.
    long Passes() const { return passes_; }
    // Passes skipped because one was still running (a message box of the idle work waits for
    // the user, and its own event loop fires the timer again).
    long Skipped() const { return skipped_; }

protected:
    // Any input of the user wakes the loop.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Pass();
    void WakeHere();
    void Pace();
    std::unique_ptr<IdleWork> work_;
    QTimer timer_;
    long passes_ = 0;
    long skipped_ = 0;
    bool inPass_ = false;
    std::int64_t livelyUntil_ = 0;
};

// The loop of the running program (null before start-up made it), and its wake-up.
MainLoop* RunningLoop();
void WakeIdleWork();

// Monotonic milliseconds.
std::int64_t NowMs();

}  // namespace velmora
