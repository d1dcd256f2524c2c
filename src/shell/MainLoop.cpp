#include "shell/MainLoop.h"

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

MainLoop::MainLoop(std::unique_ptr<IdleWork> work, QObject* parent)
    : QObject(parent), work_(std::move(work)) {
    timer_.setInterval(kIdleIntervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &MainLoop::Pass);
}

MainLoop::~MainLoop() {
    MainLoop* self = this;
    Running().compare_exchange_strong(self, nullptr);
}

void MainLoop::Start() {
    Running().store(this);
    timer_.start();
}

void MainLoop::Stop() {
    timer_.stop();
    MainLoop* self = this;
    Running().compare_exchange_strong(self, nullptr);
}

void MainLoop::Wake() {
    QMetaObject::invokeMethod(this, &MainLoop::Pass, Qt::QueuedConnection);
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
}

MainLoop* RunningLoop() {
    return Running().load();
}

void WakeIdleWork() {
    if (MainLoop* loop = Running().load()) loop->Wake();
}

}  // namespace velmora
