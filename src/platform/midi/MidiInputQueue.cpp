/*
 * Keeps messages in a byte ring as records of time, length and bytes, which Push writes and Drain
 * reads back in the same layout. head_ and tail_ count all bytes ever written and read; only
 * CopyIn and CopyOut mask them to a position in the ring. Push stores head_ last, so Drain never
 * meets a half-written record.
 */
#include "platform/midi/MidiInputQueue.h"

#include <algorithm>

namespace velmora::midi {

namespace {
std::size_t RoundUpToPowerOfTwo(std::size_t n) {
    std::size_t p = 64;
    while (p < n) p <<= 1;
    return p;
}
}  // namespace

MidiInputQueue::MidiInputQueue(std::size_t capacityBytes)
    : ring_(RoundUpToPowerOfTwo(capacityBytes)),
      mask_(ring_.size() - 1),
      message_(std::min(kMaxMessageBytes, ring_.size())) {}

void MidiInputQueue::CopyIn(std::uint64_t at, const void* from, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(from);
    const std::size_t start = static_cast<std::size_t>(at & mask_);
    // A block that crosses the end is split: in a 64-byte ring, 8 bytes at position 60 put four at
    // 60 to 63 and four at 0 to 3.
    const std::size_t first = std::min(size, ring_.size() - start);
    std::memcpy(ring_.data() + start, p, first);
    std::memcpy(ring_.data(), p + first, size - first);
}

void MidiInputQueue::CopyOut(std::uint64_t at, void* to, std::size_t size) const {
    auto* p = static_cast<std::uint8_t*>(to);
    const std::size_t start = static_cast<std::size_t>(at & mask_);
    const std::size_t first = std::min(size, ring_.size() - start);
    std::memcpy(p, ring_.data() + start, first);
    std::memcpy(p + first, ring_.data(), size - first);
}

bool MidiInputQueue::Push(std::int64_t arrivalMicros, std::span<const std::uint8_t> bytes) {
    const std::size_t need = kHeaderBytes + bytes.size();
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    // Pairs with the release store in Drain, so room is reused only after its old message was
    // copied out.
    const std::uint64_t tail = tail_.load(std::memory_order_acquire);
    if (bytes.empty() || bytes.size() > message_.size() || need > ring_.size() - (head - tail)) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const auto length = static_cast<std::uint16_t>(bytes.size());
    CopyIn(head, &arrivalMicros, sizeof arrivalMicros);
    CopyIn(head + sizeof arrivalMicros, &length, sizeof length);
    CopyIn(head + kHeaderBytes, bytes.data(), bytes.size());
    head_.store(head + need, std::memory_order_release);
    return true;
}

MidiInputHandler MidiInputQueue::Handler() {
    // The handler holds a plain pointer to this queue, so the queue must outlive it.
    return [this](std::int64_t arrivalMicros, std::span<const std::uint8_t> bytes) {
        Push(arrivalMicros, bytes);
    };
}

}  // namespace velmora::midi
