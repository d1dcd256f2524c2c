#pragma once
// A MIDI input device. It hands each complete message it receives, with its time of arrival on
// the monotonic clock (microseconds, platform/MonotonicClock.h), to the handler given at Open;
// the engine's handler writes them into the record ring. The handler runs on the device's own
// thread (the ALSA reader), or on the caller's thread for the scripted device.
#include <cstdint>
#include <functional>
#include <span>

#include "platform/midi/MidiDevice.h"

namespace velmora::midi {

using MidiInputHandler =
    std::function<void(std::int64_t arrivalMicros, std::span<const std::uint8_t> bytes)>;

class MidiInput : public MidiDevice {
public:
    using MidiDevice::MidiDevice;

    // Starts delivery to `handler`; false with LastError() when the device cannot be used.
    // Opening an open device replaces its handler.
    virtual bool Open(MidiInputHandler handler) = 0;
    // Stops delivery; when Close returns, the handler is no longer running and not called again.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

}  // namespace velmora::midi
