#pragma once
// The built-in synthesizer as an output device for rendering a song to a file: the engine runs
// on a virtual clock and sends as it would in real time; each message is fed to the synthesizer
// at the frame of its due time, and the caller renders the frames in between (Synth()).
// Everything happens on one thread.
#include <memory>

#include "platform/midi/MidiOutput.h"
#include "platform/midi/Synthesizer.h"

namespace velmora::midi {

class OfflineSynthOutput : public MidiOutput {
public:
    explicit OfflineSynthOutput(std::unique_ptr<Synthesizer> synth);

    bool Open(MidiPort port) override;
    void Close(MidiPort port) override;
    bool IsOpen(MidiPort port) const override { return open_[static_cast<int>(port)]; }
    bool SendShort(MidiPort port, std::span<const std::uint8_t> bytes,
                   std::int64_t dueMicros) override;
    bool SendLong(MidiPort port, std::span<const std::uint8_t> bytes,
                  std::int64_t dueMicros) override;

    Synthesizer& Synth() { return *synth_; }

private:
    std::unique_ptr<Synthesizer> synth_;
    bool open_[2] = {false, false};
};

}  // namespace velmora::midi
