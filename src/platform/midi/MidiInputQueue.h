#pragma once
// Hands received MIDI messages from an input device's thread to the engine's thread without a
// lock: one producer (the device handler, see Handler()) and one consumer (the engine's tick,
// which drains the queue into the record ring). A message that finds the queue full is dropped
// and counted, never waited for, so a flood of input cannot stall the reader.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/midi/MidiInput.h"

namespace velmora::midi {

class MidiInputQueue {
public:
    // Longest message the queue takes; longer ones (very long sysex) are dropped.
    static constexpr std::size_t kMaxMessageBytes = 0xFFFF;

    // Capacity in bytes, rounded up to a power of two; each message takes 10 bytes more than
    // its own length.
    explicit MidiInputQueue(std::size_t capacityBytes = 64 * 1024);

    // Producer side. false when the message was dropped (empty, too long, or no room).
    bool Push(std::int64_t arrivalMicros, std::span<const std::uint8_t> bytes);
    // A handler for MidiInput::Open that pushes into this queue.
    MidiInputHandler Handler();

    // Consumer side: calls fn(arrivalMicros, bytes) for each waiting message in arrival order;
    // returns how many. The span is valid only during the call.
    template <typename Fn>
    int Drain(Fn&& fn);

    [[nodiscard]] std::uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }
    [[nodiscard]] bool Empty() const {
        return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
    }

private:
    static constexpr std::size_t kHeaderBytes = 10;  // 8 bytes time, 2 bytes length
    void CopyIn(std::uint64_t at, const void* from, std::size_t size);
    void CopyOut(std::uint64_t at, void* to, std::size_t size) const;

    std::vector<std::uint8_t> ring_;
    std::uint64_t mask_;
    std::vector<std::uint8_t> message_;  // consumer's copy of the message being handed out
    alignas(64) std::atomic<std::uint64_t> head_{0};  // written by the producer
    alignas(64) std::atomic<std::uint64_t> tail_{0};  // written by the consumer
    std::atomic<std::uint64_t> dropped_{0};
};

template <typename Fn>
int MidiInputQueue::Drain(Fn&& fn) {
    std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    const std::uint64_t head = head_.load(std::memory_order_acquire);
    int count = 0;
    while (tail != head) {
        std::int64_t micros;
        std::uint16_t length;
        CopyOut(tail, &micros, sizeof micros);
        CopyOut(tail + sizeof micros, &length, sizeof length);
        CopyOut(tail + kHeaderBytes, message_.data(), length);
        tail += kHeaderBytes + length;
        // Free the room before the call: the message is already copied out.
        tail_.store(tail, std::memory_order_release);
        fn(micros, std::span<const std::uint8_t>(message_.data(), length));
        ++count;
    }
    return count;
}

}  // namespace velmora::midi
