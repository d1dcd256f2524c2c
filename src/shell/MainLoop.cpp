/*
 * Runs the idle work in passes on the thread that owns the loop, paced by one timer. Start
 * publishes the loop through an atomic pointer, so that WakeIdleWork can find it from another
 * thread. The wake is queued and arrives as WakeHere, which renews the lively period and runs a
 * pass. A completed pass ends in Pace, which chooses the timer's next interval. User input seen by
 * the application-wide event filter takes the same queued path.
 */
#include "shell/MainLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <atomic>
#include <chrono>

namespace velmora {

namespace {

std::atomic<MainLoop*>& Running() {
    static std::atomic<MainLoop*> loop{nullptr};
    return loop;
}

}  // namespace

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int IdleIntervalMs(bool work, std::int64_t nowMs, std::int64_t livelyUntilMs) {
    return work || nowMs < livelyUntilMs ? kIdleIntervalMs : kQuietIntervalMs;
}

MainLoop::MainLoop(std::unique_ptr<IdleWork> work, QObject* parent)
    : QObject(parent), work_(std::move(work)) {
    timer_.setInterval(kIdleIntervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &MainLoop::Pass);
}

MainLoop::~MainLoop() {
    MainLoop* self = this;
    // Clears the pointer only if it still names this loop, so a loop started later stays
    // published. The exchange may overwrite its first argument, hence the local copy.
    Running().compare_exchange_strong(self, nullptr);
}

void MainLoop::Start() {
    Running().store(this);
    livelyUntil_ = NowMs() + kLivelyMs;
    timer_.start();
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

void MainLoop::Stop() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    timer_.stop();
    MainLoop* self = this;
    Running().compare_exchange_strong(self, nullptr);
}

void MainLoop::Wake() {
    QMetaObject::invokeMethod(this, &MainLoop::WakeHere, Qt::QueuedConnection);
}

void MainLoop::WakeHere() {
    livelyUntil_ = NowMs() + kLivelyMs;
    Pass();
}

// Input renews the lively period only once half of it is used up: with 300 ms, an event 100 ms
// after a wake queues nothing, one after 150 ms does. This keeps a burst of events from queuing a
// pass each.
bool MainLoop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Drop:
        case QEvent::WindowActivate:
            // The pass after the event has run sees what it changed.
            if (livelyUntil_ <= NowMs() + kLivelyMs / 2) Wake();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void MainLoop::Pass() {
    if (inPass_) {
        ++skipped_;
        return;
    }
    inPass_ = true;
    ++passes_;
    work_->Run(NowMs());
    inPass_ = false;
    Pace();
}

void MainLoop::Pace() {
    if (!timer_.isActive()) return;  // stopped: only wakes run passes
    const int interval = IdleIntervalMs(work_->HasWork(), NowMs(), livelyUntil_);
    // Restarting a timer begins its interval anew, so an unchanged interval leaves it running.
    if (interval == timer_.interval()) return;
    timer_.setTimerType(interval == kIdleIntervalMs ? Qt::PreciseTimer : Qt::CoarseTimer);
    timer_.start(interval);
}

MainLoop* RunningLoop() {
    return Running().load();
}

void WakeIdleWork() {
    if (MainLoop* loop = Running().load()) loop->Wake();
}

}  // namespace velmora
