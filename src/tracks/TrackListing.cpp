/*
 * Writes the tracks as tab-separated text, taking each row's settings from its track record and
 * its note count from a walk over its measure blocks.
 */
#include "tracks/TrackListing.h"

#include <cstring>
#include <string>

#include "setup/ProgramNameText.h"
#include "song/Measures.h"
#include "tracks/TrackSettings.h"

namespace velmora {

int TrackNoteCount(int track) {
    int count = 0;
    for (const MeasureBlock* b = MeasureAt(track, 0); b; b = NextMeasure(b)) {
        const std::uint8_t* d = b->Data();
        const std::uint32_t bytes = EventBytes(b);
        // Events differ in size, so each step adds the size of the event at hand to reach the next
        // one.
        for (std::uint32_t o = 0; o < bytes; o += EventSize(d + o)) {
            const auto* e = reinterpret_cast<const NoteEvent*>(d + o);
            // A note held over a bar line has a further event in the next measure, marked as
            // continued. Leaving those out counts a note over three measures once.
            if (IsNoteStatus(e->Status) && e->Flag < kFlagRemoved &&
                !(e->Attribute & kContinuedFromPrevious))
                ++count;
        }
    }
    return count;
}

void PrintTrackList(std::FILE* out, const DeviceFolder& devices) {
    std::fputs(
        "track\tname\tplay\trecord\tsolo\tloop\tchannel\tport\tprogram\tprogram_name\tmeasures\tno"
        "tes\n",
        out);
    const auto onOff = [](bool on) { return on ? "on" : "off"; };
    for (int t = 0; t < kTrackCount; ++t) {
        const TrackRecord& r = Track(t);
        // The length is bounded by the field, so a name that fills it without a closing zero is
        // still read correctly.
        const std::string name(r.Name, strnlen(r.Name, sizeof r.Name));
        if (r.MeasureCount == 0 && name.empty()) continue;
        // Normal recording is tested first and wins if both bits are set.
        const char* record = (r.Flags & kTrackRecord)         ? "on"
                             : (r.Flags & kTrackRecordVolume) ? "volume"
                                                              : "off";
        const std::string channel = r.Channel == 0 ? "-" : std::to_string(r.Channel);
        // A mixer line is tested before the port bit, which tells A from B for the other tracks.
        const char* port = OnMixerLine(r) ? "M" : (r.Port & 1) ? "B" : "A";
        const std::string program = r.Program == 0 ? "-" : std::to_string(r.Program);
        const std::string programName = OnMixerLine(r) ? "" : ProgramNameText(r, devices, false);
        std::fprintf(out, "%d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%d\t%d\n", t + 1, name.c_str(),
                     onOff(r.Flags & kTrackPlay), record, onOff(r.Solo), onOff(r.Loop),
                     channel.c_str(), port, program.c_str(), programName.c_str(), r.MeasureCount,
                     TrackNoteCount(t));
    }
}

}  // namespace velmora
