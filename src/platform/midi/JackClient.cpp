#include "platform/midi/JackClient.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <cerrno>
#include <csignal>

#include "platform/MonotonicClock.h"

namespace velmora::midi {

namespace {

constexpr const char* kClientName = "Velmora";
// Room for a few seconds of dense playback, or a long sysex, per port.
constexpr std::size_t kRingBytes = 256 * 1024;

// Each message in a ring: its frame and length, then its bytes.
struct QueuedHeader {
    jack_nframes_t frame;
    std::uint32_t size;
};

// The library reports a missing server on stderr; that is no error for us.
void Quiet(const char*) {}

}  // namespace

struct JackClient::Handles {
    jack_client_t* client = nullptr;
    jack_port_t* outputs[kJackOutputPorts] = {nullptr, nullptr};
    jack_port_t* input = nullptr;
    jack_ringbuffer_t* rings[kJackOutputPorts] = {nullptr, nullptr};

    ~Handles() {
        if (client) jack_client_close(client);
        for (jack_ringbuffer_t* ring : rings)
            if (ring) jack_ringbuffer_free(ring);
    }
};

JackClient::JackClient() : jack_(std::make_unique<Handles>()) {}

JackClient::~JackClient() {
    // Closing stops the process thread before the rings go.
    if (jack_->client) jack_client_close(jack_->client);
    jack_->client = nullptr;
}

std::shared_ptr<JackClient> JackClient::Connect() {
    jack_set_error_function(&Quiet);
    jack_set_info_function(&Quiet);
    std::shared_ptr<JackClient> self(new JackClient());
    Handles& h = *self->jack_;
    jack_status_t status{};
    h.client = jack_client_open(kClientName, JackNoStartServer, &status);
    if (!h.client) return nullptr;
    // The library talks to the server over a socket; a server that dies would otherwise end
    // the whole program with SIGPIPE at the next request instead of stopping our client.
    std::signal(SIGPIPE, SIG_IGN);
    for (int p = 0; p < kJackOutputPorts; ++p) {
        h.outputs[p] = jack_port_register(h.client, OutputPortName(p).c_str(),
                                          JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        h.rings[p] = jack_ringbuffer_create(kRingBytes);
        if (!h.outputs[p] || !h.rings[p]) return nullptr;
    }
    h.input = jack_port_register(h.client, InputPortName().c_str(), JACK_DEFAULT_MIDI_TYPE,
                                 JackPortIsInput, 0);
    if (!h.input) return nullptr;
    jack_set_process_callback(h.client, &JackClient::OnProcess, self.get());
    jack_on_shutdown(h.client, &JackClient::OnShutdown, self.get());
    if (jack_activate(h.client) != 0) return nullptr;
    return self;
}

std::string JackClient::OutputPortName(int port) {
    return port == 0 ? "Port A" : "Port B";
}

std::string JackClient::InputPortName() {
    return "Input";
}

std::string JackClient::FullOutputName(int port) const {
    return jack_port_name(jack_->outputs[port]);
}

std::string JackClient::FullInputName() const {
    return jack_port_name(jack_->input);
}

std::uint32_t JackClient::SampleRate() const {
    return jack_get_sample_rate(jack_->client);
}

bool JackClient::Send(int port, std::span<const std::uint8_t> bytes, std::string* error) {
    if (Stopped()) {
        *error = "the JACK server has stopped";
        return false;
    }
    std::lock_guard<std::mutex> hold(sendLock_);
    jack_ringbuffer_t* ring = jack_->rings[port];
    const QueuedHeader header{jack_frame_time(jack_->client) + jack_get_buffer_size(jack_->client),
                              static_cast<std::uint32_t>(bytes.size())};
    if (jack_ringbuffer_write_space(ring) < sizeof header + bytes.size()) {
        *error = "the JACK output is full";
        return false;
    }
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&header), sizeof header);
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

bool JackClient::ConnectOutput(int port, const std::string& destination, std::string* error) {
    const int result =
        jack_connect(jack_->client, jack_port_name(jack_->outputs[port]), destination.c_str());
    if (result == 0 || result == EEXIST) return true;
    *error = "cannot connect to the JACK port " + destination;
    return false;
}

bool JackClient::ConnectInput(const std::string& source, std::string* error) {
    const int result = jack_connect(jack_->client, source.c_str(), jack_port_name(jack_->input));
    if (result == 0 || result == EEXIST) return true;
    *error = "cannot connect from the JACK port " + source;
    return false;
}

void JackClient::SetInputHandler(MidiInputHandler handler) {
    std::lock_guard<std::mutex> hold(inputLock_);
    input_ = std::move(handler);
}

void JackClient::ClearInputHandler() {
    std::lock_guard<std::mutex> hold(inputLock_);
    input_ = nullptr;
}

int JackClient::WatchStopped(std::function<void()> watcher) {
    std::lock_guard<std::mutex> hold(watchLock_);
    watchers_.emplace_back(nextWatch_, std::move(watcher));
    return nextWatch_++;
}

void JackClient::Unwatch(int id) {
    std::lock_guard<std::mutex> hold(watchLock_);
    std::erase_if(watchers_, [id](const auto& w) { return w.first == id; });
}

int JackClient::OnProcess(std::uint32_t frames, void* self) {
    auto* me = static_cast<JackClient*>(self);
    for (int p = 0; p < kJackOutputPorts; ++p) me->WriteOutput(p, frames);
    me->ReadInput(frames);
    return 0;
}

void JackClient::OnShutdown(void* self) {
    auto* me = static_cast<JackClient*>(self);
    me->stopped_.store(true, std::memory_order_release);
    std::lock_guard<std::mutex> hold(me->watchLock_);
    for (const auto& watcher : me->watchers_) watcher.second();
}

// Writes every queued message due in this cycle at its frame; a message stamped before the
// cycle (the server was late) goes first, one stamped for a later cycle waits.
void JackClient::WriteOutput(int port, std::uint32_t frames) {
    void* buffer = jack_port_get_buffer(jack_->outputs[port], frames);
    jack_midi_clear_buffer(buffer);
    jack_ringbuffer_t* ring = jack_->rings[port];
    const jack_nframes_t start = jack_last_frame_time(jack_->client);
    jack_nframes_t last = 0;
    QueuedHeader header{};
    while (jack_ringbuffer_read_space(ring) >= sizeof header) {
        jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&header), sizeof header);
        const auto ahead = static_cast<std::int32_t>(header.frame - start);
        if (ahead >= static_cast<std::int32_t>(frames)) break;
        jack_nframes_t offset = ahead < 0 ? 0 : static_cast<jack_nframes_t>(ahead);
        if (offset < last) offset = last;
        jack_midi_data_t* data = jack_midi_event_reserve(buffer, offset, header.size);
        if (!data) break;  // the port's buffer is full: the rest goes next cycle
        jack_ringbuffer_read_advance(ring, sizeof header);
        jack_ringbuffer_read(ring, reinterpret_cast<char*>(data), header.size);
        last = offset;
    }
}

// Hands on this cycle's input with each message's arrival on the monotonic clock: the time of
// its frame, measured back from now.
void JackClient::ReadInput(std::uint32_t frames) {
    void* buffer = jack_port_get_buffer(jack_->input, frames);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    if (count == 0) return;
    std::unique_lock<std::mutex> hold(inputLock_, std::try_to_lock);
    if (!hold.owns_lock() || !input_) return;
    const jack_nframes_t start = jack_last_frame_time(jack_->client);
    const std::int64_t nowMonotonic = MonotonicMicros();
    const auto nowJack = static_cast<std::int64_t>(jack_get_time());
    jack_midi_event_t event{};
    for (std::uint32_t i = 0; i < count; ++i) {
        if (jack_midi_event_get(&event, buffer, i) != 0) continue;
        const auto at =
            static_cast<std::int64_t>(jack_frames_to_time(jack_->client, start + event.time));
        input_(nowMonotonic - (nowJack - at),
               std::span<const std::uint8_t>(event.buffer, event.size));
    }
}

}  // namespace velmora::midi
