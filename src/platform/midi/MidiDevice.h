#pragma once
// What every MIDI device has, whether it sends or receives: a name as the user sees it, its kind,
// and a failed state for a device that went away while in use. The engine checks Failed() after
// sends and stops the song with LastError() as its message.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace velmora::midi {

// The program's two output ports.
enum class MidiPort : std::uint8_t { A = 0, B = 1 };

inline constexpr const char* PortLetter(MidiPort port) {
    return port == MidiPort::A ? "A" : "B";
}

enum class MidiDeviceKind : std::uint8_t {
    Synthesizer,  // the built-in synthesizer
    Alsa,         // an ALSA sequencer port
    Jack,         // one of our ports on a JACK server
    Capture,      // records what is sent, for tests and benchmarks
    Scripted,     // plays a prepared list of input bytes, for tests
};

// The word `velmora-cli devices` shows in brackets behind a device's name.
const char* KindLabel(MidiDeviceKind kind);

class MidiDevice {
public:
    MidiDevice(std::string name, MidiDeviceKind kind) : name_(std::move(name)), kind_(kind) {}
    virtual ~MidiDevice() = default;
    MidiDevice(const MidiDevice&) = delete;
    MidiDevice& operator=(const MidiDevice&) = delete;

    const std::string& Name() const { return name_; }
    MidiDeviceKind Kind() const { return kind_; }

    // True once the device has gone away while open; cleared by the next successful Open.
    // Safe to read from any thread.
    bool Failed() const { return failed_.load(std::memory_order_acquire); }
    // The message for the user about the last failure (a failed Open or the device going away),
    // one line, empty when none.
    std::string LastError() const;

protected:
    void SetFailed(std::string message);
    void SetError(std::string message);  // a failed open: reported, but nothing was lost
    void ClearFailure();

private:
    std::string name_;
    MidiDeviceKind kind_;
    std::atomic<bool> failed_{false};
    mutable std::mutex errorLock_;
    std::string lastError_;
};

}  // namespace velmora::midi
