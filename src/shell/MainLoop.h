#pragma once
// The main loop is Qt's event loop. The idle work runs from a short timer between window events,
// and at once when the engine raises a signal (WakeIdleWork may be called from any thread).
#include <QObject>
#include <QTimer>
#include <memory>

#include "shell/IdleWork.h"

namespace velmora {

inline constexpr int kIdleIntervalMs = 10;

class MainLoop : public QObject {
    Q_OBJECT
public:
    explicit MainLoop(std::unique_ptr<IdleWork> work, QObject* parent = nullptr);
    ~MainLoop() override;

    void Start();
    void Stop();
    // Runs the idle work soon, from whichever thread calls it.
    void Wake();
    IdleWork& Work() { return *work_; }
    // Passes run so far.
    long Passes() const { return passes_; }
    // Passes skipped because one was still running (a message box of the idle work waits for
    // the user, and its own event loop fires the timer again).
    long Skipped() const { return skipped_; }

private:
    void Pass();
    std::unique_ptr<IdleWork> work_;
    QTimer timer_;
    long passes_ = 0;
    long skipped_ = 0;
    bool inPass_ = false;
};

// The loop of the running program (null before start-up made it), and its wake-up.
MainLoop* RunningLoop();
void WakeIdleWork();

// Monotonic milliseconds.
std::int64_t NowMs();

}  // namespace velmora
