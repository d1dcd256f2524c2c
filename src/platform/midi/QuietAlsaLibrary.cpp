#include "platform/midi/QuietAlsaLibrary.h"

#include <alsa/asoundlib.h>

namespace velmora::midi {

namespace {
void Silent(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

QuietAlsaLibrary::QuietAlsaLibrary() {
    snd_lib_error_set_handler(Silent);
}

// Back to the library's own handler.
QuietAlsaLibrary::~QuietAlsaLibrary() {
    snd_lib_error_set_handler(nullptr);
}

}  // namespace velmora::midi
