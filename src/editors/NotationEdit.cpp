/*
 * Finds a note in a track's measures and enters or erases it as one edit. A note that crosses bar
 * lines is stored as one piece per measure, tied by attribute bits, so the code first goes back to
 * the first piece and then collects the rest forwards. A TrackNote holds raw addresses inside
 * measure blocks and is good only until the song changes. The edits therefore work out their
 * range, take the undo copy, and only then touch the events.
 */
#include "editors/NotationEdit.h"

#include <algorithm>
#include <cstdlib>

#include "editors/EditorUndo.h"
#include "song/Compaction.h"
#include "song/Conductor.h"
#include "song/Measures.h"
#include "song/Selection.h"
#include "song/TrackHold.h"
#include "song/Undo.h"

namespace velmora {
namespace {

NoteEvent& NoteOf(std::uint8_t* e) {
    return *reinterpret_cast<NoteEvent*>(e);
}

// The live note of measure n whose pitch is pitch and whose time passes the test.
template <class Test>
std::uint8_t* FindIn(MeasureBlock* block, int pitch, Test test) {
    // A measure that does not exist counts as one without a match, which ends the searches of the
    // callers.
    if (block == nullptr) return nullptr;
    const std::uint32_t bytes = EventBytes(block);
    std::uint8_t* data = block->Data();
    // Events differ in size, so the walk can only go forwards, each event giving the distance to
    // the next.
    for (std::uint32_t offset = 0; offset < bytes; offset += EventSize(data + offset)) {
        std::uint8_t* e = data + offset;
        if (!IsNoteStatus(e[2]) || !IsLive(e)) continue;
        if (NoteOf(e).Pitch == pitch && test(NoteOf(e))) return e;
    }
    return nullptr;
}

}  // namespace

TrackNote FindTrackNote(int track, int n, int time, int pitch) {
    if (track < 0 || track >= kTrackCount || n < 0 || pitch < 0 || pitch > 127) return {};
    MeasureBlock* block = MeasureAt(track, n);
    // The first match in stored order wins when two notes of the pitch lie within the tolerance.
    std::uint8_t* e = FindIn(
        block, pitch, [time](const NoteEvent& note) { return std::abs(note.Time - time) <= 1; });
    if (e == nullptr) return {};
    // A continued piece starts its measure: the note began in an earlier one.
    while ((NoteOf(e).Attribute & kContinuedFromPrevious) != 0 && n > 0) {
        // The earlier piece is known by its pitch and its tie to the next measure, not by its
        // time. If none is found, the piece reached so far is taken as the first.
        MeasureBlock* before = MeasureAt(track, n - 1);
        std::uint8_t* first = FindIn(before, pitch, [](const NoteEvent& note) {
            return (note.Attribute & kContinuesToNext) != 0;
        });
        if (first == nullptr) break;
        --n;
        block = before;
        e = first;
    }
    return TrackNote{n, block, e};
}

std::vector<std::uint8_t*> TrackNotePieces(int track, const TrackNote& note) {
    std::vector<std::uint8_t*> pieces;
    if (!note) return pieces;
    pieces.push_back(note.Event);
    std::uint8_t attribute = note.Note().Attribute;
    for (int n = note.Measure + 1; (attribute & kContinuesToNext) != 0; ++n) {
        // A continuation must start exactly at clock 0 and carry the tie back, so a fresh note of
        // the same pitch on the bar line is not taken for one. A missing piece ends the list
        // early.
        std::uint8_t* piece =
            FindIn(MeasureAt(track, n), note.Note().Pitch, [](const NoteEvent& e) {
                return e.Time == 0 && (e.Attribute & kContinuedFromPrevious) != 0;
            });
        if (piece == nullptr) break;
        pieces.push_back(piece);
        attribute = NoteOf(piece).Attribute;
    }
    return pieces;
}

int TrackNoteLength(int track, const TrackNote& note) {
    int length = 0;
    for (std::uint8_t* piece : TrackNotePieces(track, note)) length += NoteOf(piece).Duration;
    return length;
}

bool EnterTrackNote(int track, int n, const NoteSpec& note, int length, int undoKind) {
    if (track < 0 || track >= kTrackCount || n < 0 || length < 1 || note.Pitch > 127) return false;
    // One measure more than the note reaches is covered. With measures of 960 clocks, time 720 and
    // length 480 give 1200 / 960 = 1, so last is n + 2.
    const int last = n + std::max(0, note.Time + length) / MeasureClocks(n) + 1;
    if (!PrepareEditorUndo(track, n, last, undoKind)) return false;
    const bool written = InsertNote(track, n, note, length, kFlagPlain, 0);
    {
        TrackHold hold(track);
        Track(track).Flags |= kTrackPlay;
    }
    return written;
}

bool EraseNotePieces(int track, const TrackNote& note) {
    if (!note) return false;
    // Counted before the drop: afterwards the later pieces are no longer live, and FindIn would
    // skip them.
    const int pieces = static_cast<int>(TrackNotePieces(track, note).size());
    const int n = note.Measure;
    DropContinuations(track, n, note.Block, note.Event, false);
    // The later pieces were only marked removed: their measures give up the bytes too.
    if (pieces > 1) CompactRange(track, n + 1, track, n + pieces - 1);
    return true;
}

bool EraseTrackNote(int track, const TrackNote& note, int undoKind) {
    if (!note) return false;
    const int length = TrackNoteLength(track, note);
    const int last = note.Measure + (note.Note().Time + length) / MeasureClocks(note.Measure) + 1;
    // The undo copy is taken before the change; the note is found again afterwards, since the
    // addresses of a measure are not to be trusted across other song code.
    const int time = note.Note().Time;
    const int pitch = note.Note().Pitch;
    if (!PrepareEditorUndo(track, note.Measure, last, undoKind)) return false;
    // If the note is not found again, the empty TrackNote makes EraseNotePieces return false with
    // nothing erased.
    return EraseNotePieces(track, FindTrackNote(track, note.Measure, time, pitch));
}

}  // namespace velmora
