#pragma once
// An input device that plays a prepared list of messages, for tests: each message has the time
// it "arrives". Delivery is driven by the caller (DeliverUntil), on the caller's thread, so a
// test running the engine on a virtual clock gets the same bytes at the same times every run.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/midi/MidiInput.h"

namespace velmora::midi {

struct ScriptedMessage {
    std::int64_t arrivalMicros = 0;
    std::vector<std::uint8_t> bytes;
};

class ScriptedInput : public MidiInput {
public:
    explicit ScriptedInput(std::string name = "Velmora Scripted Input");

    // Adds a message to the script. Messages are delivered by arrival time; messages with the
    // same time keep the order they were added in.
    void Add(std::int64_t arrivalMicros, std::vector<std::uint8_t> bytes);

    bool Open(MidiInputHandler handler) override;
    void Close() override;
    bool IsOpen() const override { return open_; }

    // Delivers, in order, every message not yet delivered that arrives at or before `micros`;
    // returns how many. Nothing is delivered while the device is closed (those messages wait).
    int DeliverUntil(std::int64_t micros);
    int DeliverAll();
    // Messages still waiting.
    std::size_t Pending() const { return script_.size() - next_; }

    // Starts the script again from its first message.
    void Rewind() { next_ = 0; }

private:
    std::vector<ScriptedMessage> script_;
    std::size_t next_ = 0;
    MidiInputHandler handler_;
    bool open_ = false;
};

}  // namespace velmora::midi
