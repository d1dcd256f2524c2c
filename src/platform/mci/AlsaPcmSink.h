#pragma once
// The sound card's default PCM output through ALSA (on a desktop that is the sound server's).
// Opening fails quietly when the machine has no sound output; the wave device then plays
// silently.
#include <memory>

#include "platform/mci/PcmSink.h"

namespace velmora {

std::unique_ptr<PcmSink> MakeAlsaPcmSink();

}  // namespace velmora
