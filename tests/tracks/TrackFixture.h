#pragma once
// An empty song over a clean song memory with a fake engine that records what the track settings
// send, hold and silence.
#include <cstdint>
#include <string>
#include <vector>

#include "song/SongLayoutFixture.h"
#include "tracks/TrackEngine.h"

namespace velmora::testing {

class FakeTrackEngine final : public TrackEngine {
public:
    std::vector<int> silenced;
    std::vector<std::vector<int>> sent;  // port, then the bytes
    std::vector<std::uint32_t> recorded;
    std::vector<std::vector<int>> outputs;  // track, channel, port
    std::vector<std::pair<int, int>> echoes;
    int recordingOff = 0;

    void SilenceTrack(int track) override { silenced.push_back(track); }
    void SetTrackOutput(int track, int channel, int port) override {
        outputs.push_back({track, channel, port});
    }
    void RecordMessage(std::uint32_t m) override { recorded.push_back(m); }
    void Send(int port, std::span<const std::uint8_t> bytes) override {
        std::vector<int> m{port};
        m.insert(m.end(), bytes.begin(), bytes.end());
        sent.push_back(m);
    }
    void SetInputEcho(int channel, int port) override { echoes.emplace_back(channel, port); }
    void RecordingOff() override { ++recordingOff; }
    void SetMixerLevel(int line, int volume) override { mixerLevels.emplace_back(line, volume); }
    std::vector<std::pair<int, int>> mixerLevels;
};

class TrackTest : public SongLayoutTest {
protected:
    FakeTrackEngine engine;

    void SetUp() override {
        SongLayoutTest::SetUp();
        for (auto& v : GetLiveValues().Track) v.store(0xFF);
        GetTransportState().SoloCount.store(0);
        CurrentSongState().Modified = false;
    }
    // A track with `measures` measures holding one note each.
    static void GiveMeasures(int track, int measures) {
        for (int m = 0; m < measures; ++m) ASSERT_TRUE(InsertNote(track, m, NoteSpec{}, 120, 0, 0));
    }
    static void Playing(bool on) {
        GetTransportState().Mode.store(on ? kModePlaying : kModeStopped);
    }
};

}  // namespace velmora::testing
