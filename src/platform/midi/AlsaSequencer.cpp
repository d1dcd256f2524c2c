/*
 * Owns the program's single sequencer client and carries MIDI both ways through it. Connect builds
 * the client, its ports and the codecs, then starts the reader thread; the destructor wakes and
 * joins that thread before the handles are freed. Sending and connecting run on the caller's
 * thread under sendLock_. Incoming events go from ReadLoop to Deliver, which looks up the source's
 * handler, or tells the watchers of a departure, under inputLock_. Handlers and watchers therefore
 * must not register or remove handlers or watchers themselves, as that lock is not recursive.
 */
#include "platform/midi/AlsaSequencer.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/MonotonicClock.h"
#include "platform/midi/QuietAlsaLibrary.h"

namespace velmora::midi {

namespace {

constexpr const char* kNoSequencer =
    "MIDI: no ALSA sequencer on this machine; its devices are absent";

std::string AlsaError(const char* what, int code) {
    return std::string(what) + ": " + snd_strerror(code);
}

}  // namespace

// Null and -1 mean not made yet, so the destructor can clean up after a set-up that stopped
// halfway. Defining it here keeps the ALSA types out of the header.
struct AlsaSequencer::Handles {
    snd_seq_t* seq = nullptr;
    int client = -1;
    int outPort[2] = {-1, -1};
    int inPort = -1;
    snd_midi_event_t* encoder = nullptr;
    snd_midi_event_t* decoder = nullptr;
    int wake[2] = {-1, -1};  // a pipe that wakes the reader for shut-down

    ~Handles() {
        if (encoder) snd_midi_event_free(encoder);
        if (decoder) snd_midi_event_free(decoder);
        if (seq) snd_seq_close(seq);
        for (int fd : wake) {
            if (fd >= 0) ::close(fd);
        }
    }
};

void OrderPorts(std::vector<AlsaPortInfo>& ports) {
    std::sort(ports.begin(), ports.end(), [](const AlsaPortInfo& a, const AlsaPortInfo& b) {
        return a.name != b.name ? a.name < b.name : a.address < b.address;
    });
    std::set<std::string> used;
    // Every original name is reserved before any number is given out. With "A", "A" and "A #2",
    // the second "A" finds " #2" taken and becomes "A #3".
    for (const AlsaPortInfo& info : ports) used.insert(info.name);
    // The first of a run of equal names keeps it; the later ones get the next free number.
    std::string previous;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const std::string base = ports[i].name;
        if (i > 0 && base == previous) {
            for (int copy = 2;; ++copy) {
                std::string candidate = base + " #" + std::to_string(copy);
                if (used.insert(candidate).second) {
                    ports[i].name = std::move(candidate);
                    break;
                }
            }
        }
        // Keeps the name from before the renaming; comparing with "A #2" would leave a third "A"
        // unnumbered.
        previous = base;
    }
}

AlsaSequencer::AlsaSequencer() : h_(std::make_unique<Handles>()) {}

std::shared_ptr<AlsaSequencer> AlsaSequencer::Connect() {
    // One client per program, however many device lists are made.
    static std::mutex lock;
    // Weak, so the client closes when its last user lets go, and the next Connect makes a new one.
    static std::weak_ptr<AlsaSequencer> current;
    std::lock_guard<std::mutex> hold(lock);
    if (auto existing = current.lock()) return existing;
    static std::once_flag told;
    auto none = [&] {
        std::call_once(told, [] { std::fprintf(stderr, "%s\n", kNoSequencer); });
        return nullptr;
    };
    // Without the device node the library would only print its own complaint.
    if (::access("/dev/snd/seq", F_OK) != 0) return none();

    std::shared_ptr<AlsaSequencer> self(new AlsaSequencer());
    Handles& h = *self->h_;
    int opened;
    {
        QuietAlsaLibrary quiet;
        // Non-blocking mode is what lets ReadLoop drain until -EAGAIN and lets Send limit its own
        // waiting.
        opened = snd_seq_open(&h.seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    }
    if (opened < 0) {
        h.seq = nullptr;
        return none();
    }
    snd_seq_set_client_name(h.seq, kClientName);
    h.client = snd_seq_client_id(h.seq);
    // Capabilities are named from the other client's side: our output ports are ones others read
    // from, our input is one they write to.
    const unsigned outCaps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    const unsigned inCaps = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    const unsigned type = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION;
    h.outPort[0] = snd_seq_create_simple_port(h.seq, "Port A", outCaps, type);
    h.outPort[1] = snd_seq_create_simple_port(h.seq, "Port B", outCaps, type);
    h.inPort = snd_seq_create_simple_port(h.seq, "Input", inCaps, type);
    // On failure self is dropped here, and Handles frees whatever was made; no reader is running
    // yet. The small encoder buffer is enough because Send passes sysex around the encoder.
    if (h.outPort[0] < 0 || h.outPort[1] < 0 || h.inPort < 0 ||
        snd_midi_event_new(16, &h.encoder) < 0 || snd_midi_event_new(256, &h.decoder) < 0 ||
        ::pipe2(h.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        return none();
    }
    // Whole messages only: the record ring wants each message with its status byte.
    snd_midi_event_no_status(h.decoder, 1);
    // The system announces clients and ports that come and go on its announce port.
    snd_seq_connect_from(h.seq, h.inPort, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    // Started last, when everything it reads exists. It holds a raw pointer, since a shared one
    // would keep the object alive and the destructor, which ends the thread, would not run.
    self->reader_ = std::thread([raw = self.get()] { raw->ReadLoop(); });
    current = self;
    return self;
}

AlsaSequencer::~AlsaSequencer() {
    stop_.store(true);
    // The reader polls without a timeout, so the flag alone could go unseen; the byte ends the
    // poll. The flag is set first so that the woken reader finds it.
    if (h_->wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(h_->wake[1], &byte, 1);
    }
    // Members are destroyed after this body, so the join must come here, while the reader can
    // still use the handles.
    if (reader_.joinable()) reader_.join();
}

std::vector<AlsaPortInfo> AlsaSequencer::Ports(unsigned wanted) const {
    std::vector<AlsaPortInfo> list;
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    std::lock_guard<std::mutex> hold(sendLock_);
    // Starting from -1 makes the query return the first client; the port query below works the
    // same way.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(h_->seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == SND_SEQ_CLIENT_SYSTEM || id == h_->client) continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(h_->seq, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            // Every wanted bit must be present: a port that can be written but not subscribed to
            // is no destination. Ports marked as not for export are left out as well.
            if ((caps & wanted) != wanted || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) continue;
            list.push_back(AlsaPortInfo{std::string(snd_seq_client_info_get_name(client)) + ":" +
                                            snd_seq_port_info_get_name(port),
                                        AlsaAddress{id, snd_seq_port_info_get_port(port)}});
        }
    }
    OrderPorts(list);
    return list;
}

std::vector<AlsaPortInfo> AlsaSequencer::Destinations() const {
    return Ports(SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
}

std::vector<AlsaPortInfo> AlsaSequencer::Sources() const {
    return Ports(SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
}

bool AlsaSequencer::ConnectOutput(MidiPort port, AlsaAddress destination, std::string* error) {
    std::lock_guard<std::mutex> hold(sendLock_);
    const int r = snd_seq_connect_to(h_->seq, h_->outPort[static_cast<int>(port)],
                                     destination.client, destination.port);
    // A connection that already exists is what we wanted.
    if (r < 0 && r != -EBUSY) {
        if (error) *error = AlsaError("cannot connect", r);
        return false;
    }
    return true;
}

void AlsaSequencer::DisconnectOutput(MidiPort port, AlsaAddress destination) {
    std::lock_guard<std::mutex> hold(sendLock_);
    snd_seq_disconnect_to(h_->seq, h_->outPort[static_cast<int>(port)], destination.client,
                          destination.port);
}

bool AlsaSequencer::Send(MidiPort port, std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.empty()) return false;
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    std::lock_guard<std::mutex> hold(sendLock_);
    if (bytes[0] == 0xF0) {
        // The event only points at the caller's bytes, so they must stay valid until the output
        // call below is done; the cast is there because the API takes a non-const pointer.
        snd_seq_ev_set_sysex(&ev, static_cast<unsigned>(bytes.size()),
                             const_cast<std::uint8_t*>(bytes.data()));
    } else {
        // Drops state left by an earlier message, so that a partial one cannot run into this one.
        snd_midi_event_reset_encode(h_->encoder);
        const long used =
            snd_midi_event_encode(h_->encoder, bytes.data(), static_cast<long>(bytes.size()), &ev);
        // A note-on cut to two bytes, 90 3C, is consumed without yielding an event, so the type
        // has to be checked as well as the count.
        if (used <= 0 || ev.type == SND_SEQ_EVENT_NONE) {
            if (error) *error = "not a complete MIDI message";
            return false;
        }
    }
    snd_seq_ev_set_source(&ev, h_->outPort[static_cast<int>(port)]);
    // Addressed to subscribers, the event reaches whatever ConnectOutput has joined to this port;
    // direct means it skips the queues.
    snd_seq_ev_set_subs(&ev);
    snd_seq_ev_set_direct(&ev);
    // The kernel's pool can be full for a moment when a receiver is slow; wait a little for
    // room, then give the message up rather than hold the engine.
    for (int attempt = 0;; ++attempt) {
        const int r = snd_seq_event_output_direct(h_->seq, &ev);
        if (r >= 0) return true;
        // Attempts 0 to 20 make 21 tries with 20 pauses of 500 microseconds, about 10 ms in all.
        // sendLock_ is held throughout, so other senders wait too.
        if (r != -EAGAIN || attempt == 20) {
            if (error) *error = AlsaError("cannot send", r);
            return false;
        }
        ::usleep(500);
    }
}

bool AlsaSequencer::ConnectInput(AlsaAddress source, MidiInputHandler handler, std::string* error) {
    {
        std::lock_guard<std::mutex> hold(inputLock_);
        // Registered before connecting, so that the first event already finds its handler. A
        // second call for the same source replaces the earlier handler.
        inputs_[source] = std::move(handler);
    }
    std::lock_guard<std::mutex> hold(sendLock_);
    const int r = snd_seq_connect_from(h_->seq, h_->inPort, source.client, source.port);
    if (r < 0 && r != -EBUSY) {
        std::lock_guard<std::mutex> holdInputs(inputLock_);
        inputs_.erase(source);
        if (error) *error = AlsaError("cannot connect", r);
        return false;
    }
    return true;
}

void AlsaSequencer::DisconnectInput(AlsaAddress source) {
    {
        std::lock_guard<std::mutex> hold(sendLock_);
        snd_seq_disconnect_from(h_->seq, h_->inPort, source.client, source.port);
    }
    // Deliver holds this lock while a handler runs, so getting it means the handler has returned
    // and will not be called again. Calling this from inside the handler would deadlock.
    std::lock_guard<std::mutex> hold(inputLock_);
    inputs_.erase(source);
}

int AlsaSequencer::WatchGone(GoneHandler handler) {
    std::lock_guard<std::mutex> hold(inputLock_);
    // Ids count up from 1, so a watch id still at 0 matches no watcher.
    const int id = nextWatch_++;
    watchers_[id] = std::move(handler);
    return id;
}

void AlsaSequencer::Unwatch(int id) {
    // Waits for a running watcher, so the owner may be destroyed once this returns.
    std::lock_guard<std::mutex> hold(inputLock_);
    watchers_.erase(id);
}

void AlsaSequencer::ReadLoop() {
    const int count = snd_seq_poll_descriptors_count(h_->seq, POLLIN);
    // One slot more than the sequencer needs; the last one holds the read end of the wake pipe.
    std::vector<pollfd> fds(static_cast<std::size_t>(std::max(count, 0)) + 1);
    snd_seq_poll_descriptors(h_->seq, fds.data(), static_cast<unsigned>(count), POLLIN);
    fds.back() = pollfd{h_->wake[0], POLLIN, 0};
    while (!stop_.load()) {
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
        if (stop_.load()) break;
        // The sequencer itself went away (the sound system was shut down): nothing more will come.
        bool broken = false;
        for (std::size_t i = 0; i + 1 < fds.size(); ++i)
            broken |= (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        if (broken) break;
        // One wake-up can stand for several events, so all of them are read before polling again.
        for (;;) {
            snd_seq_event_t* ev = nullptr;
            const int r = snd_seq_event_input(h_->seq, &ev);
            if (r == -EAGAIN) break;
            if (r == -ENOSPC) continue;  // input overran: events were lost, carry on with the rest
            if (r < 0 || ev == nullptr) break;
            Deliver(ev);
        }
    }
}

void AlsaSequencer::Deliver(const void* event) {
    const auto* ev = static_cast<const snd_seq_event_t*>(event);
    // Taken before the lock, so time spent waiting for it does not shift the stamp.
    const std::int64_t now = MonotonicMicros();
    std::lock_guard<std::mutex> hold(inputLock_);
    if (ev->type == SND_SEQ_EVENT_PORT_EXIT || ev->type == SND_SEQ_EVENT_CLIENT_EXIT) {
        // A client's exit is reported with port -1, which the watchers take as all of its ports.
        const AlsaAddress gone{ev->data.addr.client,
                               ev->type == SND_SEQ_EVENT_CLIENT_EXIT ? -1 : ev->data.addr.port};
        for (auto& [id, watcher] : watchers_) watcher(gone);
        return;
    }
    const auto input = inputs_.find(AlsaAddress{ev->source.client, ev->source.port});
    // Events from sources without a handler end here, including the system's other announcements.
    if (input == inputs_.end() || !input->second) return;
    if (ev->type == SND_SEQ_EVENT_SYSEX) {
        // Long messages may arrive in several pieces; each piece is passed on as it comes.
        const auto* data = static_cast<const std::uint8_t*>(ev->data.ext.ptr);
        // The span refers to the library's buffer, so a handler must copy whatever it keeps.
        input->second(now, std::span<const std::uint8_t>(data, ev->data.ext.len));
        return;
    }
    std::uint8_t bytes[16];
    snd_midi_event_reset_decode(h_->decoder);
    const long n = snd_midi_event_decode(h_->decoder, bytes, sizeof bytes, ev);
    // Events that have no MIDI byte form decode to an error or nothing, and are dropped.
    if (n > 0)
        input->second(now, std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(n)));
}

}  // namespace velmora::midi
