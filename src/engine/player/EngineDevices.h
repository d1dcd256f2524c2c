#pragma once
// The engine's ports and notifications, beside the operations in engine/Engine.h.
//
// Output ports: 0 = port A, 1 = port B. Input ports: 0 = the record input, 1 = the sync input.
// Device numbers are indices into the device list given with SetEngineDeviceList (by default a
// list of this machine's devices made on first use).
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "engine/player/PlayerCore.h"
#include "platform/midi/MidiDeviceList.h"
#include "song/MarkerRecord.h"
#include "song/TimeBase.h"

namespace velmora {

inline constexpr int kPortA = 0;
inline constexpr int kPortB = 1;
inline constexpr int kRecordInput = 0;
inline constexpr int kSyncInput = 1;

// The device list the device numbers refer to; the caller keeps it alive while the engine uses
// it (null: back to the engine's own list).
void SetEngineDeviceList(midi::MidiDeviceList* devices);
midi::MidiDeviceList& EngineDeviceList();

// Opens output device `device` for port A or B: a handle (non-zero), 0 on failure with the
// device's message in EngineError(). An open port is closed first.
int OpenOutputPort(int port, int device);
void CloseOutputPort(int port);
int OpenInputPort(int port, int device);
void CloseInputPort(int port);
// Port B plays on port A's device (its second set of channels where the device has one).
void SharePortB(int port, int share);
void UnsharePortB(int port);
std::string EngineError();

// The engine's clock: microseconds on the monotonic clock since the engine was first used. Due
// and sent times of the capture device are on this clock.
std::int64_t EngineNowMicros();

// Notifications. The wake hook runs on the engine's thread whenever it raises a signal or has a
// marker notice waiting; it should only wake the program's idle work.
void SetNotifyWindow(std::function<void()> wake);
void EnableNotify(bool on);
// The next MCI marker the player reached (copies, oldest first).
std::optional<MarkerRecord> TakeMarkerNotice();
// A channel message played on the record input (for MIDI-learn, step entry, the transport's MIDI
// keys and key start), oldest first; every one is handed over, recorded or not.
struct InputMessage {
    std::int64_t arrivalMicros = 0;  // on the engine's clock
    std::uint8_t bytes[3] = {0, 0, 0};
    std::uint8_t length = 0;
};
std::optional<InputMessage> TakeInputMessage();
// The mixer: how the engine sets a mixer line's level from a track volume (0-127) while it plays
// a track on a mixer line (entry = the track's Program). Called on the engine's thread; empty
// (the default) leaves mixer-line tracks silent.
void SetMixerCallback(std::function<void(int entry, int volume)> setLevel);
// Sends a message out of port A or B at once (chased controllers, values set in the track
// editor); false when the port has no device or the device refused it.
bool SendEngineMessage(int port, std::span<const std::uint8_t> bytes);
// The sequencer media device's messages, at once: port B's device, or while port B has none the
// second set of channels of port A's device (as when port B shares it), so that a MIDI file
// played beside the song keeps off the song's port A channels.
bool SendMediaMessage(std::span<const std::uint8_t> bytes);
// The metronome's sound from now on (the player reads it under the engine's lock).
void SetEngineClick(const ClickSound& click);
// The message of a failure that stopped playing (a device gone), once; "" when none.
std::string TakeEngineFailure();
// Playing stops on reaching this position as at the song's end (raising the song-end signal);
// nothing = the song's end.
void SetPlayerStopPosition(std::optional<SongPosition> position);
// Whether the real-time thread got real-time priority (after a start).
bool EngineRealTime();

}  // namespace velmora
