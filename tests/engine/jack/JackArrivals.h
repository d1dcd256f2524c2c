#pragma once
// What another client received from one of our JACK ports, beside the due times of the same
// play to the capture device: the messages paired stream by stream, and each arrival frame's
// distance from a line of latency plus due time at the server's frame rate. The rate is the
// server's own on this machine's clock (the dummy driver's runs a little fast), so the line is
// fitted; its slope must lie near the nominal rate. Time code and the rest are two streams:
// where a quarter frame and a MIDI clock fall due together either may go first, and the time
// code takes its start from the player's first step, so its latency is its own. For the tests
// and the JACK timing benchmark.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/midi/concurrency/JackTestServer.h"

namespace velmora::testing {

struct DueMessage {
    std::int64_t dueMicros = 0;
    std::int64_t sentMicros = 0;
    std::vector<std::uint8_t> bytes;
};

// The capture log's lines.
inline std::vector<DueMessage> ReadCapture(const std::string& path) {
    std::vector<DueMessage> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string port;
        DueMessage m;
        fields >> m.dueMicros >> m.sentMicros >> port;
        unsigned byte = 0;
        while (fields >> std::hex >> byte) m.bytes.push_back(static_cast<std::uint8_t>(byte));
        if (!m.bytes.empty()) out.push_back(m);
    }
    return out;
}

inline std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char b[4];
    for (std::uint8_t x : bytes) {
        std::snprintf(b, sizeof b, "%02X ", x);
        text += b;
    }
    return text;
}

struct Line {
    double offset = 0;
    double slope = 0;
    [[nodiscard]] double at(double x) const { return offset + slope * x; }
};

// The least-squares line through the points.
inline Line FitLine(const std::vector<double>& x, const std::vector<double>& y) {
    const double n = double(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return {(sy - slope * sx) / n, slope};
}

struct StreamArrivals {
    std::vector<double> dueMicros;
    std::vector<double> frames;  // from the first arrival of the play
    std::vector<std::string> texts;
    Line fit;  // frames against due microseconds

    // Arrival minus the line, in frames, for each message.
    [[nodiscard]] std::vector<double> Offsets() const {
        std::vector<double> out;
        for (std::size_t i = 0; i < frames.size(); ++i)
            out.push_back(frames[i] - fit.at(dueMicros[i]));
        return out;
    }
};

// Pairs what arrived with what was due, stream by stream, up to the song's last note (what
// follows depends on the moment the stop came, which differs per run). false with `why` when a
// message is missing or differs.
inline bool PairArrivals(const std::vector<DueMessage>& due,
                         const std::vector<midi::testing::ProbeMessage>& got,
                         std::vector<StreamArrivals>& streams, std::string* why) {
    std::int64_t songEnd = 0;
    for (const DueMessage& m : due)
        if ((m.bytes[0] & 0xE0) == 0x80) songEnd = m.dueMicros;
    if (got.empty()) return *why = "nothing arrived", false;
    const jack_nframes_t first = got.front().frame;
    streams.clear();
    for (const bool timeCode : {false, true}) {
        auto inStream = [timeCode](const std::vector<std::uint8_t>& b) {
            return !b.empty() && (b[0] == 0xF1) == timeCode;
        };
        std::vector<const midi::testing::ProbeMessage*> arrived;
        for (const midi::testing::ProbeMessage& m : got)
            if (inStream(m.bytes)) arrived.push_back(&m);
        StreamArrivals stream;
        std::size_t next = 0;
        for (const DueMessage& m : due) {
            if (!inStream(m.bytes) || m.dueMicros > songEnd) continue;
            if (next >= arrived.size())
                return *why = "message " + std::to_string(next) + " never arrived", false;
            const midi::testing::ProbeMessage& a = *arrived[next++];
            if (a.bytes != m.bytes)
                return *why = "message " + std::to_string(next - 1) + " is " + Hex(a.bytes) +
                              "instead of " + Hex(m.bytes),
                       false;
            stream.dueMicros.push_back(double(m.dueMicros));
            stream.frames.push_back(double(std::int32_t(a.frame - first)));
            stream.texts.push_back(std::to_string(m.dueMicros) + " us: " + Hex(m.bytes));
        }
        if (stream.frames.size() >= 2) stream.fit = FitLine(stream.dueMicros, stream.frames);
        if (!stream.frames.empty()) streams.push_back(std::move(stream));
    }
    if (streams.empty()) return *why = "nothing was due", false;
    return true;
}

}  // namespace velmora::testing
