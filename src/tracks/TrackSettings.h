#pragma once
// The settings of a track as the Track Editor and `velmora-cli edit` change them: the switches,
// name, channel and port, program, controller, value and device. Each change is made under the
// engine hold of every track it touches while the engine runs, sets the song's modified flag and
// acts on the engine at once. The result names the rows whose cells changed.
#include <bitset>
#include <string_view>

#include "media/MixerChannels.h"
#include "song/TrackRecord.h"
#include "tracks/TrackEditorSettings.h"
#include "tracks/TrackEngine.h"

namespace velmora {

using TrackRows = std::bitset<kTrackCount>;

inline constexpr int kVolumeController = 7;

// The Val column shows the track's Volume (a mixer-line track, or controller 7), else its
// ControllerValue.
bool ValueIsVolume(const TrackRecord& track);
// The value the Val column shows: -1 for none, else 0..127.
int TrackValue(const TrackRecord& track);

// A track without measures cannot be play-enabled: nothing changes then. While the engine plays,
// a track turned off is silenced at once.
TrackRows SetPlay(TrackEngine& engine, int track, bool on);
// Refused (nothing changes) while the engine runs. `volume` arms volume recording instead.
TrackRows SetRecord(TrackEngine& engine, const TrackSwitchRules& rules, int track, bool on,
                    bool volume);
TrackRows SetSolo(TrackEngine& engine, const TrackSwitchRules& rules, int track, bool on);
TrackRows SetLoop(const TrackSwitchRules& rules, int track, bool on);
// The name, cut to 31 bytes at a character boundary.
TrackRows SetTrackName(int track, std::string_view name);
// channel 0 (none) or 1-16; port 0 (A), 1 (B) or kPortMixerLine.
TrackRows SetChannelPort(TrackEngine& engine, int track, int channel, int port);
// program 0 (none) or 1-128 (a line of the mixer's table on a mixer line): sent at once when
// the track has a channel.
TrackRows SetProgram(TrackEngine& engine, int track, int program);
// Refused on a mixer line (the caller shows kTextMixerLineNeedsVolume).
TrackRows SetController(int track, int controller);
// value -1 (none) or 0-127: stored, sent at once, shared by the tracks of the same channel and
// port when it is a volume.
TrackRows SetValue(TrackEngine& engine, int track, int value);
TrackRows SetDevice(int track, int slot);

// The number of tracks with Record or RecordVolume, as the song state keeps it.
int CountRecordEnabled();

}  // namespace velmora
