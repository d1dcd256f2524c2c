/*
 * Changes the settings kept in the track records and tells the engine what has to take effect at
 * once. A setter refuses or ignores a call by returning no rows; otherwise the returned rows are
 * those to redraw, and the song is marked as modified. Most record changes are made under a
 * TrackHold, and outgoing messages follow once it is released. Volume, controller value and
 * program are stored with 0 meaning none, which is why values shift by one on their way in and
 * out.
 */
#include "tracks/TrackSettings.h"

#include <algorithm>
#include <cstring>

#include "engine/Engine.h"
#include "platform/ProfileFile.h"
#include "song/Measures.h"
#include "song/MidiMessages.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/TrackHold.h"

namespace velmora {

namespace {

constexpr std::uint8_t kArmBits = kTrackRecord | kTrackRecordVolume;

// Tracks that share one volume: those with a channel on the same channel and port.
bool SharesVolume(const TrackRecord& a, const TrackRecord& b) {
    return a.Channel != 0 && a.Channel == b.Channel && a.Port == b.Port;
}

// Recounts all tracks instead of adjusting the old count, since an exclusive solo can clear
// several tracks in one call.
void UpdateSoloCount() {
    int count = 0;
    for (int t = 0; t < kTrackCount; ++t) count += Track(t).Solo != 0;
    GetTransportState().SoloCount.store(static_cast<std::uint16_t>(count));
}

// A switch byte of several tracks: `track` gets `value`, and with `exclusive` every other track
// that has it set loses it. Returns the rows changed.
TrackRows SetSwitch(int track, bool value, bool exclusive, std::uint8_t TrackRecord::*field) {
    TrackRows rows;
    for (int t = 0; t < kTrackCount; ++t) {
        // Without exclusive, another track's wanted value is its present one, so the next line
        // skips it. Moving an exclusive solo from row 3 to row 7 changes and returns both rows.
        const std::uint8_t want = t == track ? value : (exclusive ? 0 : Track(t).*field);
        if ((Track(t).*field != 0) == (want != 0)) continue;
        TrackHold hold(t);
        Track(t).*field = want;
        rows.set(t);
    }
    if (rows.any()) MarkSongModified();
    return rows;
}

}  // namespace

bool ValueIsVolume(const TrackRecord& track) {
    return OnMixerLine(track) || track.VolumeController == kVolumeController;
}

// The stored byte is the value plus one: 101 reads as 100, 1 as 0, and 0 as -1 for no value.
int TrackValue(const TrackRecord& track) {
    const int stored = ValueIsVolume(track) ? track.Volume : track.ControllerValue;
    return stored >= 1 && stored <= 128 ? stored - 1 : -1;
}

int CountRecordEnabled() {
    int count = 0;
    for (int t = 0; t < kTrackCount; ++t) count += (Track(t).Flags & kArmBits) != 0;
    return count;
}

TrackRows SetPlay(TrackEngine& engine, int track, bool on) {
    TrackRecord& r = Track(track);
    if (((r.Flags & kTrackPlay) != 0) == on) return {};
    // An empty track cannot be switched on, but one that is still on can be switched off.
    if (on && r.MeasureCount == 0) return {};
    {
        // The engine is off the track while its switch changes; a track turned off lets go of
        // what it has sounding.
        TrackHold hold(track);
        r.Flags = static_cast<std::uint8_t>(on ? r.Flags | kTrackPlay : r.Flags & ~kTrackPlay);
        if (!on && EngineRuns()) engine.SilenceTrack(track);
    }
    MarkSongModified();
    return TrackRows().set(track);
}

TrackRows SetRecord(TrackEngine& engine, const TrackSwitchRules& rules, int track, bool on,
                    bool volume) {
    // Arming is fixed while the engine runs. Past this point it is stopped, and the flags below
    // are changed without a hold.
    if (EngineRuns()) return {};
    TrackRows rows;
    const std::uint8_t bit = volume ? kTrackRecordVolume : kTrackRecord;
    // Single arming applies unless multi-track recording is on and exclusive recording is off.
    const bool single = !rules.MultiTrackRecord || rules.ExclusiveRecord;
    for (int t = 0; t < kTrackCount; ++t) {
        TrackRecord& r = Track(t);
        std::uint8_t flags = r.Flags;
        if (t == track)
            flags = static_cast<std::uint8_t>((flags & ~kArmBits) | (on ? bit : 0));
        else if (on && single)
            flags = static_cast<std::uint8_t>(flags & ~kArmBits);
        if (flags == r.Flags) continue;
        r.Flags = flags;
        rows.set(t);
    }
    const TrackRecord& r = Track(track);
    // With one armed track the played input is echoed on that track's channel and port. A mixer
    // line has no MIDI output to echo to.
    if (on && single && !OnMixerLine(r)) engine.SetInputEcho(r.Channel, r.Port & 1);
    CurrentSongState().RecordEnabledTracks = CountRecordEnabled();
    if (CurrentSongState().RecordEnabledTracks == 0) engine.RecordingOff();
    if (rows.any()) MarkSongModified();
    return rows;
}

TrackRows SetSolo(TrackEngine& engine, const TrackSwitchRules& rules, int track, bool on) {
    const TrackRows rows = SetSwitch(track, on, on && rules.ExclusiveSolo, &TrackRecord::Solo);
    // The count must be fresh before the test below. When the last solo has just been switched off
    // it is 0, and no track is silenced.
    UpdateSoloCount();
    if (EngineRuns() && GetTransportState().SoloCount.load() > 0) {
        for (int t = 0; t < kTrackCount; ++t) {
            const TrackRecord& r = Track(t);
            // Tracks that play but are not soloed drop out now, so their sounding notes are ended.
            if ((r.Flags & kTrackPlay) && r.Solo == 0) engine.SilenceTrack(t);
        }
    }
    return rows;
}

TrackRows SetLoop(const TrackSwitchRules& rules, int track, bool on) {
    return SetSwitch(track, on, on && rules.ExclusiveLoop, &TrackRecord::Loop);
}

TrackRows SetTrackName(int track, std::string_view name) {
    TrackRecord& r = Track(track);
    // One byte stays free for the closing zero, and the copy below relies on this limit. The
    // comparison uses the cut text, so names that differ beyond the limit count as equal.
    const std::string text = CutUtf8(ProfileText(name), sizeof r.Name - 1);
    if (std::strncmp(r.Name, text.c_str(), sizeof r.Name) == 0) return {};
    // Clearing the whole field first removes the rest of a longer old name and supplies the
    // closing zero.
    std::memset(r.Name, 0, sizeof r.Name);
    std::memcpy(r.Name, text.data(), text.size());
    MarkSongModified();
    return TrackRows().set(track);
}

TrackRows SetChannelPort(TrackEngine& engine, int track, int channel, int port) {
    TrackRecord& r = Track(track);
    const auto newChannel = static_cast<std::uint8_t>(std::clamp(channel, 0, 16));
    // The mixer-line bit wins over the port number, and any other bits are dropped.
    const auto newPort =
        static_cast<std::uint8_t>(port & kPortMixerLine ? kPortMixerLine : port & 1);
    const bool channelChanged = newChannel != r.Channel;
    if (!channelChanged && newPort == r.Port) return {};
    TrackRows rows = TrackRows().set(track);
    {
        TrackHold hold(track);
        r.Channel = newChannel;
        r.Port = newPort;
        // A mixer line has a volume and no other controller. SetController refuses such tracks, so
        // this setting stays.
        if (OnMixerLine(r)) r.VolumeController = kVolumeController;
        // A track that joins a channel takes over the volume already in use there, from the lowest
        // row that has one. If rows 2 and 5 share the channel and row 2 stores 0, row 5 supplies
        // it. With channel 0 nothing matches and the track keeps its own.
        if (channelChanged) {
            for (int t = 0; t < kTrackCount; ++t) {
                if (t != track && SharesVolume(r, Track(t)) && Track(t).Volume != 0) {
                    r.Volume = Track(t).Volume;
                    break;
                }
            }
        }
    }
    if (EngineRuns()) engine.SetTrackOutput(track, r.Channel, r.Port);
    // An armed track's echo follows it to the new channel and port.
    if ((r.Flags & kArmBits) && !OnMixerLine(r)) engine.SetInputEcho(r.Channel, r.Port & 1);
    MarkSongModified();
    return rows;
}

TrackRows SetProgram(TrackEngine& engine, int track, int program) {
    TrackRecord& r = Track(track);
    // For a mixer-line track the program is the number of the line, so the mixer sets the upper
    // limit.
    const int high = OnMixerLine(r) ? HighestMixerProgram() : 128;
    if (program < 0 || program > high) return {};
    {
        TrackHold hold(track);
        r.Program = static_cast<std::uint8_t>(program);
        // Tracks on the same line share its level, so the first other track with a stored volume
        // passes it on.
        if (OnMixerLine(r)) {
            for (int t = 0; t < kTrackCount; ++t) {
                const TrackRecord& other = Track(t);
                if (t != track && OnMixerLine(other) && other.Program == r.Program &&
                    other.Volume != 0) {
                    r.Volume = other.Volume;
                    break;
                }
            }
        }
    }
    // Program 0 means none, so nothing is sent for it. Channel and program count from 1 here and
    // from 0 in the message: channel 10 with program 41 goes out as 9 and 40.
    if (!OnMixerLine(r) && r.Channel != 0 && r.Program != 0) {
        const std::uint8_t m[2] = {ChannelStatus(kProgramChange, r.Channel - 1),
                                   static_cast<std::uint8_t>(r.Program - 1)};
        engine.Send(r.Port & 1, m);
    }
    MarkSongModified();
    return TrackRows().set(track);
}

TrackRows SetController(int track, int controller) {
    TrackRecord& r = Track(track);
    if (OnMixerLine(r) || controller < 0 || controller > 127) return {};
    {
        TrackHold hold(track);
        r.VolumeController = static_cast<std::uint8_t>(controller);
        // The old value belonged to the previous controller, so it is reset to none, even when the
        // same controller is chosen again. The volume has its own field and is still there when
        // the track returns to the volume controller.
        if (controller != kVolumeController) r.ControllerValue = 0;
    }
    MarkSongModified();
    return TrackRows().set(track);
}

TrackRows SetValue(TrackEngine& engine, int track, int value) {
    TrackRecord& r = Track(track);
    if (value < -1 || value > 127) return {};
    // Value 100 is stored as 101 with the live entry 100; -1 is stored as 0 with the live entry
    // 0xFF.
    const auto stored = static_cast<std::uint8_t>(value + 1);
    const auto live = static_cast<std::uint8_t>(value < 0 ? 0xFF : value);
    TrackRows rows;
    LiveValues& liveValues = GetLiveValues();
    if (ValueIsVolume(r)) {
        const TrackRecord self = r;
        for (int t = 0; t < kTrackCount; ++t) {
            // The track itself is let through first, because SharesVolume is false for a track
            // without a channel. The others must share its channel and port and also show their
            // volume, so a track showing another controller keeps its value.
            if (t != track && !(SharesVolume(self, Track(t)) && ValueIsVolume(Track(t)))) continue;
            TrackHold hold(t);
            Track(t).Volume = stored;
            liveValues.Track[t].store(live);
            rows.set(t);
        }
    } else {
        TrackHold hold(track);
        r.ControllerValue = stored;
        liveValues.Track[track].store(live);
        rows.set(track);
    }
    // No value (-1) is stored but not sent. A mixer line gets its level directly, other tracks a
    // controller message.
    if (value >= 0 && OnMixerLine(r)) engine.SetMixerLevel(r.Program, value);
    if (value >= 0 && r.Channel != 0 && !OnMixerLine(r)) {
        const std::uint8_t controller =
            ValueIsVolume(r) ? kVolumeController : static_cast<std::uint8_t>(r.VolumeController);
        const std::uint8_t m[3] = {ChannelStatus(kControlChange, r.Channel - 1), controller,
                                   static_cast<std::uint8_t>(value)};
        engine.Send(r.Port & 1, m);
        // The change is also recorded when an armed track is set during recording. The status is
        // packed in the lowest byte: B0 07 64 becomes 0x6407B0.
        if (EngineRecords() && (r.Flags & kArmBits))
            engine.RecordMessage(static_cast<std::uint32_t>(m[0] | (m[1] << 8) | (m[2] << 16)));
    }
    MarkSongModified();
    return rows;
}

TrackRows SetDevice(int track, int slot) {
    TrackRecord& r = Track(track);
    // The slot is kept in one byte, and 255 is refused although it would fit. Choosing the present
    // slot again leaves the song unmodified.
    if (slot < 0 || slot > 254 || r.Device == slot) return {};
    r.Device = static_cast<std::uint8_t>(slot);
    MarkSongModified();
    return TrackRows().set(track);
}

}  // namespace velmora
