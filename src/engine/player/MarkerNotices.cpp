/*
 * Holds copies of markers in order of arrival behind one lock: once kMaxWaiting copies wait, a new
 * one pushes out the oldest, and taking gives the front copy or nullopt when none is left.
 */
#include "engine/player/MarkerNotices.h"

namespace velmora {

void MarkerNotices::Post(const MarkerRecord& marker) {
    std::lock_guard<std::mutex> hold(lock_);
    if (waiting_.size() >= kMaxWaiting) waiting_.pop_front();
    waiting_.push_back(marker);
}

std::optional<MarkerRecord> MarkerNotices::Take() {
    std::lock_guard<std::mutex> hold(lock_);
    if (waiting_.empty()) return std::nullopt;
    MarkerRecord m = waiting_.front();
    waiting_.pop_front();
    return m;
}

std::size_t MarkerNotices::Waiting() const {
    std::lock_guard<std::mutex> hold(lock_);
    return waiting_.size();
}

void MarkerNotices::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    waiting_.clear();
}

}  // namespace velmora
