/*
 * Writes the current song as tab-separated text: a note list, a summary and a full dump. Each
 * listing builds a conductor and a timeline from the song as it stands, then goes through the
 * tracks with WalkTrack, which hands over the live events measure by measure. The note list joins
 * the pieces of notes held across bar lines, the summary counts such a note once, and the dump
 * shows each piece as stored. Nothing here changes the song.
 */
#include "files/SongListing.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <string>

#include "files/CurrentSong.h"
#include "files/SongMarkers.h"
#include "files/TempoOffset.h"
#include "song/Conductor.h"
#include "song/ExactTempo.h"
#include "song/MeasureTimeline.h"
#include "song/MidiMessages.h"
#include "song/Pitch.h"
#include "song/SharedBlocks.h"
#include "song/TimeBase.h"

namespace velmora {

namespace {

// A note still being put together: start is the absolute clock of its first piece, and length
// grows with each piece that continues it.
struct OpenNote {
    std::uint8_t status, pitch, velocity;
    std::int64_t start;
    std::int64_t length;
};

// Keys 0 to 7 are C and then the flat keys by their number of flats; 8 to 14 are the sharp keys,
// so 8 is G with one sharp and 14 is C# with seven. Other values give "?".
const char* KeyName(int key) {
    static const char* const kNames[15] = {"C", "F", "Bb", "Eb", "Ab", "Db", "Gb", "Cb",
                                           "G", "D", "A",  "E",  "B",  "F#", "C#"};
    return key >= 0 && key < 15 ? kNames[key] : "?";
}

// Walks the live events of one track's measures with their absolute clocks.
template <typename Visit>
void WalkTrack(int track, const MeasureTimeline& timeline, Visit visit) {
    const TrackRecord& r = GetTrackTable()[track];
    const MeasureBlock* b = RefTo<const MeasureBlock>(r.FirstMeasure);
    // The walk ends at whichever comes first, the end of the chain or the track's measure count.
    for (int m = 0; b != nullptr && m < r.MeasureCount;
         ++m, b = RefTo<const MeasureBlock>(b->Next)) {
        std::int64_t base = timeline.StartClock(m);
        const std::uint8_t* e = b->Data();
        const std::uint8_t* end = e + b->DataLength;
        // At least two bytes must be left before the event is asked for its end mark or size. An
        // event that would reach past the block's data ends the measure.
        while (e + 2 <= end && !IsEventEnd(e) && e + EventSize(e) <= end) {
            // Events that are not live are passed over, but their size still counts for finding
            // the next one.
            if (IsLive(e)) visit(m, base, e);
            e += EventSize(e);
        }
    }
}

// The track's channel counts from 1 and the result from 0: a track set to 10 gives 9 whatever the
// event says. Outside 1 to 16 the event's own channel stands.
int ForcedChannel(const TrackRecord& r, std::uint8_t status) {
    return r.Channel >= 1 && r.Channel <= 16 ? r.Channel - 1 : StatusChannel(status);
}

}  // namespace

// Collects the notes track by track, joining their pieces on the way, then sorts them and adds the
// times in seconds.
std::vector<ListedNote> ListSongNotes() {
    SongConductor conductor(Conductor());
    MeasureTimeline timeline(conductor);
    std::vector<ListedNote> notes;
    for (int t = 0; t < kTrackCount; ++t) {
        const TrackRecord& r = GetTrackTable()[t];
        std::vector<OpenNote> open;  // notes going on into the next measure, oldest first
        auto emit = [&](const OpenNote& n) {
            ListedNote l;
            l.Track = t;
            l.Channel = ForcedChannel(r, n.status);
            l.Pitch = n.pitch;
            l.Velocity = n.velocity;
            l.StartClock = n.start;
            l.EndClock = n.start + n.length;
            notes.push_back(l);
        };
        WalkTrack(t, timeline, [&](int, std::int64_t base, const std::uint8_t* e) {
            if (!IsNoteStatus(e[2])) return;
            const auto* n = reinterpret_cast<const NoteEvent*>(e);
            OpenNote* chain = nullptr;
            // A piece that continues an earlier one is matched by pitch and by the whole status
            // byte, hence by channel too. The search starts at the oldest open note, so of two
            // equal ones the earlier is continued first. A piece without a match is treated below
            // as a note of its own.
            if (n->Attribute & kContinuedFromPrevious) {
                for (OpenNote& o : open) {
                    if (o.pitch == n->Pitch && o.status == n->Status) {
                        chain = &o;
                        break;
                    }
                }
            }
            if (chain) {
                // Only the length grows; start and velocity stay those of the first piece. Pieces
                // of 100 and 240 clocks make one note of 340.
                chain->length += n->Duration;
                if (!(n->Attribute & kContinuesToNext)) {
                    emit(*chain);
                    // The note has to be emitted before this, because chain points into the vector
                    // and no longer refers to it once the element is erased.
                    open.erase(open.begin() + (chain - open.data()));
                }
                return;
            }
            // The event's time counts from the start of its measure, so the measure's start clock
            // is added to make it absolute.
            OpenNote fresh{n->Status, n->Pitch, n->OnVelocity, base + n->Time, n->Duration};
            if (n->Attribute & kContinuesToNext) {
                open.push_back(fresh);
            } else {
                emit(fresh);
            }
        });
        // Notes marked as going on whose next piece never came are listed with the length they
        // reached.
        for (const OpenNote& o : open) emit(o);
    }
    // Notes were added when they ended, and track after track, so a long note can stand behind
    // shorter ones that began later. Notes equal in all three keys keep the order in which they
    // were added.
    std::stable_sort(notes.begin(), notes.end(), [](const ListedNote& a, const ListedNote& b) {
        if (a.StartClock != b.StartClock) return a.StartClock < b.StartClock;
        if (a.Track != b.Track) return a.Track < b.Track;
        return a.Pitch < b.Pitch;
    });
    // Both ends are looked up on the tempo map, rather than the length being converted, so a tempo
    // change during a note counts in its end time.
    for (ListedNote& n : notes) {
        n.Start = timeline.SecondsAtClock(n.StartClock);
        n.End = timeline.SecondsAtClock(n.EndClock);
    }
    return notes;
}

void PrintSongNotes(std::FILE* out) {
    std::fputs("track\tchannel\tpitch\tvelocity\tstart\tend\n", out);
    // The lines are put together with std::to_chars, the same characters as "%d" and "%.6f"
    // give, at a fraction of printf's cost for a million notes.
    constexpr std::size_t kLineLimit = 160;  // more than the longest line needs
    char line[kLineLimit];
    for (const ListedNote& n : ListSongNotes()) {
        char* p = line;
        char* const end = line + sizeof line;
        for (int v : {n.Track + 1, n.Channel + 1, n.Pitch, n.Velocity}) {
            p = std::to_chars(p, end, v).ptr;
            *p++ = '\t';
        }
        p = std::to_chars(p, end, n.Start, std::chars_format::fixed, 6).ptr;
        *p++ = '\t';
        // One byte is held back from the number for the line's newline.
        p = std::to_chars(p, end - 1, n.End, std::chars_format::fixed, 6).ptr;
        *p++ = '\n';
        // The line has no terminating zero, so it is written by its length.
        std::fwrite(line, 1, static_cast<std::size_t>(p - line), out);
    }
}

// Prints the song-wide values first, then one line for each track that has measures or a name. The
// meter and key are those of the first measure only, while the tempo is a range over the whole
// song.
void PrintSongInfo(std::FILE* out, SongFileKind kind) {
    SongConductor conductor(Conductor());
    MeasureTimeline timeline(conductor);
    int measures = conductor.Count();
    std::fprintf(out, "kind\t%s\n", SongFileKindName(kind));
    std::fprintf(out, "name\t%s\n", CurrentSongHeader().Name);
    std::fprintf(out, "measures\t%d\n", measures);
    const MeasureBlock* first = conductor.At(0);
    const ConductorMeasure* c0 = ConductorData(first);
    std::fprintf(out, "meter\t%d/%d\n", c0->MeterTop, c0->MeterBottom);
    std::fprintf(out, "key\t%s\n", KeyName(c0->KeySignature));
    // The slowest and the fastest tempo: the most and the fewest microseconds per quarter.
    std::uint32_t slowest = 0, fastest = ~std::uint32_t{0};
    // Starting after the template visits the song's real measures only. Tempo is compared in
    // microseconds per quarter, where more means slower: with points at 120 and 60 beats per
    // minute, 500000 and 1000000, slowest ends as 1000000.
    for (const MeasureBlock* b = conductor.Next(conductor.Template()); b; b = conductor.Next(b)) {
        for (int point = 0; point < TempoPointCount(b); ++point) {
            slowest = std::max(slowest, TempoPointMicros(b, point));
            fastest = std::min(fastest, TempoPointMicros(b, point));
        }
    }
    // Without measures the loop meets no tempo point and both values would keep their starting
    // extremes, so they are taken from c0 instead.
    if (measures == 0) slowest = fastest = QuarterMicrosOfTempo(c0->Tempo);
    std::fprintf(out, "tempo\t%s-%s\n", FormatTempo(slowest).c_str(), FormatTempo(fastest).c_str());
    // Measures count from 0, so this position is the bar line just after the last measure, and its
    // time is the song's length.
    MbcTime end = MbcOf(conductor, {measures, 0});
    std::fprintf(out, "length\t%s\t%.6f s\n", FormatMbc(end).c_str(),
                 timeline.SecondsAt({measures, 0}));
    std::fprintf(out, "markers\t%zu\n", SongMarkers().size());
    std::fprintf(out, "tempo offset\t%d\n", SongTempoOffset());
    std::fputs("track\tname\tchannel\tmeasures\tevents\tnotes\n", out);
    for (int t = 0; t < kTrackCount; ++t) {
        const TrackRecord& r = GetTrackTable()[t];
        if (r.MeasureCount == 0 && r.Name[0] == '\0') continue;
        int events = 0, notes = 0;
        WalkTrack(t, timeline, [&](int, std::int64_t, const std::uint8_t* e) {
            ++events;
            // A piece continued from the previous measure is not counted as a note again: one held
            // through three measures adds 3 to events and 1 to notes.
            if (IsNoteStatus(e[2]) && !(e[6] & kContinuedFromPrevious)) ++notes;
        });
        std::string channel = r.Channel ? std::to_string(r.Channel) : "-";
        std::fprintf(out, "%d\t%s\t%s\t%d\t%d\t%d\n", t + 1, r.Name, channel.c_str(),
                     r.MeasureCount, events, notes);
    }
}

namespace {

// A text of the song (its name, a marker's or track's text) within one line of the dump: a
// backslash and the control characters that would break the line or its fields are written as
// escapes ("\\", "\n", "\r", "\t", "\x1B"). A text that fills its field without a zero ends
// there.
template <std::size_t N>
std::string OneLine(const char (&field)[N]) {
    std::string line;
    // The bound on i matters for a text that fills its field and has no zero to stop at.
    for (std::size_t i = 0; i < N && field[i] != '\0'; ++i) {
        // Taken as unsigned, bytes from 0x80 up are not below 0x20, so letters outside ASCII pass
        // through unchanged.
        const unsigned char c = static_cast<unsigned char>(field[i]);
        switch (c) {
            case '\\':
                // The backslash is doubled so that a backslash and an "n" typed in a name cannot
                // be mistaken for an escaped newline.
                line += "\\\\";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            case '\t':
                line += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", c);
                    line += hex;
                } else {
                    line += static_cast<char>(c);
                }
        }
    }
    return line;
}

}  // namespace

// Prints the song line, the conductor's measures with their tempo changes, the markers, and then
// the tracks with their live events. Measures are printed counting from 1, though they are held
// counting from 0.
void PrintSongDump(std::FILE* out) {
    SongConductor conductor(Conductor());
    MeasureTimeline timeline(conductor);
    std::fprintf(out, "song\t%s\tmeasures %d\n", OneLine(CurrentSongHeader().Name).c_str(),
                 conductor.Count());
    int m = 0;
    for (const MeasureBlock* b = conductor.Next(conductor.Template()); b;
         b = conductor.Next(b), ++m) {
        const ConductorMeasure* c = ConductorData(b);
        std::fprintf(
            out, "conductor\t%04d\ttempo %s\tmeter %d/%d\tbeat %d\tlength %d\tkey %s\t%.6f s\n",
            m + 1, FormatTempo(TempoPointMicros(b, 0)).c_str(), c->MeterTop, c->MeterBottom,
            c->ClocksPerBeat, c->ClocksPerMeasure, KeyName(c->KeySignature), c->Seconds);
        const TempoChange* changes = TempoChangesOf(b);
        for (int i = 0; i < TempoChangeCount(b); ++i) {
            // Tempo point 0 is the measure's own tempo, printed on the line above, so changes[i]
            // goes with point i + 1.
            std::fprintf(out, "  tempo\t%s\t%s\n",
                         FormatMbc(MbcOf(conductor, {m, changes[i].Clock})).c_str(),
                         FormatTempo(TempoPointMicros(b, i + 1)).c_str());
        }
    }
    for (const MarkerRecord& mk : SongMarkers()) {
        std::fprintf(out, "marker\t%s\t%s\t%s\n",
                     FormatMbc(MbcOf(conductor, {mk.Measure, mk.Clock})).c_str(),
                     mk.Kind == kMciMarker ? "mci" : "text", OneLine(mk.Text).c_str());
    }
    for (int t = 0; t < kTrackCount; ++t) {
        const TrackRecord& r = GetTrackTable()[t];
        if (r.MeasureCount == 0 && r.Name[0] == '\0') continue;
        std::fprintf(out,
                     "track\t%d\t\"%s\"\tflags %d\tchannel %d\tprogram %d\tvolume %d\tport "
                     "%d\tmeasures %d\n",
                     t + 1, OneLine(r.Name).c_str(), r.Flags, r.Channel, r.Program, r.Volume,
                     r.Port, r.MeasureCount);
        // Starts at a value no measure has, so the first event prints its measure line. Measures
        // without live events get no line.
        int lastMeasure = -1;
        WalkTrack(t, timeline, [&](int measure, std::int64_t, const std::uint8_t* e) {
            if (measure != lastMeasure) {
                std::fprintf(out, "  measure\t%04d\n", measure + 1);
                lastMeasure = measure;
            }
            std::string at = FormatMbc(MbcOf(conductor, {measure, EventTime(e)}));
            // This is the channel stored in the event, not the one the track may force, so it can
            // differ from the channel in the note list.
            const int channel = StatusChannel(e[2]) + 1;
            if (IsNoteStatus(e[2])) {
                const auto* n = reinterpret_cast<const NoteEvent*>(e);
                // Pieces of a held note are not joined here: each has its own line and length,
                // with "continued" and "goes on" showing how they hang together.
                std::fprintf(out, "    %s\tnote\tch %d\t%s\ton %d\toff %d\tlength %d%s%s\n",
                             at.c_str(), channel, FormatPitch(n->Pitch).c_str(), n->OnVelocity,
                             n->OffVelocity, n->Duration,
                             (n->Attribute & kContinuedFromPrevious) ? "\tcontinued" : "",
                             (n->Attribute & kContinuesToNext) ? "\tgoes on" : "");
                return;
            }
            const auto* s = reinterpret_cast<const ShortEvent*>(e);
            switch (StatusKind(s->Status)) {
                case kKeyPressure:
                    std::fprintf(out, "    %s\tkey pressure\tch %d\t%s\t%d\n", at.c_str(), channel,
                                 FormatPitch(s->Data1).c_str(), s->Data2);
                    break;
                case kControlChange:
                    std::fprintf(out, "    %s\tcontroller\tch %d\t%d\t%d\n", at.c_str(), channel,
                                 s->Data1, s->Data2);
                    break;
                case kProgramChange:
                    std::fprintf(out, "    %s\tprogram\tch %d\t%d\n", at.c_str(), channel,
                                 s->Data1);
                    break;
                case kChannelPressure:
                    std::fprintf(out, "    %s\tpressure\tch %d\t%d\n", at.c_str(), channel,
                                 s->Data1);
                    break;
                default:
                    // Pitch bend is a 14-bit value with its low seven bits in Data1: data bytes 0
                    // and 64 give 8192, the centre.
                    std::fprintf(out, "    %s\tpitch bend\tch %d\t%d\n", at.c_str(), channel,
                                 s->Data1 | (s->Data2 << 7));
                    break;
            }
        });
    }
}

}  // namespace velmora
