#pragma once
// A MIDI output device. The engine opens a device for port A, port B or both (a device may carry
// both ports), then sends each message with the time it was due on the playback clock, so a
// device that records (the capture device) can show how late it went out.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/midi/MidiDevice.h"

namespace velmora::midi {

// Bytes of a channel or system common/real-time message with this status byte (1-3), or 0 for a
// byte that does not start a short message (a data byte, 0xF0 and 0xF7).
int ShortMessageLength(std::uint8_t status);

class MidiOutput : public MidiDevice {
public:
    using MidiDevice::MidiDevice;

    // Opens the device for one port; opening an open port again succeeds at once. false with
    // LastError() when the device cannot be used.
    virtual bool Open(MidiPort port) = 0;
    // Closing a port that is not open does nothing.
    virtual void Close(MidiPort port) = 0;
    virtual bool IsOpen(MidiPort port) const = 0;

    // A short message: status byte and its data bytes (1-3 bytes in all). Called from the
    // engine's thread; never blocks for long. false when the message was not sent (port not
    // open, malformed message, or the device failed: see Failed()).
    virtual bool SendShort(MidiPort port, std::span<const std::uint8_t> bytes,
                           std::int64_t dueMicros) = 0;
    // A system-exclusive message, 0xF0 ... 0xF7 complete.
    virtual bool SendLong(MidiPort port, std::span<const std::uint8_t> bytes,
                          std::int64_t dueMicros) = 0;

protected:
    // The checks every device makes before it sends: a short message of the right length with a
    // status byte first, a sysex framed by 0xF0 and 0xF7.
    static bool IsShortMessage(std::span<const std::uint8_t> bytes);
    static bool IsLongMessage(std::span<const std::uint8_t> bytes);
};

}  // namespace velmora::midi
