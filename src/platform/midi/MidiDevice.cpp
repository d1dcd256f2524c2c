/*
 * Keeps a device's failed state as an atomic flag, cheap to poll, beside a message under a lock.
 */
#include "platform/midi/MidiDevice.h"

namespace velmora::midi {

const char* KindLabel(MidiDeviceKind kind) {
    switch (kind) {
        case MidiDeviceKind::Synthesizer:
            return "synthesizer";
        case MidiDeviceKind::Alsa:
            return "ALSA";
        case MidiDeviceKind::Jack:
            return "JACK";
        case MidiDeviceKind::Capture:
            return "capture";
        case MidiDeviceKind::Scripted:
            return "scripted";
    }
    return "unknown";
}

std::string MidiDevice::LastError() const {
    std::lock_guard<std::mutex> hold(errorLock_);
    return lastError_;
}

void MidiDevice::SetFailed(std::string message) {
    // The message goes in before the flag is raised, so a thread that sees Failed() finds the
    // reason already stored.
    SetError(std::move(message));
    failed_.store(true, std::memory_order_release);
}

void MidiDevice::SetError(std::string message) {
    std::lock_guard<std::mutex> hold(errorLock_);
    lastError_ = std::move(message);
}

void MidiDevice::ClearFailure() {
    // The reverse order of SetFailed: the flag drops before the message is emptied.
    failed_.store(false, std::memory_order_release);
    std::lock_guard<std::mutex> hold(errorLock_);
    lastError_.clear();
}

}  // namespace velmora::midi
