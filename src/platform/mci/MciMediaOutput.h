#pragma once
// The sound of an open media device: the interpreter keeps a device's mode and position, and
// its output makes them heard. Play returns at once; the output plays on by itself until the
// end time and then falls silent. Without a sound card an output plays silently.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/mci/MciResult.h"

namespace velmora {

class MciMediaOutput {
public:
    virtual ~MciMediaOutput() = default;
    // The media's length in milliseconds.
    [[nodiscard]] virtual std::int64_t LengthMs() const = 0;
    // Plays from one time to another (milliseconds from the media's start); a play that is
    // running is stopped first.
    virtual void Play(std::int64_t fromMs, std::int64_t toMs) = 0;
    // Stops at once (stop, pause, seek); nothing sounds afterwards.
    virtual void Stop() = 0;
};

// Opening the output of a file: a code other than Success refuses the open.
struct MciOpenedOutput {
    MciCode Code = MciCode::Success;
    std::unique_ptr<MciMediaOutput> Output;
};

// How the interpreter opens the outputs of its two devices; an empty one leaves that device
// silent (it keeps its mode and position all the same).
struct MciOutputs {
    std::function<MciOpenedOutput(const std::string& file)> Wave;
    std::function<MciOpenedOutput(const std::string& file)> Sequencer;
};

}  // namespace velmora
