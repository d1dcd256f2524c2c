#pragma once
// MCI markers the player has reached, handed to the program as copies: the player posts from its
// thread, the program polls from its own (the notification 1033 of the main window), so the
// program never reads a marker array the player might be replacing.
#include <deque>
#include <mutex>
#include <optional>

#include "song/MarkerRecord.h"

namespace velmora {

class MarkerNotices {
public:
    static constexpr std::size_t kMaxWaiting = 256;  // older notices give way when nobody polls

    void Post(const MarkerRecord& marker);
    std::optional<MarkerRecord> Take();
    std::size_t Waiting() const;
    void Clear();

private:
    mutable std::mutex lock_;
    std::deque<MarkerRecord> waiting_;
};

}  // namespace velmora
