#pragma once
// Our JACK input port as an input device ("JACK Input"): what other clients send to it goes to
// the handler, from the server's process thread, time-stamped by its frame.
#include <atomic>
#include <memory>
#include <string>

#include "platform/midi/JackClient.h"
#include "platform/midi/MidiInput.h"

namespace velmora::midi {

class JackInput : public MidiInput {
public:
    explicit JackInput(std::shared_ptr<JackClient> client);
    ~JackInput() override;

    bool Open(MidiInputHandler handler) override;
    void Close() override;
    bool IsOpen() const override { return open_.load(); }

    // Connects another client's output port ("keyboard:midi_out") to our input.
    bool ConnectFrom(const std::string& source, std::string* error);

private:
    std::shared_ptr<JackClient> client_;
    std::atomic<bool> open_{false};
    int watch_ = 0;
};

}  // namespace velmora::midi
