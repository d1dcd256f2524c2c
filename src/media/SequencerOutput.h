#pragma once
// The sequencer device's output: a MIDI file played by a thread of its own through the program's
// MIDI output, on the port the program gives it (port B, so that it does not play over the
// song's own channels of port A). A stop ends the thread at once and releases the notes.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "media/MciSequence.h"
#include "media/SequencePlayback.h"
#include "platform/mci/MciMediaOutput.h"

namespace velmora {

class SequencerOutput : public MciMediaOutput {
public:
    SequencerOutput(std::shared_ptr<const MciSequence> sequence, SequencePlayback::Send send);
    ~SequencerOutput() override;
    SequencerOutput(const SequencerOutput&) = delete;
    SequencerOutput& operator=(const SequencerOutput&) = delete;

    [[nodiscard]] std::int64_t LengthMs() const override { return sequence_->LengthMs; }
    void Play(std::int64_t fromMs, std::int64_t toMs) override;
    void Stop() override;

private:
    void Run(std::int64_t fromMs, std::int64_t toMs);

    std::shared_ptr<const MciSequence> sequence_;
    SequencePlayback::Send send_;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
};

// Opens the sequencer's output on a MIDI file; its messages go to send.
MciOpenedOutput OpenSequencerOutput(const std::string& path, SequencePlayback::Send send);

// The program's sequencer output: port B of the engine (SendMediaMessage).
MciOpenedOutput OpenEngineSequencerOutput(const std::string& path);

}  // namespace velmora
