#pragma once
// Where the wave device's frames go: the sound card (AlsaPcmSink), or a capture in tests.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/mci/MciMediaFiles.h"

namespace velmora {

class PcmSink {
public:
    virtual ~PcmSink() = default;
    // Prepares to take frames of the format; false when there is no sound output.
    virtual bool Open(const WaveFormat& format) = 0;
    // Takes whole frames, waiting while the output is full; false when the output failed.
    virtual bool Write(const std::uint8_t* bytes, std::size_t frames) = 0;
    // Lets what was written play out (the end of the media), or drops it (a stop).
    virtual void Finish(bool drain) = 0;
};

using PcmSinkMaker = std::function<std::unique_ptr<PcmSink>()>;

}  // namespace velmora
