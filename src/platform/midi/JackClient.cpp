#include "platform/midi/JackClient.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>

#include "platform/MonotonicClock.h"

namespace velmora::midi {

namespace {

constexpr const char* kClientName = "Velmora";
// Room for a few seconds of dense playback, or a long sysex, per port.
constexpr std::size_t kRingBytes = 256 * 1024;
// How far from the moment of sending a due time may lie and still place its message.
constexpr std::int64_t kLongestLateMicros = 1'000'000;
constexpr std::int64_t kLongestEarlyMicros = 1'000'000;
// The frames' moments are known well enough after this long on the server; a busy server gets
// a little longer before we go on regardless.
constexpr std::uint64_t kSteadyMillis = 500;
constexpr auto kLongestSteadyWait = std::chrono::milliseconds(1000);
// How long closing waits for the last messages to go out.
constexpr auto kLongestDrain = std::chrono::milliseconds(250);

// Each message in a ring: its due time on the monotonic clock and its length, then its bytes.
struct QueuedHeader {
    std::int64_t due;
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
    // What was sent last (the notes released at a stop) still goes out before the client closes,
    // for as long as the server keeps cycling.
    const auto until = std::chrono::steady_clock::now() + kLongestDrain;
    auto waiting = [this] {
        for (jack_ringbuffer_t* ring : jack_->rings)
            if (ring != nullptr && jack_ringbuffer_read_space(ring) > 0) return true;
        return false;
    };
    while (jack_->client && !Stopped() && waiting() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    self->rate_ = jack_get_sample_rate(h.client);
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

// A due time far from now (a clock that is not the monotonic one) counts as now, so that
// nothing waits in the ring for long.
std::int64_t JackClient::DueTime(std::int64_t dueMonotonicMicros) {
    const std::int64_t now = MonotonicMicros();
    if (dueMonotonicMicros == kSendNow || dueMonotonicMicros < now - kLongestLateMicros ||
        dueMonotonicMicros > now + kLongestEarlyMicros)
        return now;
    return dueMonotonicMicros;
}

void JackClient::WaitForSteadyClock() {
    const auto until = std::chrono::steady_clock::now() + kLongestSteadyWait;
    const std::uint64_t enough = static_cast<std::uint64_t>(rate_) * kSteadyMillis / 1000;
    while (!Stopped() && framesRun_.load(std::memory_order_relaxed) < enough &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool JackClient::Send(int port, std::span<const std::uint8_t> bytes,
                      std::int64_t dueMonotonicMicros, std::string* error) {
    if (Stopped()) {
        *error = "the JACK server has stopped";
        return false;
    }
    std::lock_guard<std::mutex> hold(sendLock_);
    jack_ringbuffer_t* ring = jack_->rings[port];
    const QueuedHeader header{DueTime(dueMonotonicMicros),
                              static_cast<std::uint32_t>(bytes.size())};
    if (jack_ringbuffer_write_space(ring) < sizeof header + bytes.size()) {
        *error = "the JACK output is full";
        return false;
    }
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&header), sizeof header);
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

namespace {

// Whether `name` is a MIDI port of the server that goes the way we need (`flags`); else why not.
bool CheckPeer(jack_client_t* client, const std::string& name, unsigned long flags,
               const char* kind, std::string* error) {
    jack_port_t* peer = jack_port_by_name(client, name.c_str());
    if (peer == nullptr) {
        *error = "There is no JACK port named \"" + name + "\".";
        return false;
    }
    if ((static_cast<unsigned long>(jack_port_flags(peer)) & flags) == 0 ||
        std::string(jack_port_type(peer)) != JACK_DEFAULT_MIDI_TYPE) {
        *error = "The JACK port \"" + name + "\" is no MIDI " + kind + " port.";
        return false;
    }
    return true;
}

}  // namespace

bool JackClient::ConnectOutput(int port, const std::string& destination, std::string* error) {
    if (!CheckPeer(jack_->client, destination, JackPortIsInput, "input", error)) return false;
    const int result =
        jack_connect(jack_->client, jack_port_name(jack_->outputs[port]), destination.c_str());
    if (result == 0 || result == EEXIST) return true;
    *error = "The JACK server did not connect " + FullOutputName(port) + " to " + destination + ".";
    return false;
}

bool JackClient::ConnectInput(const std::string& source, std::string* error) {
    if (!CheckPeer(jack_->client, source, JackPortIsOutput, "output", error)) return false;
    const int result = jack_connect(jack_->client, source.c_str(), jack_port_name(jack_->input));
    if (result == 0 || result == EEXIST) return true;
    *error = "The JACK server did not connect " + source + " to " + FullInputName() + ".";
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
    me->clock_.Cycle(MonotonicMicros(), jack_last_frame_time(me->jack_->client), me->rate_);
    me->framesRun_.fetch_add(frames, std::memory_order_relaxed);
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

// Writes every queued message due in this cycle at its frame, one period after the frame of its
// due time; a message due before the cycle (it came late) goes first, one for a later cycle
// waits.
void JackClient::WriteOutput(int port, std::uint32_t frames) {
    void* buffer = jack_port_get_buffer(jack_->outputs[port], frames);
    jack_midi_clear_buffer(buffer);
    jack_ringbuffer_t* ring = jack_->rings[port];
    jack_nframes_t last = 0;
    QueuedHeader header{};
    while (jack_ringbuffer_read_space(ring) >= sizeof header) {
        jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&header), sizeof header);
        const double ahead = std::floor(clock_.FramesFromStart(header.due)) + double(frames);
        if (ahead >= double(frames)) break;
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
// its frame in this cycle.
void JackClient::ReadInput(std::uint32_t frames) {
    void* buffer = jack_port_get_buffer(jack_->input, frames);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    if (count == 0) return;
    std::unique_lock<std::mutex> hold(inputLock_, std::try_to_lock);
    if (!hold.owns_lock() || !input_) return;
    jack_midi_event_t event{};
    for (std::uint32_t i = 0; i < count; ++i) {
        if (jack_midi_event_get(&event, buffer, i) != 0) continue;
        input_(clock_.MicrosAt(event.time),
               std::span<const std::uint8_t>(event.buffer, event.size));
    }
}

}  // namespace velmora::midi
