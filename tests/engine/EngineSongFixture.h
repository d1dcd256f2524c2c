/*
 * Builds a song in the engine's global track table and plays it without real time or real devices.
 * A test adds measures first, then notes and short events, and calls Play, which advances the
 * player through virtual microseconds. What the player sends collects in two capture ports, and
 * the tests read it back as lines of text in the order of the log. The song and the transport
 * state are global, so they are cleared both before and after each test.
 */
#pragma once
// A small song built with the song operations over a cleared song memory, and a player on it
// whose two ports go to capture devices, run on a virtual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/player/PlayerCore.h"
#include "platform/midi/CaptureOutput.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/SharedBlocks.h"
#include "song/TimeBase.h"

namespace velmora::testing {

// One sent message as "due port bytes", e.g. "500000 A 80 3C 40".
inline std::string Line(const midi::CapturedMessage& m) {
    std::ostringstream out;
    out << m.dueMicros << ' ' << midi::PortLetter(m.port);
    // Holds a space, two hex digits and the closing zero.
    char hex[4];
    for (std::uint8_t b : m.bytes) {
        std::snprintf(hex, sizeof hex, " %02X", b);
        out << hex;
    }
    return out.str();
}

class EngineSongTest : public ::testing::Test {
protected:
    // A reference to the engine's one transport state, so a store here is seen by the player and
    // by the engine alike.
    TransportState& ts = GetTransportState();
    SetupBlock setup;
    LiveValues live;
    midi::CaptureOutput portA{"Capture A"};
    midi::CaptureOutput portB{"Capture B"};
    std::unique_ptr<PlayerCore> player;

    void SetUp() override {
        ts.Mode.store(kModeStopped);
        ClearSong(true);
        ResetTransportState();
        setup = SetupBlock{};
        // Has to follow the fresh SetupBlock, which would overwrite it.
        setup.SendSync = 0;
        portA.Open(midi::MidiPort::A);
        portB.Open(midi::MidiPort::B);
        FreshPlayer();
    }
    // A new player on the same song, with empty capture logs.
    void FreshPlayer() {
        // The song, the setup and the open ports stay as they are, so a test can play the same
        // song again and compare the two logs.
        portA.Clear();
        portB.Clear();
        ResetTransportState();
        player = std::make_unique<PlayerCore>(GetTrackTable(), ts, setup, live);
        player->SetPort(0, &portA, midi::MidiPort::A);
        player->SetPort(1, &portB, midi::MidiPort::B);
    }
    void TearDown() override {
        // The player goes first, since it works on the track table and the transport state reset
        // below.
        player.reset();
        ts.Mode.store(kModeStopped);
        ClearSong(true);
        ResetTransportState();
    }
    // Leaves Mode alone; SetUp and TearDown store it themselves. 0xFA is MIDI Start.
    void ResetTransportState() {
        ts.Measure.store(0);
        ts.Beat.store(0);
        ts.BeatClock.store(0);
        ts.Smpte.store(0);
        ts.SignalBits.store(0);
        ts.SoloCount.store(0);
        ts.CountInClocks.store(0);
        ts.ClickOn.store(0);
        ts.StartMessage.store(0xFA);
    }

    TrackRecord& Track(int t) { return GetTrackTable()[t]; }

    // Measures of a meter and tempo appended to the song.
    void AddMeasures(int count, int top = 4, int bottom = 4, int tempo = 120) {
        for (int i = 0; i < count; ++i) {
            // Measures count from 0, so the present count is the index just past the last one.
            const int n = SongMeasureCount();
            // A failed ASSERT leaves only this helper, not the test that called it.
            ASSERT_TRUE(InsertConductorMeasure(n));
            ConductorMeasure* c = ConductorData(ConductorMeasureAt(n));
            c->Tempo = static_cast<std::uint16_t>(tempo);
            c->MeterTop = static_cast<std::uint8_t>(top);
            c->MeterBottom = static_cast<std::uint8_t>(bottom);
            c->ClocksPerMeasure = static_cast<std::uint16_t>(MeterClocks(top, bottom));
            // The beat is an eighth of 120 clocks from a bottom of 8 up, otherwise a quarter of
            // 240.
            c->ClocksPerBeat = static_cast<std::uint16_t>(bottom >= 8 ? 120 : 240);
        }
    }
    void Note(int track, int measure, int clock, int pitch, int length, int channel = 1,
              int velocity = 100, int offVelocity = 64, std::uint8_t flag = 0) {
        NoteSpec n;
        n.Time = clock;
        // Channels count from 1 here, so channel 1 gives 0x90 and channel 16 gives 0x9F.
        n.Status = static_cast<std::uint8_t>(0x90 + channel - 1);
        n.Pitch = static_cast<std::uint8_t>(pitch);
        n.OnVelocity = static_cast<std::uint8_t>(velocity);
        n.OffVelocity = static_cast<std::uint8_t>(offVelocity);
        ASSERT_TRUE(InsertNote(track, measure, n, length, flag, 0));
        Track(track).Flags |= kTrackPlay;
    }
    void Short(int track, int measure, int clock, int status, int data1, int data2,
               std::uint8_t flag = 0) {
        // Opens room in the measure's events and fills it byte by byte, the clock's low byte
        // first: clock 480 is stored as E0 01. The status is passed whole, with the channel in its
        // low four bits, unlike in Note.
        std::uint8_t* gap = OpenEventGap(track, measure, clock, kShortEventSize);
        ASSERT_NE(gap, nullptr);
        const std::uint8_t e[6] = {
            static_cast<std::uint8_t>(clock & 0xFF), static_cast<std::uint8_t>(clock >> 8),
            static_cast<std::uint8_t>(status),       static_cast<std::uint8_t>(data1),
            static_cast<std::uint8_t>(data2),        flag};
        std::memcpy(gap, e, sizeof e);
        Track(track).Flags |= kTrackPlay;
    }

    // Plays from a position on the virtual clock in steps of stepMicros up to untilMicros.
    void Play(std::int64_t untilMicros, std::int64_t stepMicros = 1000, SongPosition from = {}) {
        // The position is set before the start, and both the start and the run begin at virtual
        // time 0.
        player->Locate(from.Measure, from.Clock);
        player->Start(0);
        RunTo(0, untilMicros, stepMicros);
    }
    void RunTo(std::int64_t fromMicros, std::int64_t untilMicros, std::int64_t stepMicros = 1000) {
        // stepMicros must be above 0 or the loop does not end. The last call reaches the end when
        // the steps miss it: up to 2500 by 1000 gives 0, 1000, 2000 and then 2500.
        for (std::int64_t t = fromMicros; t <= untilMicros; t += stepMicros) player->Advance(t);
        player->Advance(untilMicros);
    }

    std::vector<std::string> Sent(const midi::CaptureOutput& device) const {
        std::vector<std::string> lines;
        for (const midi::CapturedMessage& m : device.Messages()) lines.push_back(Line(m));
        return lines;
    }
    std::vector<std::string> SentA() const { return Sent(portA); }
    // Only the messages whose status byte is below 0xF0 (leaving sync out).
    std::vector<std::string> ChannelMessages(const midi::CaptureOutput& device) const {
        std::vector<std::string> lines;
        for (const midi::CapturedMessage& m : device.Messages())
            if (!m.bytes.empty() && m.bytes[0] < 0xF0) lines.push_back(Line(m));
        return lines;
    }
};

}  // namespace velmora::testing
