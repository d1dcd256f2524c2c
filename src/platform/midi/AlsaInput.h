#pragma once
// An ALSA sequencer source as an input device: opening it connects the source to our input port.
#include <memory>
#include <mutex>

#include "platform/midi/AlsaSequencer.h"
#include "platform/midi/MidiInput.h"

namespace velmora::midi {

class AlsaInput : public MidiInput {
public:
    AlsaInput(std::shared_ptr<AlsaSequencer> sequencer, AlsaPortInfo source);
    ~AlsaInput() override;

    bool Open(MidiInputHandler handler) override;
    void Close() override;
    bool IsOpen() const override { return open_.load(); }

    AlsaAddress Address() const { return source_.address; }

private:
    std::shared_ptr<AlsaSequencer> sequencer_;
    AlsaPortInfo source_;
    std::mutex lock_;
    std::atomic<bool> open_{false};
    int watch_ = 0;
};

}  // namespace velmora::midi
