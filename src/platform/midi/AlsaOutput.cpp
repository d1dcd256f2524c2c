/*
 * Sends messages to one sequencer destination through either of two ports, each with its own open
 * flag. Both send methods check the kind of message and then share Send, which refuses when the
 * device has failed or the port is closed. A gone notice or a failed send sets the failure, and a
 * successful Open clears it.
 */
#include "platform/midi/AlsaOutput.h"

namespace velmora::midi {

AlsaOutput::AlsaOutput(std::shared_ptr<AlsaSequencer> sequencer, AlsaPortInfo destination)
    : MidiOutput(destination.name, MidiDeviceKind::Alsa),
      sequencer_(std::move(sequencer)),
      destination_(std::move(destination)) {
    const AlsaAddress mine = destination_.address;
    watch_ = sequencer_->WatchGone([this, mine](AlsaAddress gone) {
        // A port of -1 means the whole client left, so it matches whichever port this device uses.
        if (gone.client != mine.client || (gone.port != -1 && gone.port != mine.port)) return;
        if (open_[0].load() || open_[1].load())
            SetFailed(Name() + ": the MIDI device is no longer available");
    });
}

AlsaOutput::~AlsaOutput() {
    // Waits for a running callback, which uses this object, before anything is torn down.
    sequencer_->Unwatch(watch_);
    Close(MidiPort::A);
    Close(MidiPort::B);
}

bool AlsaOutput::Open(MidiPort port) {
    std::lock_guard<std::mutex> hold(lock_);
    // After a failure the flag may still be true, so an open port is connected again instead of
    // being taken as ready.
    if (open_[static_cast<int>(port)].load() && !Failed()) return true;
    std::string error;
    if (!sequencer_->ConnectOutput(port, destination_.address, &error)) {
        SetError(Name() + ": " + error);
        return false;
    }
    ClearFailure();
    open_[static_cast<int>(port)].store(true);
    return true;
}

void AlsaOutput::Close(MidiPort port) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!open_[static_cast<int>(port)].exchange(false)) return;
    sequencer_->DisconnectOutput(port, destination_.address);
}

bool AlsaOutput::IsOpen(MidiPort port) const {
    return open_[static_cast<int>(port)].load();
}

// The due time is ignored: the message goes out at once.
bool AlsaOutput::SendShort(MidiPort port, std::span<const std::uint8_t> bytes, std::int64_t) {
    return IsShortMessage(bytes) && Send(port, bytes);
}

bool AlsaOutput::SendLong(MidiPort port, std::span<const std::uint8_t> bytes, std::int64_t) {
    return IsLongMessage(bytes) && Send(port, bytes);
}

bool AlsaOutput::Send(MidiPort port, std::span<const std::uint8_t> bytes) {
    if (Failed() || !IsOpen(port)) return false;
    std::string error;
    if (sequencer_->Send(port, bytes, &error)) return true;
    // A send that fails for any reason but a full buffer means the device is gone.
    SetFailed(Name() + ": " + error);
    return false;
}

}  // namespace velmora::midi
