#include "platform/midi/ScriptedInput.h"

#include <algorithm>
#include <limits>

namespace velmora::midi {

ScriptedInput::ScriptedInput(std::string name)
    : MidiInput(std::move(name), MidiDeviceKind::Scripted) {}

void ScriptedInput::Add(std::int64_t arrivalMicros, std::vector<std::uint8_t> bytes) {
    // Insert after every message with an arrival time not later, so equal times keep their order
    // and messages added behind the delivered part are still delivered.
    auto at = std::upper_bound(
        script_.begin() + static_cast<std::ptrdiff_t>(next_), script_.end(), arrivalMicros,
        [](std::int64_t t, const ScriptedMessage& m) { return t < m.arrivalMicros; });
    script_.insert(at, ScriptedMessage{arrivalMicros, std::move(bytes)});
}

bool ScriptedInput::Open(MidiInputHandler handler) {
    handler_ = std::move(handler);
    open_ = true;
    ClearFailure();
    return true;
}

void ScriptedInput::Close() {
    open_ = false;
    handler_ = nullptr;
}

int ScriptedInput::DeliverUntil(std::int64_t micros) {
    int delivered = 0;
    while (open_ && next_ < script_.size() && script_[next_].arrivalMicros <= micros) {
        // Copy first: the handler may add to the script, which can move the vector.
        ScriptedMessage message = script_[next_++];
        if (handler_) handler_(message.arrivalMicros, message.bytes);
        ++delivered;
    }
    return delivered;
}

int ScriptedInput::DeliverAll() {
    return DeliverUntil(std::numeric_limits<std::int64_t>::max());
}

}  // namespace velmora::midi
