#pragma once
// The engine's side of the record ring as the record buffer sees it: pause, bounds, and storing
// bytes at the write pointer with wrap, never over unread bytes.
#include <cstdint>

#include "song/RecordBuffer.h"

namespace velmora::testing {

struct FakeRecordEngine {
    static inline RecordDescriptor descriptor;
    static inline int pauseDepth = 0;
    static inline int boundsSetUnpaused = 0;
    static inline std::uint8_t* start = nullptr;
    static inline std::uint8_t* end = nullptr;
    static inline bool running = false;

    static void Pause() { ++pauseDepth; }
    static void Resume() { --pauseDepth; }
    static void SetBounds(std::uint8_t* s, std::uint8_t* e) {
        if (pauseDepth <= 0) ++boundsSetUnpaused;
        start = s;
        end = e;
    }
    static bool Running() { return running; }
    // As the engine stores a recorded byte; false when paused or full.
    static bool Store(std::uint8_t byte) {
        if (pauseDepth > 0) return false;
        if (descriptor.ByteCount.load() >= static_cast<std::uint32_t>(end - start)) return false;
        std::uint8_t* w = descriptor.WritePointer.load();
        *w++ = byte;
        if (w >= end) w = start;
        descriptor.WritePointer.store(w);
        descriptor.ByteCount.fetch_add(1);
        return true;
    }
    static void Connect() {
        pauseDepth = 0;
        boundsSetUnpaused = 0;
        running = false;
        ConnectRecordBuffer({&descriptor, &Pause, &Resume, &SetBounds, &Running});
    }
};

}  // namespace velmora::testing
