// Lateness and jitter over JACK: the dense 16-track song of the engine's timing benchmark
// (bench/engine/make_dense_song.py, about 3,000 messages a second) played by the engine to
// "JACK Port A" on a private JACK server (the dummy driver, 48 kHz, 128-frame periods) and
// received by another client, beside the same song played to the capture device. Counters, in
// frames: the spread of (arrival frame - due frame) once the constant latency and the server's
// own frame rate are taken out (p50, p99 and max of its size), and the capture device's
// lateness (sent - due) in frames for comparison. Goal: jitter p99 <= 1 frame.
// Run: build/bench/velmora_bench --benchmark_filter=Jack
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/jack/JackArrivals.h"
#include "engine/player/SongPlayback.h"
#include "files/SongFiles.h"
#include "platform/midi/concurrency/JackTestServer.h"

namespace velmora {
namespace {

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * double(values.size()));
    return values[std::min(values.size() - 1, at)];
}

void BM_JackArrivalSpread(benchmark::State& state) {
    midi::testing::JackTestServer server;
    if (!server.Running()) {
        state.SkipWithError(("no JACK server: " + server.WhyNot()).c_str());
        return;
    }
    const std::string song = "/tmp/velmora-jack-bench-dense.mid";
    const std::string log = "/tmp/velmora-jack-bench-capture.tsv";
    const std::string make = "/usr/bin/python3 " VELMORA_SOURCE_DIR
                             "/bench/engine/make_dense_song.py " +
                             song + " " + std::to_string(state.range(0));
    if (std::system(make.c_str()) != 0 || !LoadSongFile(song).Ok) {
        state.SkipWithError("the dense song could not be made");
        return;
    }
    std::vector<double> spread, late;
    for (auto _ : state) {
        PlayRequest request;
        request.synthAudio = false;
        request.capturePath = log;
        if (!PlayCurrentSong(request).ok) {
            state.SkipWithError("the capture play failed");
            return;
        }
        const std::vector<testing::DueMessage> due = testing::ReadCapture(log);
        midi::testing::JackProbe probe;
        request.capturePath.clear();
        request.device = "JACK Port A";
        request.connect = probe.InName();
        const PlayOutcome played = PlayCurrentSong(request);
        std::vector<testing::StreamArrivals> streams;
        std::string why;
        if (!played.ok || !testing::PairArrivals(due, probe.Received(), streams, &why)) {
            state.SkipWithError(("the JACK play failed: " + played.message + why).c_str());
            return;
        }
        for (const testing::StreamArrivals& stream : streams)
            for (double offset : stream.Offsets()) spread.push_back(std::fabs(offset));
        for (const testing::DueMessage& m : due)
            late.push_back(double(m.sentMicros - m.dueMicros) * midi::testing::kTestSampleRate /
                           1e6);
        state.counters["xruns"] = probe.Xruns();
        state.counters["realtime"] = played.realTime ? 1 : 0;
    }
    std::remove(song.c_str());
    std::remove(log.c_str());
    state.counters["messages"] = double(spread.size());
    state.counters["jitter_p50_frames"] = Percentile(spread, 0.5);
    state.counters["jitter_p99_frames"] = Percentile(spread, 0.99);
    state.counters["jitter_max_frames"] = Percentile(spread, 1.0);
    state.counters["capture_late_p50_frames"] = Percentile(late, 0.5);
    state.counters["capture_late_p99_frames"] = Percentile(late, 0.99);
    state.counters["capture_late_max_frames"] = Percentile(late, 1.0);
}
BENCHMARK(BM_JackArrivalSpread)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velmora
