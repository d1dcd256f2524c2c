#pragma once
// An ALSA sequencer destination as an output device: opening it for port A or B connects our
// "Port A" or "Port B" to it. When the destination goes away (a USB device pulled out) the device
// turns Failed and every later send fails.
#include <memory>
#include <mutex>

#include "platform/midi/AlsaSequencer.h"
#include "platform/midi/MidiOutput.h"

namespace velmora::midi {

class AlsaOutput : public MidiOutput {
public:
    AlsaOutput(std::shared_ptr<AlsaSequencer> sequencer, AlsaPortInfo destination);
    ~AlsaOutput() override;

    bool Open(MidiPort port) override;
    void Close(MidiPort port) override;
    bool IsOpen(MidiPort port) const override;
    bool SendShort(MidiPort port, std::span<const std::uint8_t> bytes,
                   std::int64_t dueMicros) override;
    bool SendLong(MidiPort port, std::span<const std::uint8_t> bytes,
                  std::int64_t dueMicros) override;

    AlsaAddress Address() const { return destination_.address; }

private:
    bool Send(MidiPort port, std::span<const std::uint8_t> bytes);

    std::shared_ptr<AlsaSequencer> sequencer_;
    AlsaPortInfo destination_;
    mutable std::mutex lock_;
    std::atomic<bool> open_[2] = {false, false};
    int watch_ = 0;
};

}  // namespace velmora::midi
