// The engine's transport and playback operations: one player over the song's shared blocks, the
// output and input ports, and the real-time thread that drives the player while the transport
// runs. The program's thread and the real-time thread (and the input devices' threads) meet
// under one lock around every use of the player.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/Engine.h"
#include "engine/player/EngineDevices.h"
#include "engine/player/NoticeQueue.h"
#include "engine/player/PlayerCore.h"
#include "engine/player/RealTimeDriver.h"
#include "engine/record/RecordStream.h"
#include "platform/MonotonicClock.h"
#include "platform/midi/CaptureOutput.h"
#include "platform/midi/JackOutput.h"
#include "song/MarkerHandover.h"
#include "song/MidiMessages.h"
#include "song/RecordRing.h"
#include "song/SharedBlocks.h"

namespace velmora {

namespace {

struct EngineRuntime {
    std::mutex lock;
    PlayerCore player{GetTrackTable(), GetTransportState(), GetSetupBlock(), GetLiveValues()};
    RealTimeDriver driver;
    std::int64_t origin = MonotonicMicros();
    std::unique_ptr<midi::MidiDeviceList> ownDevices;
    midi::MidiDeviceList* devices = nullptr;
    midi::MidiOutput* output[2] = {nullptr, nullptr};
    int outputDevice[2] = {-1, -1};
    bool shareB = false;
    midi::MidiInput* input[2] = {nullptr, nullptr};
    int timerLevel = kFinestTimerResolution;
    int mode = 3;
    std::string error;
    std::string failure;
    bool failureTaken = true;
    std::function<void()> wake;
    bool notify = true;
    NoticeQueue<InputMessage, 1024> played;
    RecordStreamWriter recordStream;
    std::uint8_t lastSignals = 0;
};

// How soon a step skipped because the program held the lock is tried again.
constexpr std::int64_t kBusyRetryMicros = 100;

EngineRuntime& Runtime() {
    static EngineRuntime runtime;
    return runtime;
}

std::int64_t Now(const EngineRuntime& e) {
    return MonotonicMicros() - e.origin;
}

// Puts the devices behind ports A and B into the player.
void WirePorts(EngineRuntime& e) {
    e.player.SetPort(kPortA, e.output[0], midi::MidiPort::A);
    if (e.shareB)
        e.player.SetPort(kPortB, e.output[0], midi::MidiPort::B);
    else
        e.player.SetPort(kPortB, e.output[1], midi::MidiPort::B);
}

// One step of the player, under the lock: markers handed over, everything due sent.
void StepLocked(EngineRuntime& e, std::int64_t now) {
    const MarkerRecord* markers = nullptr;
    int count = 0;
    const bool markersIn = EngineEnterMarkers(markers, count);
    e.player.SetMarkers(markersIn ? markers : nullptr, markersIn ? count : 0);
    e.player.Advance(now);
    e.player.SetMarkers(nullptr, 0);
    if (markersIn) EngineLeaveMarkers();
    if (!e.player.Failure().empty() && e.failureTaken) {
        e.failure = e.player.Failure();
        e.failureTaken = false;
        e.player.ClearFailure();
    }
}

// played: a message arrived on the record input, which the program looks at between its
// window events (MIDI learn, step entry, the transport's MIDI keys).
void Wake(EngineRuntime& e, std::function<void()>& wake, bool played = false) {
    e.player.Notices().Flush();
    const std::uint8_t signals = GetTransportState().SignalBits.load();
    const bool news = played || (signals & ~e.lastSignals) != 0 || e.player.Notices().Waiting() > 0;
    e.lastSignals = signals;
    if (news && wake) wake();
}

// The real-time step never waits for the program: while the program holds the lock (for one of
// the operations below, all short), the step is skipped and tried again a moment later.
std::int64_t RealTimeStep() {
    EngineRuntime& e = Runtime();
    std::function<void()> wake;
    std::unique_lock<std::mutex> hold(e.lock, std::try_to_lock);
    if (!hold.owns_lock()) return MonotonicNanos() + kBusyRetryMicros * 1000;
    StepLocked(e, Now(e));
    wake = e.wake;
    Wake(e, wake);
    const double due = e.player.NextDue();
    if (!(due < 9.0e15)) return INT64_MAX;
    return (static_cast<std::int64_t>(std::ceil(due)) + e.origin) * 1000;
}

// Writes a message recorded while recording into the ring with its time stamp (clocks since the
// start), whole or, when the ring is full, not at all.
void RecordLocked(EngineRuntime& e, std::int64_t now, std::span<const std::uint8_t> bytes) {
    const TransportState& ts = GetTransportState();
    if (!e.player.Running() || ts.Mode.load() < kModeRecording) return;
    e.recordStream.Write(e.player.ClocksSinceStart(now), bytes);
}

// MIDI thru: what is played on the record input goes out on the thru port, rechannelled when the
// thru mask says so.
void ThruLocked(EngineRuntime& e, std::int64_t now, std::span<const std::uint8_t> bytes) {
    const TransportState& ts = GetTransportState();
    if (!ts.ThruOn.load() || bytes.empty() || !IsChannelStatus(bytes[0])) return;
    const int port = ts.ThruPort.load() & 1;
    midi::MidiOutput* dev = port == kPortB && e.shareB ? e.output[0] : e.output[port];
    if (dev == nullptr) return;
    std::uint8_t m[3] = {bytes[0], bytes.size() > 1 ? bytes[1] : std::uint8_t{0},
                         bytes.size() > 2 ? bytes[2] : std::uint8_t{0}};
    if (ts.ThruMask.load() == 0xF0) m[0] = ChannelStatus(StatusKind(m[0]), ts.ThruChannel.load());
    const std::size_t length = std::min<std::size_t>(bytes.size(), 3);
    dev->SendShort(port == kPortA ? midi::MidiPort::A : midi::MidiPort::B, std::span(m, length),
                   now);
}

void OnInput(int port, std::int64_t arrivalMicros, std::span<const std::uint8_t> bytes) {
    EngineRuntime& e = Runtime();
    std::function<void()> wake;
    std::lock_guard<std::mutex> hold(e.lock);
    const std::int64_t arrival = arrivalMicros - e.origin;
    bool played = false;
    const bool realTimeMessage =
        !bytes.empty() && (IsRealTimeByte(bytes[0]) || bytes[0] == kSongPosition ||
                           bytes[0] == kTimeCodeQuarterFrame || bytes[0] == kSysexStart);
    if (realTimeMessage && (port == kSyncInput || e.input[kSyncInput] == e.input[kRecordInput])) {
        e.player.ReceiveSync(arrival, bytes);
    } else if (port == kRecordInput && !bytes.empty() && IsChannelStatus(bytes[0])) {
        RecordLocked(e, arrival, bytes);
        ThruLocked(e, arrival, bytes);
        InputMessage m;
        m.arrivalMicros = arrival;
        m.length = static_cast<std::uint8_t>(std::min<std::size_t>(bytes.size(), 3));
        for (std::size_t i = 0; i < m.length; ++i) m.bytes[i] = bytes[i];
        e.played.Post(m);
        // While the transport runs the program looks often enough on its own.
        played = GetTransportState().Mode.load() == kModeStopped;
    }
    wake = e.wake;
    Wake(e, wake, played);
}

void StartDriver(EngineRuntime& e) {
    e.driver.Start(&RealTimeStep, TimerPeriodMicros(e.timerLevel));
}

}  // namespace

// ---- Devices ----------------------------------------------------------------------------------

void SetEngineDeviceList(midi::MidiDeviceList* devices) {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.devices = devices;
}

midi::MidiDeviceList& EngineDeviceList() {
    EngineRuntime& e = Runtime();
    if (e.devices != nullptr) return *e.devices;
    if (!e.ownDevices) e.ownDevices = std::make_unique<midi::MidiDeviceList>();
    return *e.ownDevices;
}

int OpenOutputPort(int port, int device) {
    if (port != kPortA && port != kPortB) return 0;
    CloseOutputPort(port);
    midi::MidiOutput* dev = EngineDeviceList().Output(device);
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    if (dev == nullptr) {
        e.error = "There is no MIDI output device number " + std::to_string(device) + ".";
        return 0;
    }
    if (!dev->Open(port == kPortA ? midi::MidiPort::A : midi::MidiPort::B)) {
        e.error = dev->LastError();
        return 0;
    }
    if (auto* capture = dynamic_cast<midi::CaptureOutput*>(dev))
        capture->SetClock([] { return EngineNowMicros(); });
    if (auto* jack = dynamic_cast<midi::JackOutput*>(dev)) jack->SetDueClockOrigin(e.origin);
    e.output[port] = dev;
    e.outputDevice[port] = device;
    WirePorts(e);
    return device + 1;
}

void CloseOutputPort(int port) {
    if (port != kPortA && port != kPortB) return;
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    if (e.output[port] == nullptr) return;
    if (e.player.Running() && e.player.PortDevice(port) == e.output[port]) e.player.Stop(Now(e));
    e.output[port]->Close(port == kPortA ? midi::MidiPort::A : midi::MidiPort::B);
    e.output[port] = nullptr;
    e.outputDevice[port] = -1;
    WirePorts(e);
}

int OpenInputPort(int port, int device) {
    if (port != kRecordInput && port != kSyncInput) return 0;
    CloseInputPort(port);
    midi::MidiInput* dev = EngineDeviceList().Input(device);
    EngineRuntime& e = Runtime();
    if (dev == nullptr) {
        std::lock_guard<std::mutex> hold(e.lock);
        e.error = "There is no MIDI input device number " + std::to_string(device) + ".";
        return 0;
    }
    // One device may serve both inputs: its handler feeds both.
    const bool shared = e.input[1 - port] == dev;
    const bool ok =
        shared || dev->Open([port](std::int64_t at, std::span<const std::uint8_t> bytes) {
            OnInput(port, at, bytes);
        });
    std::lock_guard<std::mutex> hold(e.lock);
    if (!ok) {
        e.error = dev->LastError();
        return 0;
    }
    e.input[port] = dev;
    return device + 1;
}

void CloseInputPort(int port) {
    if (port != kRecordInput && port != kSyncInput) return;
    EngineRuntime& e = Runtime();
    midi::MidiInput* dev = nullptr;
    {
        std::lock_guard<std::mutex> hold(e.lock);
        dev = e.input[port];
        e.input[port] = nullptr;
        if (dev == nullptr) return;
        if (e.input[1 - port] == dev) return;  // still serving the other input
    }
    dev->Close();  // outside the lock: the device's thread may be waiting for it
}

void SharePortB(int, int share) {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.shareB = share != 0 && e.output[0] != nullptr;
    if (e.shareB && !e.output[0]->IsOpen(midi::MidiPort::B)) e.output[0]->Open(midi::MidiPort::B);
    WirePorts(e);
}

void UnsharePortB(int) {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.shareB = false;
    WirePorts(e);
}

std::string EngineError() {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    return e.error;
}

std::int64_t EngineNowMicros() {
    return Now(Runtime());
}

void SetNotifyWindow(std::function<void()> wake) {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.wake = std::move(wake);
}

void EnableNotify(bool on) {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.notify = on;
    e.player.SetNotify(on);
}

std::optional<MarkerRecord> TakeMarkerNotice() {
    EngineRuntime& e = Runtime();
    {
        // Notices the step kept while the program was taking one; when the step runs now, it
        // hands them over itself.
        std::unique_lock<std::mutex> hold(e.lock, std::try_to_lock);
        if (hold.owns_lock()) e.player.Notices().Flush();
    }
    return e.player.Notices().Take();
}

std::optional<InputMessage> TakeInputMessage() {
    return Runtime().played.Take();
}

void SetMixerCallback(std::function<void(int entry, int volume)> setLevel) {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.player.SetMixerLevel(std::move(setLevel));
}

namespace {

// Under the engine's lock.
bool SendAtOnce(EngineRuntime& e, midi::MidiOutput* dev, midi::MidiPort devicePort,
                std::span<const std::uint8_t> bytes) {
    if (dev == nullptr || bytes.empty()) return false;
    return bytes[0] == kSysexStart ? dev->SendLong(devicePort, bytes, Now(e))
                                   : dev->SendShort(devicePort, bytes, Now(e));
}

}  // namespace

bool SendEngineMessage(int port, std::span<const std::uint8_t> bytes) {
    if (port != kPortA && port != kPortB) return false;
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    midi::MidiOutput* dev = port == kPortB && e.shareB ? e.output[0] : e.output[port];
    const midi::MidiPort devicePort = port == kPortA ? midi::MidiPort::A : midi::MidiPort::B;
    return SendAtOnce(e, dev, devicePort, bytes);
}

bool SendMediaMessage(std::span<const std::uint8_t> bytes) {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    midi::MidiOutput* dev = e.shareB || e.output[1] == nullptr ? e.output[0] : e.output[1];
    // Port A's second set of channels opens as sharing opens it.
    if (dev != nullptr && !dev->IsOpen(midi::MidiPort::B)) dev->Open(midi::MidiPort::B);
    return SendAtOnce(e, dev, midi::MidiPort::B, bytes);
}

void SetEngineClick(const ClickSound& click) {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.player.SetClickSound(click);
}

std::string TakeEngineFailure() {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    if (e.failureTaken) return {};
    e.failureTaken = true;
    return e.failure;
}

void SetPlayerStopPosition(std::optional<SongPosition> position) {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.player.SetStopPosition(position);
}

bool EngineRealTime() {
    return Runtime().driver.RealTimePriority();
}

// ---- Transport --------------------------------------------------------------------------------

void SetEngineMode(int mode, int) {
    EngineRuntime& e = Runtime();
    {
        std::lock_guard<std::mutex> hold(e.lock);
        e.mode = mode;
        if (mode == 7 && e.player.Running()) e.player.Stop(Now(e));
    }
    if (mode == 7) e.driver.Stop();
}

void Locate(int measure, int clock) {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.player.Locate(measure, clock);
}

void ArmStart(std::uint32_t timeCode, int) {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.player.ArmStart(timeCode);
}

void StartTransport() {
    EngineRuntime& e = Runtime();
    {
        std::lock_guard<std::mutex> hold(e.lock);
        e.recordStream.Reset();
        e.player.Start(Now(e));
        StepLocked(e, Now(e));
    }
    StartDriver(e);
}

void StopTransport() {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.player.Stop(Now(e));
}

void EndTransport() {
    EngineRuntime& e = Runtime();
    {
        std::lock_guard<std::mutex> hold(e.lock);
        if (e.player.Running()) e.player.Stop(Now(e));
    }
    e.driver.Stop();
}

void ResetEngine() {
    EngineRuntime& e = Runtime();
    e.driver.Stop();
    std::lock_guard<std::mutex> hold(e.lock);
    if (e.player.Running()) e.player.Stop(Now(e));
    e.recordStream.Reset();
}

void RewindClock() {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.player.SetSongPosition(0);
}

void RewindTracks() {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    if (!e.player.Running()) e.player.Locate(0, 0);
}

void RewindChannels() {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.player.ResetChannels(Now(e));
}

void PauseHold() {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.player.ReleaseNotes(Now(e));
}

void PauseToggle() {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.player.SetPaused(!e.player.Paused(), Now(e));
}

void SetTempoOffset(int quarterNotesPerMinute) {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.player.SetTempoOffset(quarterNotesPerMinute, Now(e));
}

void SilenceTrack(int track) {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.player.SilenceTrack(track, Now(e));
}

void SetTrackOutput(int track, int, int) {
    // The track's record already holds its new channel and port; what it has sounding on the old
    // ones is released so that nothing hangs.
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.player.SilenceTrack(track, Now(e));
}

void SetSongPosition(int sixteenths) {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.player.SetSongPosition(sixteenths);
}

void RecordMessage(std::uint32_t packedShortMessage) {
    const std::uint8_t m[3] = {static_cast<std::uint8_t>(packedShortMessage & 0xFF),
                               static_cast<std::uint8_t>((packedShortMessage >> 8) & 0x7F),
                               static_cast<std::uint8_t>((packedShortMessage >> 16) & 0x7F)};
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    RecordLocked(e, Now(e), m);
}

std::uint32_t GetTimeCode() {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    return e.player.ReceivedTimeCode();
}

void SetThru() {
    // The thru settings are read from TransportState for every message played in.
}

void ApplySync() {
    // The sync input follows the setup: open on the sync device while a sync source is chosen.
    const SetupBlock& setup = GetSetupBlock();
    if (setup.SyncSource == kSyncInternal || setup.SyncDevice == kNoDevice) {
        CloseInputPort(kSyncInput);
        return;
    }
    OpenInputPort(kSyncInput, setup.SyncDevice);
}

void SetTimerResolution(int level) {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    e.timerLevel = std::clamp(level, kFinestTimerResolution, kCoarsestTimerResolution);
    e.driver.SetPeriod(TimerPeriodMicros(e.timerLevel));
}

int GetTimerResolution() {
    EngineRuntime& e = Runtime();
    std::lock_guard<std::mutex> hold(e.lock);
    return e.timerLevel;
}

}  // namespace velmora
