/*
 * Keeps at most one pitch sounding: pitch_ holds it, or -1 for silence, and a change of pitch
 * passes through Release before the new note-on.
 */
#include "editors/Audition.h"

#include <algorithm>

namespace velmora {

void Audition::Begin(int channel, int port, int onVelocity, int offVelocity) {
    // The note-off must go out with the old channel, port and off velocity, so this comes before
    // they are replaced.
    Release();
    channel_ = std::clamp(channel, 0, 15);
    port_ = port & 1;
    on_ = std::clamp(onVelocity, 1, 127);
    off_ = std::clamp(offVelocity, 1, 127);
}

void Audition::Sound(int pitch) {
    if (pitch == pitch_) return;
    Release();
    if (pitch < 0 || pitch > 127 || !send_) return;
    const std::uint8_t on[3] = {static_cast<std::uint8_t>(0x90 | channel_),
                                static_cast<std::uint8_t>(pitch), static_cast<std::uint8_t>(on_)};
    send_(port_, on);
    pitch_ = pitch;
}

void Audition::Release() {
    if (pitch_ < 0) return;
    if (send_) {
        const std::uint8_t off[3] = {static_cast<std::uint8_t>(0x80 | channel_),
                                     static_cast<std::uint8_t>(pitch_),
                                     static_cast<std::uint8_t>(off_)};
        send_(port_, off);
    }
    pitch_ = -1;
}

}  // namespace velmora
