#pragma once
// Our client on a running JACK server: "Velmora" with the MIDI output ports "Port A" and
// "Port B" and the input port "Input". It is opened only when a server already runs; we never
// start one. Messages sent from any thread wait in a lock-free ring per port, with the moment
// they were due (or, without one, the moment they were sent), until the server's process cycle
// writes them one period after the frame of that moment, so that every message has the same
// latency and stays within a frame of its moment however late the sender woke. The frames'
// moments come from the cycles' wake-ups, smoothed (JackCycleClock). Input is read in the
// process cycle and handed on with the moment of its frame on the monotonic clock. When the
// server stops, the client turns Stopped and calls the watchers given.
#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/midi/JackCycleClock.h"
#include "platform/midi/MidiInput.h"

namespace velmora::midi {

// Our JACK output ports, in the order the device list shows them.
inline constexpr int kJackOutputPorts = 2;

class JackClient {
public:
    // Our client on the running server, or null when none runs (nothing is printed).
    static std::shared_ptr<JackClient> Connect();
    ~JackClient();
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    // "Port A", "Port B"; "Input".
    static std::string OutputPortName(int port);
    static std::string InputPortName();
    // The full name of one of our ports on the server ("Velmora:Port A").
    [[nodiscard]] std::string FullOutputName(int port) const;
    [[nodiscard]] std::string FullInputName() const;

    // Queues one complete MIDI message for output port 0 or 1, to go out one period after the
    // frame of `dueMonotonicMicros` (a time on the monotonic clock; kSendNow, or a time more
    // than a second from now: the moment of the call). false with `error` when the server has
    // stopped or the ring is full.
    static constexpr std::int64_t kSendNow = INT64_MIN;
    bool Send(int port, std::span<const std::uint8_t> bytes, std::int64_t dueMonotonicMicros,
              std::string* error);

    // Connects one of our ports to a port of another client ("synth:midi_in"), or another's
    // output to our input.
    bool ConnectOutput(int port, const std::string& destination, std::string* error);
    bool ConnectInput(const std::string& source, std::string* error);

    // Input goes to `handler` from the server's process thread until ClearInputHandler returns.
    void SetInputHandler(MidiInputHandler handler);
    void ClearInputHandler();

    // Calls `watcher` (from a thread of the JACK library) when the server goes away.
    int WatchStopped(std::function<void()> watcher);
    void Unwatch(int id);
    [[nodiscard]] bool Stopped() const { return stopped_.load(std::memory_order_acquire); }

    [[nodiscard]] std::uint32_t SampleRate() const;
    // Returns once the process cycles have run long enough for the frames' moments to be known
    // (half a second after the client joined), or at once when the server has stopped.
    void WaitForSteadyClock();

private:
    struct Handles;
    JackClient();
    static int OnProcess(std::uint32_t frames, void* self);
    static void OnShutdown(void* self);
    void WriteOutput(int port, std::uint32_t frames);
    void ReadInput(std::uint32_t frames);
    static std::int64_t DueTime(std::int64_t dueMonotonicMicros);

    std::unique_ptr<Handles> jack_;
    std::atomic<bool> stopped_{false};
    std::uint32_t rate_ = 0;
    JackCycleClock clock_;  // the process thread's
    std::atomic<std::uint64_t> framesRun_{0};
    std::mutex sendLock_;   // senders share each ring's writing end
    std::mutex inputLock_;  // the process thread only tries it: input waits for no one
    MidiInputHandler input_;
    std::mutex watchLock_;
    std::vector<std::pair<int, std::function<void()>>> watchers_;
    int nextWatch_ = 1;
};

}  // namespace velmora::midi
