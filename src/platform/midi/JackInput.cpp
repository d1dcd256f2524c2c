/*
 * Hands the shared client's input to one handler while open, and turns failed if the server stops
 * meanwhile.
 */
#include "platform/midi/JackInput.h"

namespace velmora::midi {

JackInput::JackInput(std::shared_ptr<JackClient> client)
    : MidiInput("JACK " + JackClient::InputPortName(), MidiDeviceKind::Jack),
      client_(std::move(client)) {
    watch_ = client_->WatchStopped([this] {
        if (open_.load()) SetFailed(Name() + ": the JACK server has stopped");
    });
}

JackInput::~JackInput() {
    // Unwatch takes the lock the watchers run under, so once it returns none can still touch this
    // object.
    client_->Unwatch(watch_);
    Close();
}

bool JackInput::Open(MidiInputHandler handler) {
    if (client_->Stopped()) {
        SetError(Name() + ": the JACK server has stopped");
        return false;
    }
    client_->SetInputHandler(std::move(handler));
    open_.store(true);
    ClearFailure();
    return true;
}

void JackInput::Close() {
    // A repeated close ends here and leaves the shared client's handler alone.
    if (!open_.exchange(false)) return;
    client_->ClearInputHandler();
}

bool JackInput::ConnectFrom(const std::string& source, std::string* error) {
    return client_->ConnectInput(source, error);
}

}  // namespace velmora::midi
