#pragma once
// One of our JACK output ports as an output device ("JACK Port A"): whichever of the program's
// ports opens it, its messages go out on that JACK port, to whatever the user connected it to.
// Each message goes out at the frame of the moment it was due, one period late, once the
// device knows the clock due times are on (SetDueClockOrigin); before that, at the frame of the
// moment it was sent. When the server stops, the device turns Failed and every later send fails.
#include <atomic>
#include <memory>
#include <string>

#include "platform/midi/JackClient.h"
#include "platform/midi/MidiOutput.h"

namespace velmora::midi {

class JackOutput : public MidiOutput {
public:
    JackOutput(std::shared_ptr<JackClient> client, int jackPort);
    ~JackOutput() override;

    bool Open(MidiPort port) override;
    void Close(MidiPort port) override;
    bool IsOpen(MidiPort port) const override;
    bool SendShort(MidiPort port, std::span<const std::uint8_t> bytes,
                   std::int64_t dueMicros) override;
    bool SendLong(MidiPort port, std::span<const std::uint8_t> bytes,
                  std::int64_t dueMicros) override;

    // Due times given to the sends are microseconds since `monotonicMicros` on the monotonic
    // clock (the engine's clock).
    void SetDueClockOrigin(std::int64_t monotonicMicros) { origin_.store(monotonicMicros); }

    // Waits (a fraction of a second at most) until the client has run long enough on the
    // server for its messages to keep their spacing.
    void WaitForSteadyClock() { client_->WaitForSteadyClock(); }

    // Connects this device's JACK port to another client's port ("synth:midi_in").
    bool ConnectTo(const std::string& destination, std::string* error);

private:
    bool Send(MidiPort port, std::span<const std::uint8_t> bytes, std::int64_t dueMicros);

    std::shared_ptr<JackClient> client_;
    int jackPort_;
    std::atomic<bool> open_[2] = {false, false};
    int watch_ = 0;
    std::atomic<std::int64_t> origin_{JackClient::kSendNow};
};

}  // namespace velmora::midi
