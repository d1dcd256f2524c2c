#pragma once
// Copies handed from the engine's threads to the program's: the engine posts, the program polls
// (from its idle work), so the program never reads anything the engine might be changing. When
// nobody polls, the oldest copies give way.
//
// The engine's real-time step never waits for the program: PostWithoutWaiting keeps a copy in a
// buffer of the engine's own while the program is taking one, and Flush hands the buffer over
// later. The engine's side (the posts, Flush, Clear and Waiting) is used by one thread at a time:
// the engine calls it under its own lock.
#include <array>
#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace velmora {

template <typename T, std::size_t MaxWaiting = 256>
class NoticeQueue {
public:
    // Engine side, from a thread that may wait a moment for the program (an input device's).
    void Post(const T& item) {
        Keep(item);
        std::lock_guard<std::mutex> hold(lock_);
        HandOver();
    }
    // Engine side, from the real-time step: never waits.
    void PostWithoutWaiting(const T& item) {
        Keep(item);
        Flush();
    }
    // Engine side: hands over the copies kept meanwhile, unless the program is taking one now.
    void Flush() {
        if (keptCount_ == 0) return;
        std::unique_lock<std::mutex> hold(lock_, std::try_to_lock);
        if (hold.owns_lock()) HandOver();
    }
    // Engine side: copies not yet taken, also those not yet handed over.
    [[nodiscard]] std::size_t Waiting() const { return handed_.load() + keptCount_; }
    // Engine side: forgets every copy.
    void Clear() {
        keptCount_ = 0;
        std::lock_guard<std::mutex> hold(lock_);
        waiting_.clear();
        handed_.store(0);
    }

    // Program side.
    std::optional<T> Take() {
        std::lock_guard<std::mutex> hold(lock_);
        if (waiting_.empty()) return std::nullopt;
        T item = waiting_.front();
        waiting_.pop_front();
        handed_.store(waiting_.size());
        return item;
    }

private:
    // Into the engine's own buffer, the oldest giving way when it is full.
    void Keep(const T& item) {
        if (keptCount_ == MaxWaiting) {
            keptFirst_ = (keptFirst_ + 1) % MaxWaiting;
            --keptCount_;
        }
        kept_[(keptFirst_ + keptCount_) % MaxWaiting] = item;
        ++keptCount_;
    }
    // With lock_ held.
    void HandOver() {
        for (; keptCount_ > 0; --keptCount_) {
            if (waiting_.size() >= MaxWaiting) waiting_.pop_front();
            waiting_.push_back(kept_[keptFirst_]);
            keptFirst_ = (keptFirst_ + 1) % MaxWaiting;
        }
        handed_.store(waiting_.size());
    }

    std::mutex lock_;
    std::deque<T> waiting_;               // handed over, for the program to take
    std::atomic<std::size_t> handed_{0};  // waiting_.size(), read without the lock
    std::array<T, MaxWaiting> kept_{};    // the engine's own: not yet handed over
    std::size_t keptFirst_ = 0;
    std::size_t keptCount_ = 0;
};

}  // namespace velmora
