/*
 * Puts the messages of either program port on one JACK port through the shared client. Both public
 * sends check the message's form, then meet in Send, which needs an open port and a device that
 * has not failed. A server stop fails the device from the client's watcher or from a send that the
 * client refuses.
 */
#include "platform/midi/JackOutput.h"

namespace velmora::midi {

namespace {

constexpr const char* kServerStopped = "the JACK server has stopped";

}  // namespace

JackOutput::JackOutput(std::shared_ptr<JackClient> client, int jackPort)
    : MidiOutput("JACK " + JackClient::OutputPortName(jackPort), MidiDeviceKind::Jack),
      client_(std::move(client)),
      jackPort_(jackPort) {
    watch_ = client_->WatchStopped([this] {
        if (open_[0].load() || open_[1].load()) SetFailed(Name() + ": " + kServerStopped);
    });
}

JackOutput::~JackOutput() {
    client_->Unwatch(watch_);
}

bool JackOutput::Open(MidiPort port) {
    if (client_->Stopped()) {
        SetError(Name() + ": " + kServerStopped);
        return false;
    }
    // Reopening a port that is already open keeps the last error, unless the device had failed.
    if (!open_[static_cast<int>(port)].exchange(true) || Failed()) ClearFailure();
    return true;
}

void JackOutput::Close(MidiPort port) {
    open_[static_cast<int>(port)].store(false);
}

bool JackOutput::IsOpen(MidiPort port) const {
    return open_[static_cast<int>(port)].load();
}

bool JackOutput::SendShort(MidiPort port, std::span<const std::uint8_t> bytes,
                           std::int64_t dueMicros) {
    return IsShortMessage(bytes) && Send(port, bytes, dueMicros);
}

bool JackOutput::SendLong(MidiPort port, std::span<const std::uint8_t> bytes,
                          std::int64_t dueMicros) {
    return IsLongMessage(bytes) && Send(port, bytes, dueMicros);
}

bool JackOutput::ConnectTo(const std::string& destination, std::string* error) {
    return client_->ConnectOutput(jackPort_, destination, error);
}

bool JackOutput::Send(MidiPort port, std::span<const std::uint8_t> bytes, std::int64_t dueMicros) {
    if (Failed() || !IsOpen(port)) return false;
    const std::int64_t origin = origin_.load(std::memory_order_relaxed);
    // kSendNow is the lowest 64-bit value and must pass unchanged, as a sum would no longer equal
    // it. Otherwise an origin of 5,000,000 and a due time of 20,000 give 5,020,000.
    const std::int64_t due = origin == JackClient::kSendNow ? origin : origin + dueMicros;
    std::string error;
    if (client_->Send(jackPort_, bytes, due, &error)) return true;
    // A full ring costs this one message and leaves the device usable.
    if (client_->Stopped()) SetFailed(Name() + ": " + error);
    return false;
}

}  // namespace velmora::midi
