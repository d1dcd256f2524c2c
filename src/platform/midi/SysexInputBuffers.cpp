#include "platform/midi/SysexInputBuffers.h"

#include "platform/midi/SysexFraming.h"

namespace velmora::midi {

namespace {

bool IsStatus(std::uint8_t byte) {
    return byte >= 0x80;
}
}  // namespace

SysexInputBuffers::SysexInputBuffers(std::function<void()> filled) : filled_(std::move(filled)) {
    filling_.reserve(kSysexInputBufferBytes);
}

void SysexInputBuffers::HandBack(std::unique_lock<std::mutex>& hold) {
    if (filling_.empty()) return;
    waiting_.push_back(std::move(filling_));
    filling_.clear();
    filling_.reserve(kSysexInputBufferBytes);
    if (!filled_) return;
    hold.unlock();
    filled_();
    hold.lock();
}

void SysexInputBuffers::Feed(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    std::unique_lock<std::mutex> hold(lock_);
    const std::uint8_t first = bytes[0];
    if (first == kSysexStart) {
        inSysex_ = true;
    } else if (IsStatus(first) || !inSysex_) {
        // A channel or real-time message, or data outside any sysex: not the librarian's. A
        // status byte other than real-time ends a sysex on the wire: the piece that came is
        // closed where it was cut, so it counts as the message it was.
        if (IsStatus(first) && first < kFirstRealTime && inSysex_) {
            inSysex_ = false;
            if (static_cast<int>(waiting_.size()) < kSysexInputBufferCount) {
                filling_.push_back(kSysexEnd);
                HandBack(hold);
            } else {
                ++lost_;
            }
        }
        return;
    }
    for (std::uint8_t byte : bytes) {
        if (static_cast<int>(waiting_.size()) >= kSysexInputBufferCount) {
            ++lost_;
            continue;
        }
        filling_.push_back(byte);
        if (byte == kSysexEnd) inSysex_ = false;
        if (byte == kSysexEnd || filling_.size() >= kSysexInputBufferBytes) HandBack(hold);
    }
}

void SysexInputBuffers::Flush() {
    std::unique_lock<std::mutex> hold(lock_);
    if (static_cast<int>(waiting_.size()) < kSysexInputBufferCount) HandBack(hold);
}

std::vector<std::uint8_t> SysexInputBuffers::TakeFilled() {
    std::lock_guard<std::mutex> hold(lock_);
    if (waiting_.empty()) return {};
    std::vector<std::uint8_t> bytes = std::move(waiting_.front());
    waiting_.pop_front();
    return bytes;
}

std::size_t SysexInputBuffers::Lost() const {
    std::lock_guard<std::mutex> hold(lock_);
    return lost_;
}

}  // namespace velmora::midi
