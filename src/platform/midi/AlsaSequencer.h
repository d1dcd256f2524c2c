#pragma once
// Our client of the ALSA sequencer: one client named "Velmora" with the output ports "Port A"
// and "Port B" and one input port. Devices are other clients' ports, named "client:port".
// Events go out directly (unqueued); input arrives on a reader thread that stamps each message
// with the monotonic clock. Where the machine has no sequencer, Connect returns null and says so
// once on stderr; the program then has only the built-in synthesizer.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi/MidiDevice.h"
#include "platform/midi/MidiInput.h"

namespace velmora::midi {

struct AlsaAddress {
    int client = -1;
    int port = -1;
    bool operator==(const AlsaAddress&) const = default;
    auto operator<=>(const AlsaAddress&) const = default;
};

struct AlsaPortInfo {
    std::string name;  // "client name:port name"
    AlsaAddress address;
};

// Puts ports in the order the device list shows them: by name, ties by address; a name that
// occurs again (two identical devices) gets " #2", " #3" ... so every name is unique.
void OrderPorts(std::vector<AlsaPortInfo>& ports);

class AlsaSequencer {
public:
    inline static const char* const kClientName = "Velmora";

    // Our client, shared by every ALSA device (and every device list alive at the time); null
    // when there is no sequencer on this machine.
    static std::shared_ptr<AlsaSequencer> Connect();
    ~AlsaSequencer();
    AlsaSequencer(const AlsaSequencer&) = delete;
    AlsaSequencer& operator=(const AlsaSequencer&) = delete;

    // Other clients' ports we can send to / receive from, by name; the system's timer and
    // announce ports and our own are left out. Ordered by name, so a given set of devices always
    // gets the same indices.
    std::vector<AlsaPortInfo> Destinations() const;
    std::vector<AlsaPortInfo> Sources() const;

    // Connects our port A or B to a destination, or stops; false with *error.
    bool ConnectOutput(MidiPort port, AlsaAddress destination, std::string* error);
    void DisconnectOutput(MidiPort port, AlsaAddress destination);
    // Sends one complete message (short or sysex) from our port A or B to its connections.
    // false with *error when it could not be sent.
    bool Send(MidiPort port, std::span<const std::uint8_t> bytes, std::string* error);

    // Connects a source to our input port and delivers what it sends to `handler` (on the reader
    // thread) until DisconnectInput, which returns when the handler has finished.
    bool ConnectInput(AlsaAddress source, MidiInputHandler handler, std::string* error);
    void DisconnectInput(AlsaAddress source);

    // Called on the reader thread when a port or client goes away; returns an id for Unwatch.
    using GoneHandler = std::function<void(AlsaAddress gone)>;
    int WatchGone(GoneHandler handler);
    void Unwatch(int id);

private:
    struct Handles;
    AlsaSequencer();
    std::vector<AlsaPortInfo> Ports(unsigned wanted) const;
    void ReadLoop();
    void Deliver(const void* event);

    std::unique_ptr<Handles> h_;
    mutable std::mutex sendLock_;
    std::mutex inputLock_;  // held while a handler runs
    std::map<AlsaAddress, MidiInputHandler> inputs_;
    std::map<int, GoneHandler> watchers_;
    int nextWatch_ = 1;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

}  // namespace velmora::midi
