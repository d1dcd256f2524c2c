/*
 * Binds one sequencer source to a handler while open, and marks the device failed if the source
 * goes away in that time.
 */
#include "platform/midi/AlsaInput.h"

namespace velmora::midi {

AlsaInput::AlsaInput(std::shared_ptr<AlsaSequencer> sequencer, AlsaPortInfo source)
    : MidiInput(source.name, MidiDeviceKind::Alsa),
      sequencer_(std::move(sequencer)),
      source_(std::move(source)) {
    const AlsaAddress mine = source_.address;
    watch_ = sequencer_->WatchGone([this, mine](AlsaAddress gone) {
        if (gone.client != mine.client || (gone.port != -1 && gone.port != mine.port)) return;
        // Reads the atomic and doesn't take lock_: Open holds lock_ while it waits for the
        // sequencer's inputLock_, which is held here.
        if (open_.load()) SetFailed(Name() + ": the MIDI device is no longer available");
    });
}

AlsaInput::~AlsaInput() {
    // Unwatching first keeps a callback from reaching a half-destroyed object.
    sequencer_->Unwatch(watch_);
    Close();
}

bool AlsaInput::Open(MidiInputHandler handler) {
    std::lock_guard<std::mutex> hold(lock_);
    std::string error;
    if (!sequencer_->ConnectInput(source_.address, std::move(handler), &error)) {
        SetError(Name() + ": " + error);
        return false;
    }
    ClearFailure();
    open_.store(true);
    return true;
}

void AlsaInput::Close() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!open_.exchange(false)) return;
    sequencer_->DisconnectInput(source_.address);
}

}  // namespace velmora::midi
