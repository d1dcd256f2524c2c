/*
 * Works out what a Track Editor cell shows from its track's record. Text and bitmap are separate
 * lookups by column, and the channel column of a mixer-line track answers both. The forms choose
 * between name and number for program and controller, and the headers follow the same choice. The
 * song is only read here: a program found in the events goes into a copy of the record.
 */
#include "tracks/TrackCells.h"

#include <cstring>

#include "resources/StringTable.h"
#include "song/Measures.h"
#include "tracks/ControllerNames.h"
#include "tracks/TrackEditorLayout.h"
#include "tracks/TrackSettings.h"

namespace velmora {

namespace {

constexpr int kFirstHeaderText = 2110;  // "Tk", "P", "R", "S", "L", "Name", "Chnl", then pairs

}  // namespace

std::string_view TrackColumnHeader(int column, const TrackEditorForms& forms) {
    switch (column) {
        case kColumnProgram:
            return LoadText(forms.ProgramNames ? 2118 : 2117);
        case kColumnController:
            return LoadText(forms.ControllerNames ? 2120 : 2119);
        case kColumnValue:
            return LoadText(forms.ValueSlider ? 2122 : 2121);
        default:
            // The texts of these columns have consecutive ids, so the column order and the text
            // order must stay the same.
            return column >= 0 && column <= kColumnChannel ? LoadText(kFirstHeaderText + column)
                                                           : std::string_view{};
    }
}

// Walks the track's measures from the start and stops at the first match, so a track without a
// program change is read to its end.
int PlayedProgram(int track) {
    for (const MeasureBlock* b = MeasureAt(track, 0); b; b = NextMeasure(b)) {
        const std::uint8_t* d = b->Data();
        const std::uint32_t bytes = EventBytes(b);
        // Events differ in size, so each step has to use the size of the event it stands on.
        for (std::uint32_t o = 0; o < bytes; o += EventSize(d + o)) {
            const auto* e = reinterpret_cast<const ShortEvent*>(d + o);
            // 0xC0 is the MIDI program change; the mask drops its channel, so one on any channel
            // counts. Events flagged kFlagRemoved or above are passed over. Data 0-127 becomes
            // 1-128, which leaves 0 free for none.
            if ((e->Status & 0xF0) == 0xC0 && e->Flag < kFlagRemoved) return (e->Data1 & 0x7F) + 1;
        }
    }
    return 0;
}

std::string TrackCellText(int track, int column, const TrackCellContext& context) {
    const TrackRecord& r = Track(track);
    switch (column) {
        case kColumnTrack:
            return std::to_string(track + 1);
        case kColumnName:
            // The length is bounded because a name that fills the array has no terminating zero.
            return std::string(r.Name, strnlen(r.Name, sizeof r.Name));
        case kColumnChannel:
            // On a mixer line, Program is the number shown after the M, and the channel and port
            // are not shown.
            if (OnMixerLine(r)) return "M" + std::to_string(r.Program);
            if (r.Channel == 0) return "-" + std::string(r.Port & 1 ? "B" : "A");
            // The lowest bit of the port picks the letter: channel 10 on port 1 reads "10B".
            return std::to_string(r.Channel) + (r.Port & 1 ? "B" : "A");
        case kColumnProgram: {
            if (OnMixerLine(r)) return std::to_string(r.Program);
            // The copy lets ProgramName see the played program without storing it in the track.
            TrackRecord shown = r;
            if (shown.Program == 0) shown.Program = static_cast<std::uint8_t>(PlayedProgram(track));
            if (shown.Program == 0) return context.Forms.ProgramNames ? "" : "-";
            // When no ProgramName routine is set, the number is shown even in the names form.
            if (context.Forms.ProgramNames && context.ProgramName)
                return context.ProgramName(shown);
            return std::to_string(shown.Program);
        }
        case kColumnController:
            return context.Forms.ControllerNames ? ControllerName(r.VolumeController)
                                                 : std::to_string(r.VolumeController);
        case kColumnValue: {
            const int value = TrackValue(r);
            return value < 0 ? "-" : std::to_string(value);
        }
        default:
            return {};
    }
}

std::string_view TrackCellBitmap(int track, int column, const TrackCellContext& context) {
    const TrackRecord& r = Track(track);
    switch (column) {
        case kColumnPlay:
            // A track with play off is drawn hollow only if it has measures; an empty one shows
            // nothing.
            if (!(r.Flags & kTrackPlay)) return r.MeasureCount > 0 ? "bmPlayHallow" : "";
            // While some track is soloed, the tracks that are on but not soloed are shown as
            // inactive.
            return context.SoloActive && r.Solo == 0 ? "bmPlayInActive" : "bmPlayEnable";
        case kColumnRecord:
            // Tested before volume recording, so a track with both flags shows the normal record
            // bitmap.
            if (r.Flags & kTrackRecord) return context.PunchArmed ? "bmPunchIn" : "bmRecEnable";
            if (r.Flags & kTrackRecordVolume) return context.PunchArmed ? "bmPunchInVol" : "bmVol";
            return "";
        case kColumnSolo:
            return r.Solo ? "bmSolo" : "";
        case kColumnLoop:
            return r.Loop ? "bmLoop" : "";
        case kColumnChannel:
            return OnMixerLine(r) ? "bmMixer" : "";
        default:
            return "";
    }
}

}  // namespace velmora
