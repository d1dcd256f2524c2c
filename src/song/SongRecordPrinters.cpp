/*
 * Turns song records into one line of text each. PrintTrackMeasure walks the events packed in a
 * block and passes each one to the NoteEvent or ShortEvent operator. Byte-sized fields are
 * converted to int first, because a stream would otherwise print them as characters.
 */
#include "song/SongRecordPrinters.h"

#include <cstring>
#include <string>

#include "song/Measures.h"

namespace velmora {
namespace {

// Stops at the first zero byte or at size, so text that fills its whole array without a terminator
// is not read past the end.
std::string Bounded(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const NoteEvent& e) {
    // std::hex stays set on the stream, so std::dec must follow the status or the later numbers
    // would come out in hex; status 144 prints as 0x90.
    return out << "Note{Time " << e.Time << ", Status 0x" << std::hex << int(e.Status) << std::dec
               << ", Pitch " << int(e.Pitch) << ", Vel " << int(e.OnVelocity) << "/"
               << int(e.OffVelocity) << ", Attr " << int(e.Attribute) << ", Flag " << int(e.Flag)
               << ", Dur " << e.Duration << "}";
}

std::ostream& operator<<(std::ostream& out, const ShortEvent& e) {
    return out << "Event{Time " << e.Time << ", Status 0x" << std::hex << int(e.Status) << std::dec
               << ", " << int(e.Data1) << ", " << int(e.Data2) << ", Flag " << int(e.Flag) << "}";
}

std::ostream& operator<<(std::ostream& out, const ConductorMeasure& c) {
    return out << "Conductor{Tempo " << c.Tempo << ", " << int(c.MeterTop) << "/"
               << int(c.MeterBottom) << ", Beat " << c.ClocksPerBeat << ", Measure "
               << c.ClocksPerMeasure << ", Seconds " << c.Seconds << ", Changes "
               << int(c.HasTempoChanges) << ", Key " << int(c.KeySignature) << "}";
}

std::ostream& operator<<(std::ostream& out, const TempoChange& t) {
    return out << "TempoChange{" << t.Clock << ", " << t.Tempo << "}";
}

std::ostream& operator<<(std::ostream& out, const TrackRecord& r) {
    return out << "Track{\"" << Bounded(r.Name, sizeof r.Name) << "\", Measures " << r.MeasureCount
               << ", First " << r.FirstMeasure << ", Flags " << int(r.Flags) << ", Channel "
               << int(r.Channel) << ", Program " << int(r.Program) << ", Port " << int(r.Port)
               << ", Volume " << int(r.Volume) << ", Device " << int(r.Device) << ", Controller "
               << int(r.VolumeController) << "=" << int(r.ControllerValue) << "}";
}

std::ostream& operator<<(std::ostream& out, const MarkerRecord& m) {
    // Measure and beat appear exactly as stored, with no shift to counting from one.
    return out << "Marker{" << m.Measure << ":" << m.Clock << " (beat " << m.Beat << "+"
               << m.BeatClock << "), Smpte 0x" << std::hex << m.Smpte << std::dec << ", Locked "
               << int(m.Locked) << ", Kind " << int(m.Kind) << ", \""
               << Bounded(m.Text, sizeof m.Text) << "\"}";
}

std::ostream& operator<<(std::ostream& out, const StepChord& c) {
    out << "StepChord{Track " << c.Track << ", " << c.Measure << ":" << c.Clock << ", Duration "
        << c.Duration << ", Channel " << c.Channel << ", Pitches";
    // The second limit is the size of Pitches, so a Count above 16 does not read beyond the array.
    for (int i = 0; i < c.Count && i < 16; ++i) out << " " << int(c.Pitches[i]);
    return out << "}";
}

void PrintTrackMeasure(std::ostream& out, const MeasureBlock* block) {
    if (block == nullptr) {
        out << "(no measure)";
        return;
    }
    out << "Measure{DataLength " << block->DataLength << ":";
    const std::uint8_t* data = block->Data();
    const std::uint32_t bytes = EventBytes(block);
    // Events differ in length, so each step is taken from the event at the current offset.
    for (std::uint32_t offset = 0; offset < bytes; offset += EventSize(data + offset)) {
        out << " ";
        // The status byte at offset 2 decides which of the two layouts is copied.
        if (IsNoteStatus(data[offset + 2])) {
            NoteEvent e;
            // Copying into a local avoids reading the struct in place, where the packed bytes may
            // not be aligned for it.
            std::memcpy(&e, data + offset, sizeof e);
            out << e;
        } else {
            ShortEvent e;
            std::memcpy(&e, data + offset, sizeof e);
            out << e;
        }
    }
    out << "}";
}

}  // namespace velmora
