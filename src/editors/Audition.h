#pragma once
// Sounding the pitch under the mouse while a graphic editor's button is held: each new pitch
// ends the previous one with a note-off at the Off Velocity and starts with a note-on at the On
// Velocity, on the editor's channel and the track's port; the release ends the last one.
#include <cstdint>
#include <functional>
#include <span>
#include <utility>

namespace velmora {

// Sends a channel message out of port A (0) or B (1) at once.
using ShortSender = std::function<void(int port, std::span<const std::uint8_t> bytes)>;

class Audition {
public:
    explicit Audition(ShortSender send) : send_(std::move(send)) {}
    ~Audition() { Release(); }
    Audition(const Audition&) = delete;
    Audition& operator=(const Audition&) = delete;

    // Begins sounding on a channel (0-15) and port with the two velocities (held to 1-127).
    void Begin(int channel, int port, int onVelocity, int offVelocity);
    // Sounds a pitch (0-127); the same pitch again sends nothing, one outside 0-127 only ends
    // the previous one.
    void Sound(int pitch);
    // Ends the sounding pitch.
    void Release();
    int Pitch() const { return pitch_; }

private:
    ShortSender send_;
    int channel_ = 0;
    int port_ = 0;
    int on_ = 80;
    int off_ = 64;
    int pitch_ = -1;
};

}  // namespace velmora
