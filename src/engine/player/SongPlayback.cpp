/*
 * Plays the song in song memory through the engine in real time, or renders it to a WAV file
 * faster or slower than real time. Playing sets up a device list, lends it to the engine, starts
 * the transport and polls for the song-end signal before undoing the setup in order. Rendering
 * drives a separate PlayerCore on a clock counted in audio frames, and RenderFeed turns each due
 * time into a frame of the synthesizer. Both check the range first, and set the outcome's ok only
 * after the last step has succeeded.
 */
#include "engine/player/SongPlayback.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/player/EngineDevices.h"
#include "engine/player/PlayerCore.h"
#include "platform/midi/CaptureOutput.h"
#include "platform/midi/JackOutput.h"
#include "platform/midi/MidiDeviceList.h"
#include "platform/midi/SoundFontSearch.h"
#include "platform/midi/Synthesizer.h"
#include "platform/midi/WavWriter.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/MidiMessages.h"
#include "song/SharedBlocks.h"

namespace velmora {

namespace {

SongConductor CurrentConductor() {
    return SongConductor(Conductor());
}

// The start and stop of a request, checked against the song.
bool CheckRange(const std::optional<SongPosition>& from, const std::optional<SongPosition>& to,
                SongPosition& start, std::string& message) {
    start = from.value_or(SongPosition{});
    // Measures are 0-based: with 4 measures, starts in 0 to 3 pass. An empty song fails even with
    // the default start.
    const int measures = GetTransportState().SongMeasureCount.load();
    if (start.Measure >= measures) {
        message = std::string(LoadText(kTextNoMeasures));
        return false;
    }
    if (to) {
        SongConductor conductor = CurrentConductor();
        // Comparing absolute clocks keeps this right when measures differ in length. An end equal
        // to the start is refused too, since nothing would play.
        if (AbsoluteClock(conductor, *to) <= AbsoluteClock(conductor, start)) {
            message = "The end position lies before the start position.";
            return false;
        }
    }
    return true;
}

// An output device that feeds the synthesizer at the sample frame each message is due.
class RenderFeed final : public midi::MidiOutput {
public:
    explicit RenderFeed(midi::Synthesizer& synth)
        : MidiOutput("Velmora Render", midi::MidiDeviceKind::Synthesizer), synth_(synth) {}
    bool Open(midi::MidiPort) override { return true; }
    void Close(midi::MidiPort) override {}
    bool IsOpen(midi::MidiPort) const override { return true; }
    bool SendShort(midi::MidiPort port, std::span<const std::uint8_t> bytes,
                   std::int64_t dueMicros) override {
        return Feed(port, bytes, dueMicros);
    }
    bool SendLong(midi::MidiPort port, std::span<const std::uint8_t> bytes,
                  std::int64_t dueMicros) override {
        return Feed(port, bytes, dueMicros);
    }
    std::size_t Count() const { return count_; }

private:
    // Both send paths end here. Empty and sync messages count as sent but are left out of Count,
    // so the total covers only what the synthesizer was given.
    bool Feed(midi::MidiPort port, std::span<const std::uint8_t> bytes, std::int64_t dueMicros) {
        // Sync messages mean nothing to the synthesizer.
        if (bytes.empty() || (bytes[0] > kSysexStart && bytes[0] != kSysexEnd)) return true;
        // Microseconds become the nearest sample frame: at 44,100 Hz, a message due at 500,000
        // goes to frame 22,050. Due times before zero are moved to frame 0.
        const auto frame = static_cast<std::int64_t>(std::llround(
            static_cast<double>(std::max<std::int64_t>(0, dueMicros)) * synth_.SampleRate() / 1e6));
        ++count_;
        return synth_.FeedAt(frame, port, bytes);
    }

    midi::Synthesizer& synth_;
    std::size_t count_ = 0;
};

}  // namespace

PlayOutcome PlayCurrentSong(const PlayRequest& request) {
    PlayOutcome outcome;
    SongPosition start;
    if (!CheckRange(request.from, request.to, start, outcome.message)) return outcome;

    midi::MidiDeviceOptions options;
    options.soundFontPath = request.soundFontPath;
    options.synthAudio = request.synthAudio;
    options.useAlsa = request.capturePath.empty();
    options.useJack = request.capturePath.empty();
    midi::MidiDeviceList devices(options);
    midi::CaptureOutput* capture = nullptr;
    int device = 0;  // the built-in synthesizer
    if (!request.capturePath.empty()) {
        auto owned = std::make_unique<midi::CaptureOutput>();
        // The list takes ownership below; this plain pointer stays usable for the log because the
        // list lives until the function returns.
        capture = owned.get();
        device = devices.AddOutput(std::move(owned));
    } else if (!request.device.empty()) {
        device = devices.FindOutput(request.device);
        if (device < 0) {
            outcome.message = "There is no MIDI output device named \"" + request.device +
                              "\" (velmora-cli devices lists them).";
            return outcome;
        }
    }
    if (!request.connect.empty()) {
        // The cast also turns away the capture device and the built-in synthesizer, so a
        // connection request with either ends here.
        auto* jack = dynamic_cast<midi::JackOutput*>(devices.Output(device));
        if (jack == nullptr) {
            outcome.message = "Only a JACK output device can be connected to a JACK port.";
            return outcome;
        }
        if (!jack->ConnectTo(request.connect, &outcome.message)) return outcome;
    }
    // A client that has only just joined the server does not yet know where its frames lie.
    if (auto* jack = dynamic_cast<midi::JackOutput*>(devices.Output(device)))
        jack->WaitForSteadyClock();
    // The engine now points at a local list, so every return from here on must first set it back
    // to null.
    SetEngineDeviceList(&devices);
    if (OpenOutputPort(kPortA, device) == 0) {
        outcome.message = EngineError();
        SetEngineDeviceList(nullptr);
        return outcome;
    }
    SharePortB(0, 1);
    SetTimerResolution(request.timerLevel);

    TransportState& ts = GetTransportState();
    // A song-end signal left from an earlier run would end the wait loop at once, and an old
    // failure would be reported as this run's. Both are taken before starting.
    ts.TakeSignal(kSignalSongEnd);
    TakeEngineFailure();
    Locate(start.Measure, start.Clock);
    ArmStart(0, 0);
    {
        SongConductor conductor = CurrentConductor();
        // MIDI start tells a receiver to play from the beginning, so it fits only absolute clock
        // 0; from anywhere else continue is sent.
        ts.StartMessage.store(AbsoluteClock(conductor, start) == 0 ? kMidiStart : kMidiContinue);
    }
    ts.Mode.store(kModePlaying);
    SetPlayerStopPosition(request.to);
    StartTransport();
    // Reaching the requested stop position ends playing as the song's end does, so this one signal
    // covers both. The caller's stop flag is looked at about every 10 ms.
    while (!ts.TakeSignal(kSignalSongEnd)) {
        if (request.stop != nullptr && request.stop->load()) {
            outcome.stoppedEarly = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    outcome.realTime = EngineRealTime();
    StopTransport();
    EndTransport();
    ResetEngine();
    ts.Mode.store(kModeStopped);
    SetPlayerStopPosition(std::nullopt);
    // Taken after the transport has stopped, so a failure while stopping counts as well, but acted
    // on only after the ports are closed and the engine has let go of the list.
    const std::string failure = TakeEngineFailure();
    CloseOutputPort(kPortA);
    UnsharePortB(1);
    SetEngineDeviceList(nullptr);
    if (!failure.empty()) {
        outcome.message = failure;
        return outcome;
    }
    // The log is also written when the caller stopped early; it then holds what was sent up to
    // that point.
    if (capture != nullptr) {
        outcome.captured = capture->Count();
        std::string error;
        if (!capture->WriteLog(request.capturePath, &error)) {
            outcome.message = error;
            return outcome;
        }
    }
    outcome.ok = true;
    return outcome;
}

RenderOutcome RenderCurrentSong(const RenderRequest& request) {
    RenderOutcome outcome;
    SongPosition start;
    if (!CheckRange(request.from, request.to, start, outcome.message)) return outcome;
    std::string error;
    if (!request.soundFontPath.empty() && ::access(request.soundFontPath.c_str(), R_OK) != 0) {
        // A SoundFont the user named is used or nothing: no quiet change to another one.
        outcome.message = "The SoundFont " + request.soundFontPath + " cannot be read.";
        return outcome;
    }
    const std::string soundFont = midi::FindSoundFont(request.soundFontPath, &error);
    if (soundFont.empty()) {
        outcome.message = error;
        return outcome;
    }
    midi::SynthesizerOptions options;
    options.soundFontPath = soundFont;
    options.sampleRate = request.sampleRate;
    std::unique_ptr<midi::Synthesizer> synth = midi::Synthesizer::Create(options, &error);
    if (!synth) {
        outcome.message = error;
        return outcome;
    }
    midi::WavWriter wav;
    if (!wav.Open(request.wavPath, synth->SampleRate())) {
        outcome.message = wav.Error();
        return outcome;
    }

    // A player of its own on the song's blocks, with a transport state of its own so that a
    // render never disturbs the engine's position.
    TransportState state;
    const TransportState& song = GetTransportState();
    // The private state starts without the song's figures, so the measure and solo counts are
    // copied in. The player keeps references to the state, setup and live values, which is why all
    // three are declared before it.
    state.SongMeasureCount.store(song.SongMeasureCount.load());
    state.SoloCount.store(song.SoloCount.load());
    SetupBlock setup = GetSetupBlock();
    // This clears sync sending in the copy only; the engine's own setup keeps its value.
    setup.SendSync = 0;
    LiveValues live;
    PlayerCore player(GetTrackTable(), state, setup, live);
    RenderFeed feed(*synth);
    player.SetPort(0, &feed, midi::MidiPort::A);
    player.SetPort(1, &feed, midi::MidiPort::B);
    player.SetStopPosition(request.to);
    player.Locate(start.Measure, start.Clock);
    // Starting at time 0 makes due times equal to positions in the WAV file, wherever in the song
    // the start lies.
    player.Start(0);

    const int rate = synth->SampleRate();
    constexpr int kBlock = 1024;
    // Two interleaved samples per frame, for left and right.
    std::vector<std::int16_t> samples(2 * kBlock);
    auto renderBlock = [&]() {
        synth->RenderInt16(samples.data(), kBlock);
        return wav.Append(samples);
    };
    // Songs hold at most 9,999 measures; this bounds a damaged tempo map too.
    const std::uint64_t maxFrames = static_cast<std::uint64_t>(rate) * 3600 * 24;
    std::uint64_t frames = 0;
    bool ok = true;
    while (ok && !player.Ended() && frames < maxFrames) {
        // The time comes from the total frame count, so rounding does not add up: at 44,100 Hz the
        // first blocks end at 23,219 and 46,439 microseconds. Advance must run before the block is
        // rendered, so that its messages are queued at their frames by then.
        const auto until =
            static_cast<std::int64_t>(static_cast<double>(frames + kBlock) * 1e6 / rate);
        player.Advance(until);
        ok = renderBlock();
        frames += kBlock;
    }
    const std::int64_t endMicros =
        static_cast<std::int64_t>(static_cast<double>(frames) * 1e6 / rate);
    // The note-offs go out at the end of the last whole block, and the tail below lets the
    // released notes fade.
    player.Stop(endMicros);
    outcome.songSeconds = std::max(0.0, player.EndedAt()) / 1e6;
    const auto maxTail = static_cast<std::uint64_t>(request.maxTailSeconds * rate);
    // The limit is checked before each block, so the tail can pass it by less than one block: 2
    // seconds at 44,100 Hz is 88,200 frames, giving at most 87 blocks or 89,088 frames. At least
    // one block is rendered before the voices are checked, unless the limit is zero.
    for (std::uint64_t tail = 0; ok && tail < maxTail; tail += kBlock) {
        ok = renderBlock();
        frames += kBlock;
        if (synth->ActiveVoices() == 0) break;
    }
    // Both totals are filled in before the checks below, so a failed outcome carries them too.
    outcome.messages = feed.Count();
    outcome.frames = wav.FramesWritten();
    // After a failed append Commit is not called, and the writer's error is reported in either
    // case.
    if (!ok || !wav.Commit()) {
        outcome.message = wav.Error();
        return outcome;
    }
    if (!player.Failure().empty()) {
        outcome.message = player.Failure();
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

}  // namespace velmora
