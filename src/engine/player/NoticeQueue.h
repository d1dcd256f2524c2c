#pragma once
// Copies handed from the engine's threads to the program's: the engine posts, the program polls
// (from its idle work), so the program never reads anything the engine might be changing. When
// nobody polls, the oldest copies give way.
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace velmora {

template <typename T, std::size_t MaxWaiting = 256>
class NoticeQueue {
public:
    void Post(const T& item) {
        std::lock_guard<std::mutex> hold(lock_);
        if (waiting_.size() >= MaxWaiting) waiting_.pop_front();
        waiting_.push_back(item);
    }
    std::optional<T> Take() {
        std::lock_guard<std::mutex> hold(lock_);
        if (waiting_.empty()) return std::nullopt;
        T item = waiting_.front();
        waiting_.pop_front();
        return item;
    }
    std::size_t Waiting() const {
        std::lock_guard<std::mutex> hold(lock_);
        return waiting_.size();
    }
    void Clear() {
        std::lock_guard<std::mutex> hold(lock_);
        waiting_.clear();
    }

private:
    mutable std::mutex lock_;
    std::deque<T> waiting_;
};

}  // namespace velmora
