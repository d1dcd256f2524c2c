/*
 * Feeds each message to the synthesizer at the frame FrameAt gives for its due time; a send
 * succeeds only if the port is open, the message is well formed and FeedAt accepts it.
 */
#include "platform/midi/OfflineSynthOutput.h"

#include "platform/midi/SynthOutput.h"

namespace velmora::midi {

OfflineSynthOutput::OfflineSynthOutput(std::unique_ptr<Synthesizer> synth)
    : MidiOutput(kSynthName, MidiDeviceKind::Synthesizer), synth_(std::move(synth)) {}

bool OfflineSynthOutput::Open(MidiPort port) {
    // Without a synthesizer no port ever opens, which keeps the sends below from reaching a null
    // synth_.
    if (!synth_) {
        SetError(std::string(kSynthName) + ": no synthesizer to render with");
        return false;
    }
    open_[static_cast<int>(port)] = true;
    return true;
}

void OfflineSynthOutput::Close(MidiPort port) {
    // Only the flag changes; notes already fed are not released here.
    open_[static_cast<int>(port)] = false;
}

bool OfflineSynthOutput::SendShort(MidiPort port, std::span<const std::uint8_t> bytes,
                                   std::int64_t dueMicros) {
    return IsOpen(port) && IsShortMessage(bytes) &&
           synth_->FeedAt(synth_->FrameAt(dueMicros), port, bytes);
}

bool OfflineSynthOutput::SendLong(MidiPort port, std::span<const std::uint8_t> bytes,
                                  std::int64_t dueMicros) {
    return IsOpen(port) && IsLongMessage(bytes) &&
           synth_->FeedAt(synth_->FrameAt(dueMicros), port, bytes);
}

}  // namespace velmora::midi
