/*
 * Flattens a MIDI file into one time-ordered list of channel messages. Each track is walked with
 * its own running tick count, and its tempo changes, messages and end go into one list that is
 * then sorted by tick. A second pass turns ticks into microseconds, so a tempo change found in one
 * track governs the messages of all tracks. A file that cannot be read or parsed gives only a
 * code.
 */
#include "media/MciSequence.h"

#include <algorithm>

#include "files/MidiEventStream.h"
#include "files/MidiFileImage.h"
#include "platform/RegularFile.h"
#include "song/MidiMessages.h"

namespace velmora {
namespace {

constexpr std::uint32_t kDefaultMicrosPerQuarter = 500'000;
constexpr std::size_t kTempoBytes = 3;
// A track whose times run further than this is read only that far (a file of huge delta times
// can't make the times overflow).
constexpr std::int64_t kLastTick = std::int64_t{1} << 36;

struct TickedEvent {
    std::int64_t Tick = 0;
    std::uint32_t Tempo = 0;  // non-zero: a tempo change, no message
    SequencedMessage Message;
};

}  // namespace

MciSequence ReadMciSequence(const std::string& path) {
    MciSequence sequence;
    std::vector<std::uint8_t> head;
    // One byte more than the limit is asked for, so a file that is too large shows in head.size().
    if (ReadFileStart(path, kMaxSequenceFileBytes + 1, head) != FileError::None) {
        sequence.Code = MciCode::FileNotFound;
        return sequence;
    }
    MidiFileImage image;
    if (head.size() > kMaxSequenceFileBytes ||
        ReadMidiFileImage(head, image) != MidiImageStatus::Ok) {
        sequence.Code = MciCode::NotMidiFile;
        return sequence;
    }
    std::vector<TickedEvent> events;
    for (const std::span<const std::uint8_t> track : image.Tracks) {
        MidiEventStream stream(track);
        MidiEvent e;
        std::int64_t tick = 0;
        while (stream.Next(e)) {
            tick += e.Delta;
            if (tick > kLastTick) break;
            if (e.IsMeta() && e.MetaType == kMetaTempo && e.Payload.size() >= kTempoBytes) {
                // The tempo is stored high byte first: 07 A1 20 gives 500,000.
                const std::uint32_t micros = std::uint32_t{e.Payload[0]} << 16 |
                                             std::uint32_t{e.Payload[1]} << 8 | e.Payload[2];
                // A zero here would read as "no tempo change" in the second pass, so it is
                // dropped.
                if (micros > 0) events.push_back(TickedEvent{tick, micros, {}});
            } else if (e.IsChannel()) {
                TickedEvent t{tick, 0, {}};
                t.Message.Bytes[0] = e.Status;
                t.Message.Bytes[1] = e.Data1;
                t.Message.Bytes[2] = e.Data2;
                t.Message.Length = static_cast<std::uint8_t>(1 + ChannelDataBytes(e.Status));
                events.push_back(t);
            }
        }
        // With neither tempo nor length, this entry only raises lastMicros below, so silence at a
        // track's end counts in LengthMs.
        events.push_back(TickedEvent{tick, 0, {}});  // the track's end
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const TickedEvent& a, const TickedEvent& b) { return a.Tick < b.Tick; });
    // Ticks to microseconds: each stretch at the tempo in force since the last change.
    std::uint32_t tempo = kDefaultMicrosPerQuarter;
    std::int64_t anchorTick = 0;
    std::int64_t anchorMicros = 0;
    std::int64_t lastMicros = 0;
    const std::int64_t division = image.Division;
    for (const TickedEvent& t : events) {
        // Measured from the last tempo change, not from the previous event, so the rounding of
        // single events does not add up. At 500,000 and division 480, 240 ticks after the anchor
        // are 250,000 microseconds.
        const std::int64_t micros = anchorMicros + (t.Tick - anchorTick) * tempo / division;
        lastMicros = std::max(lastMicros, micros);
        if (t.Tempo != 0) {
            anchorTick = t.Tick;
            anchorMicros = micros;
            tempo = t.Tempo;
        } else if (t.Message.Length > 0) {
            SequencedMessage m = t.Message;
            m.Micros = micros;
            sequence.Messages.push_back(m);
        }
    }
    sequence.LengthMs = lastMicros / 1000;
    return sequence;
}

}  // namespace velmora
