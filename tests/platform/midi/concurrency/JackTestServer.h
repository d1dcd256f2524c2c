#pragma once
// A private JACK server for one test process: jackd with the dummy driver (no sound hardware),
// under a name of its own so that tests running side by side never meet, made the default
// server of this process, and stopped by its process id when the test ends. Also a small probe
// client that records what reaches its input port, with frame times, and sends from its output.
#include <fcntl.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::midi::testing {

inline constexpr int kTestSampleRate = 48000;
inline constexpr int kTestPeriod = 128;

// Polls `done` every millisecond until it holds or `timeout` passes.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The server library keeps at most eight servers in a registry shared by the whole machine, and
// frees the entry of a server that died only when one of the same name starts again. So test
// servers take their names from a small pool, each name held by a lock file while in use (a
// test that dies lets go of it), and never from an endless supply of fresh names.
inline constexpr int kTestServerNames = 5;

class JackTestServer {
public:
    JackTestServer() {
        jack_set_error_function(+[](const char*) {});
        jack_set_info_function(+[](const char*) {});
        ::setenv("JACK_NO_START_SERVER", "1", 1);
        // Names are held for a second or so each; wait for one while other tests hold them all.
        WaitFor(
            [this] {
                return running_ || TryEachName() || why_.find("install") != std::string::npos;
            },
            std::chrono::milliseconds(20000));
        if (why_.empty()) why_ = "every test server name is in use";
    }
    ~JackTestServer() {
        Stop();
        if (lock_ >= 0) ::close(lock_);
    }

    bool Running() const { return running_; }
    const std::string& WhyNot() const { return why_; }

    // Stops the server, as one the user quits under a running program; one that does not go
    // within a few seconds is killed.
    void Stop() {
        if (pid_ == 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        if (!WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = 0;
    }

private:
    bool TryEachName() {
        for (int slot = 0; slot < kTestServerNames && !running_; ++slot) {
            const std::string lockPath =
                "/tmp/velmora-jack-test-" + std::to_string(::getuid()) + "-" + std::to_string(slot);
            lock_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (lock_ < 0) continue;
            if (::flock(lock_, LOCK_EX | LOCK_NB) == 0) {
                name_ = "velmora-test-" + std::to_string(slot);
                running_ = Start();
                if (running_) return true;
            }
            ::close(lock_);
            lock_ = -1;
        }
        return false;
    }

    // Runs jackd under our name as this process's default server; it dies with us.
    bool Start() {
        ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        const std::string rate = std::to_string(kTestSampleRate);
        const std::string period = std::to_string(kTestPeriod);
        // A long client timeout: on a loaded machine a slow cycle must not cost a client.
        std::vector<std::string> args = {"jackd", "-n", name_, "-t", "10000", "-d",
                                         "dummy", "-r", rate,  "-p", period};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execvp("jackd", argv.data());
            ::_exit(127);
        }
        ::close(quiet);
        if (pid_ < 0) {
            pid_ = 0;
            why_ = "jackd could not be run";
            return false;
        }
        int status = 0;
        bool exited = false;
        const bool up = WaitFor([&] {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) return exited = true;
            jack_status_t open{};
            jack_client_t* c = jack_client_open("velmora-ready", JackNoStartServer, &open);
            if (!c) return false;
            jack_client_close(c);
            return true;
        });
        // Our server must be the one that answered, not another of the same name.
        if (up && !exited && ::waitpid(pid_, &status, WNOHANG) == 0) return true;
        if (!exited) Stop();
        pid_ = 0;
        why_ = exited && WIFEXITED(status) && WEXITSTATUS(status) == 127
                   ? "jackd could not be run (install jackd1)"
                   : "the JACK server " + name_ + " did not start";
        return false;
    }

    std::string name_;
    std::string why_;
    pid_t pid_ = 0;
    int lock_ = -1;
    bool running_ = false;
};

struct ProbeMessage {
    jack_nframes_t frame = 0;
    std::vector<std::uint8_t> bytes;
};

class JackProbe {
public:
    JackProbe() {
        // The server may be busy with the cycle of a client that just left: try again a little.
        for (int attempt = 0; attempt < 20 && !client_; ++attempt) {
            jack_status_t status{};
            client_ = jack_client_open("probe", JackNoStartServer, &status);
            if (!client_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!client_) return;
        in_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        out_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(client_, &JackProbe::Process, this);
        jack_set_xrun_callback(
            client_, +[](void* self) { return ++static_cast<JackProbe*>(self)->xruns_, 0; }, this);
        jack_activate(client_);
    }
    ~JackProbe() {
        if (client_) jack_client_close(client_);
    }
    bool Ok() const { return client_ != nullptr && in_ != nullptr && out_ != nullptr; }
    std::string InName() const { return jack_port_name(in_); }
    std::string OutName() const { return jack_port_name(out_); }

    std::vector<ProbeMessage> Received() const {
        std::lock_guard<std::mutex> hold(lock_);
        return received_;
    }
    std::size_t Count() const {
        std::lock_guard<std::mutex> hold(lock_);
        return received_.size();
    }
    // Queues messages to go out from "out" in the next cycle, each at its offset in frames.
    void Send(std::vector<ProbeMessage> messages) {
        std::lock_guard<std::mutex> hold(lock_);
        for (ProbeMessage& m : messages) outgoing_.push_back(std::move(m));
    }
    // Queues messages to go out from "out" at the server's frames given (sorted by frame): a
    // performance with exact times. A frame already gone goes out at the start of the next cycle.
    void Schedule(std::vector<ProbeMessage> messages) {
        std::lock_guard<std::mutex> hold(lock_);
        for (ProbeMessage& m : messages) scheduled_.push_back(std::move(m));
    }
    bool AllSent() const {
        std::lock_guard<std::mutex> hold(lock_);
        return outgoing_.empty() && scheduled_.empty();
    }
    // How often the server fell behind its clock (a cycle came too late): the frames' moments
    // shifted then.
    int Xruns() const { return xruns_.load(); }
    // The server's frame now, as the test client sees it.
    jack_nframes_t NowFrame() const { return jack_frame_time(client_); }
    // The ports a port is connected to.
    std::vector<std::string> ConnectionsOf(const std::string& port) const {
        std::vector<std::string> names;
        jack_port_t* p = jack_port_by_name(client_, port.c_str());
        const char** ports = p != nullptr ? jack_port_get_all_connections(client_, p) : nullptr;
        for (const char** c = ports; c != nullptr && *c != nullptr; ++c) names.emplace_back(*c);
        if (ports != nullptr) jack_free(static_cast<void*>(ports));
        return names;
    }
    // The full names of every port on the server, as a patchbay lists them.
    std::vector<std::string> PortNames() const {
        std::vector<std::string> names;
        const char** ports = jack_get_ports(client_, nullptr, nullptr, 0);
        for (const char** p = ports; p != nullptr && *p != nullptr; ++p) names.emplace_back(*p);
        if (ports != nullptr) jack_free(static_cast<void*>(ports));
        return names;
    }

private:
    static int Process(jack_nframes_t frames, void* self) {
        auto* me = static_cast<JackProbe*>(self);
        std::lock_guard<std::mutex> hold(me->lock_);
        const jack_nframes_t start = jack_last_frame_time(me->client_);
        void* in = jack_port_get_buffer(me->in_, frames);
        jack_midi_event_t event{};
        for (std::uint32_t i = 0; i < jack_midi_get_event_count(in); ++i) {
            if (jack_midi_event_get(&event, in, i) != 0) continue;
            me->received_.push_back(
                {start + event.time,
                 std::vector<std::uint8_t>(event.buffer, event.buffer + event.size)});
        }
        void* out = jack_port_get_buffer(me->out_, frames);
        jack_midi_clear_buffer(out);
        for (const ProbeMessage& m : me->outgoing_) {
            jack_midi_event_write(out, m.frame < frames ? m.frame : frames - 1, m.bytes.data(),
                                  m.bytes.size());
        }
        me->outgoing_.clear();
        std::size_t sent = 0;
        for (; sent < me->scheduled_.size(); ++sent) {
            const ProbeMessage& m = me->scheduled_[sent];
            const auto ahead = static_cast<std::int32_t>(m.frame - start);
            if (ahead >= static_cast<std::int32_t>(frames)) break;
            jack_midi_event_write(out, ahead < 0 ? 0 : static_cast<jack_nframes_t>(ahead),
                                  m.bytes.data(), m.bytes.size());
        }
        me->scheduled_.erase(me->scheduled_.begin(),
                             me->scheduled_.begin() + static_cast<std::ptrdiff_t>(sent));
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* in_ = nullptr;
    jack_port_t* out_ = nullptr;
    mutable std::mutex lock_;
    std::vector<ProbeMessage> received_;
    std::vector<ProbeMessage> outgoing_;
    std::vector<ProbeMessage> scheduled_;
    std::atomic<int> xruns_{0};
};

}  // namespace velmora::midi::testing
