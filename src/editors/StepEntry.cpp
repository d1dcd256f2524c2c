/*
 * Enters played chords at a moving step position and takes them out again. Enter writes the chord,
 * records its notes and then advances the position; Back moves the position first and erases the
 * entered notes it passed over. Both prepare undo before they change the track. Positions carry
 * across bar lines by each measure's own length, so meter changes are followed.
 */
#include "editors/StepEntry.h"

#include <algorithm>
#include <vector>

#include "editors/EditorUndo.h"
#include "editors/NotationEdit.h"
#include "song/Compaction.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/TrackHold.h"
#include "song/Undo.h"

namespace velmora {

int RemoteKeyOf(const StepRemoteKeys& keys, const StepChord& chord) {
    // Only the chord's first pitch is compared, and the lowest matching key wins if two share a
    // pitch.
    if (!keys.Use || chord.Count < 1) return 0;
    for (int k = 0; k < kRemoteKeyCount; ++k)
        if (keys.Pitch[static_cast<std::size_t>(k)] == chord.Pitches[0]) return k + 1;
    return 0;
}

void PressRemoteValue(EditorTools& tools, int remoteKey) {
    // The key number becomes a mask bit: key 3 gives 1 << 2 = 4, the quarter. Rest and step back
    // do nothing here; they move the position instead.
    if (remoteKey >= 1 && remoteKey <= 7) PressStepValue(tools, 1 << (remoteKey - 1), false);
    if (remoteKey == kRemoteDot) PressDot(tools);
    if (remoteKey == kRemoteTuplet) PressTuplet(tools);
}

AxisPoint StepForward(AxisPoint at, int length) {
    long clock = static_cast<long>(at.Clock) + std::max(0, length);
    int measure = std::max(0, at.Measure);
    // Each pass subtracts the length of the measure being left, then moves on: 240 clocks from
    // measure 2 clock 900, at 960 a measure, end at measure 3 clock 180. In the last possible
    // measure the clock may stay beyond the measure's end.
    while (clock >= MeasureClocks(measure) && measure < kMaxMeasures - 1)
        clock -= MeasureClocks(measure++);
    return {measure, static_cast<int>(clock)};
}

AxisPoint StepBackward(AxisPoint at, int length) {
    // The clock may go negative here and then borrows from earlier measures: 100 - 240 = -140
    // becomes 820 in a preceding measure of 960.
    long clock = static_cast<long>(at.Clock) - std::max(0, length);
    int measure = at.Measure;
    while (clock < 0 && measure > 0) clock += MeasureClocks(--measure);
    if (clock < 0 || measure < 0) return {0, 0};
    return {measure, static_cast<int>(clock)};
}

void StepEntry::SetPosition(AxisPoint at) {
    position_ = {std::clamp(at.Measure, 0, kMaxMeasures - 1), std::max(0, at.Clock)};
}

bool StepEntry::Enter(int track, int channel, const StepChord& played, int length, int step) {
    const AxisPoint at = position_;
    if (!IsTrackList(track) || played.Count < 1 || length < 1) return false;
    StepChord chord = played;
    chord.Count = std::min<std::uint16_t>(chord.Count, 16);
    chord.Channel = static_cast<std::uint16_t>(std::clamp(channel, 0, 15));
    chord.Track = static_cast<std::uint16_t>(track);
    chord.Measure = static_cast<std::uint16_t>(at.Measure);
    // The position's clock has no upper bound of its own, so it is held inside the measure here.
    chord.Clock =
        static_cast<std::uint16_t>(std::clamp(at.Clock, 0, MeasureClocks(at.Measure) - 1));
    chord.Duration = static_cast<std::uint32_t>(length);
    // The undo range reaches one measure past the one where the note ends.
    const int last = StepForward(at, length).Measure + 1;
    if (!PrepareEditorUndo(track, at.Measure, last, kUndoNotationEdit)) return false;
    const bool written = InsertChord(chord, kFlagMarked);
    {
        TrackHold hold(track);
        Track(track).Flags |= kTrackPlay;
    }
    if (!written) return false;
    constexpr std::size_t kRemembered = 4096;
    // The record is dropped whole rather than trimmed; notes entered earlier are then known to
    // Back only by their mark.
    if (entered_.size() + chord.Count > kRemembered) entered_.clear();
    // Records the clamped clock that was written, since Back compares it with the note's time in
    // the track.
    for (int i = 0; i < chord.Count; ++i)
        entered_.push_back({chord.Measure, chord.Clock, chord.Pitches[i]});
    // Advances by the step, not the note's length, so a shortened note leaves a gap before the
    // next one.
    position_ = StepForward(at, step);
    return true;
}

bool StepEntry::WasEntered(int measure, int time, int pitch) const {
    return std::any_of(entered_.begin(), entered_.end(), [&](const Entered& e) {
        return e.Measure == measure && e.Time == time && e.Pitch == pitch;
    });
}

int StepEntry::Back(int track, int step) {
    const AxisPoint to = position_;
    const AxisPoint from = StepBackward(to, step);
    // The position moves back even if no note is found or the undo cannot be prepared.
    position_ = from;
    if (!IsTrackList(track) ||
        std::pair(to.Measure, to.Clock) <= std::pair(from.Measure, from.Clock))
        return 0;
    // The notes are collected first: taking one out replaces its measure's block.
    std::vector<Entered> found;
    for (int n = from.Measure; n <= to.Measure; ++n) {
        const MeasureBlock* b = MeasureAt(track, n);
        if (b == nullptr) continue;
        const std::uint8_t* d = b->Data();
        for (std::uint32_t o = 0; o < EventBytes(b); o += EventSize(d + o)) {
            const std::uint8_t* e = d + o;
            if (!IsNoteStatus(e[2]) || !IsLive(e)) continue;
            const auto& note = *reinterpret_cast<const NoteEvent*>(e);
            if ((note.Attribute & kContinuedFromPrevious) != 0) continue;
            const std::pair<int, int> at{n, note.Time};
            // The range is half open: a note at the new position is taken, one at the old position
            // stays.
            if (at < std::pair(from.Measure, from.Clock) || at >= std::pair(to.Measure, to.Clock))
                continue;
            if (EventFlag(e) == kFlagMarked || WasEntered(n, note.Time, note.Pitch))
                found.push_back({n, note.Time, note.Pitch});
        }
    }
    if (found.empty()) return 0;
    if (!PrepareEditorUndo(track, from.Measure, to.Measure + 1, kUndoNotationEdit)) return 0;
    int removed = 0;
    // Each note is looked up afresh by measure, time and pitch, because pointers into a block do
    // not outlast an erase.
    for (const Entered& f : found) {
        const TrackNote note = FindTrackNote(track, f.Measure, f.Time, f.Pitch);
        if (note && EraseNotePieces(track, note)) ++removed;
    }
    // Entries in the range go whether or not their note was erased, so that a later note at the
    // same place is not taken for an entered one.
    std::erase_if(entered_, [&](const Entered& e) {
        const std::pair<int, int> at{e.Measure, e.Time};
        return at >= std::pair(from.Measure, from.Clock) && at < std::pair(to.Measure, to.Clock);
    });
    return removed;
}

}  // namespace velmora
