/*
 * Applies the button rules of an editor's toolbar and keeps the one place that the graphic editors
 * share. The Choose functions and MoveEditorStart clamp what they are given and write it to that
 * static place; the selection functions read their track from it. The tools are passed in, so a
 * press changes only the set it was given. SelectAllInEditor goes through SelectInEditor, so both
 * follow the same pitch and note test.
 */
#include "editors/EditContext.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "song/Conductor.h"
#include "song/MeasureBlock.h"
#include "song/Measures.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/TrackRecord.h"

namespace velmora {
namespace {

// Clocks count from 0, so a measure of 960 ends at 959. The floor of one clock keeps the result
// from going negative.
int LastClockOf(int measure) {
    const MeasureBlock* b = ConductorMeasureAt(measure);
    const int clocks = b != nullptr ? std::max<int>(1, ConductorData(b)->ClocksPerMeasure) : 960;
    return clocks - 1;
}

// All Data: every live event whose first data byte lies in P1-P2; Just Note: such notes only.
SelectionTest EditorTest(bool justNote) {
    // The flag is captured by value, so the test stays valid after this function returns. With All
    // Data the pitch range also filters other events by their first data byte: pitches 60-72 leave
    // out controller 7.
    return [justNote](const Selection& s, int, const std::uint8_t* event) {
        if (!IsLive(event)) return false;
        if (justNote && !IsNoteStatus(event[2])) return false;
        return event[3] >= s.P1 && event[3] <= s.P2;
    };
}

}  // namespace

SharedEditPlace& SharedEditorPlace() {
    static SharedEditPlace place;
    return place;
}

void PressStepValue(EditorTools& tools, int bit, bool shift) {
    if (StepValueClocks(bit) == 0) return;
    StepValues& s = tools.Steps;
    if (shift) {
        s.Mask ^= bit;
        return;
    }
    // Compares with the whole mask. With 4 and 8 both selected (mask 12), pressing 4 is not a
    // repeat: it leaves 4 alone and clears the dot and accidental.
    if (s.Mask == bit) return;
    s.Mask = bit;
    s.Dot = false;
    tools.Toggle = Accidental::None;
}

void PressDot(EditorTools& tools) {
    tools.Steps.Dot = !tools.Steps.Dot;
    if (tools.Steps.Dot) tools.Steps.Tuplet = false;
}

void PressTuplet(EditorTools& tools) {
    tools.Steps.Tuplet = !tools.Steps.Tuplet;
    if (tools.Steps.Tuplet) tools.Steps.Dot = false;
}

void PressAccidental(EditorTools& tools, Accidental accidental) {
    tools.Toggle = tools.Toggle == accidental ? Accidental::None : accidental;
}

void SetTupletRatio(EditorTools& tools, int top, int bottom) {
    tools.Steps.TupletTop = std::clamp(top, 1, 64);
    tools.Steps.TupletBottom = std::clamp(bottom, 1, 64);
}

int ClampVelocity(int velocity) {
    return std::clamp(velocity, 1, 127);
}

int TrackChannel(int track) {
    if (track < 0 || track >= kTrackCount) return 0;
    const int channel = Track(track).Channel;
    // Channel 10 gives 9; 0 or a number above 16 gives 0.
    return channel >= 1 && channel <= 16 ? channel - 1 : 0;
}

void ChooseEditorTrack(int track) {
    SharedEditPlace& place = SharedEditorPlace();
    place.Track = std::clamp(track, 0, kTrackCount - 1);
    place.Channel = TrackChannel(place.Track);
    // A split point of 0 counts as none. The default is written into the song's track record
    // itself, not just shown.
    if (Track(place.Track).SplitPoint == 0) Track(place.Track).SplitPoint = kDefaultSplitPoint;
}

void ChooseEditorChannel(int channel) {
    SharedEditorPlace().Channel = std::clamp(channel, 0, 15);
}

void MoveEditorStart(AxisStart start, int kind) {
    SharedEditPlace& place = SharedEditorPlace();
    start.Measure = std::max(0, start.Measure);
    start.Beat = std::max(0, start.Beat);
    // Compared after clamping, so scrolling up from the very start is no move and does not raise
    // the count that makes editors redraw.
    if (place.Start == start) return;
    place.Start = start;
    place.StartMovedBy = kind;
    ++place.StartMoves;
}

std::string ToolCursorName(const EditorTools& tools) {
    switch (tools.Tool) {
        case EditorTool::Eraser:
            return "curEraser";
        case EditorTool::Keyboard:
            return "curKeyboard";
        case EditorTool::Pointer:
            return "curPointer";
        case EditorTool::Pencil:
            break;
    }
    // Reached only with the pencil; an accidental wins over the step values.
    switch (tools.Toggle) {
        case Accidental::Sharp:
            return "curSharp";
        case Accidental::Flat:
            return "curFlat";
        case Accidental::Natural:
            return "curNatural";
        case Accidental::None:
            break;
    }
    const int mask = tools.Steps.Mask & 127;
    if (mask == 0) return "curPencil";
    // Several values show the shortest of them.
    const int bit = 1 << (31 - std::countl_zero(static_cast<unsigned>(mask)));
    // A mask of 12 (4 and 8) has 8 as its highest bit, which gives "curNote8".
    return "curNote" + std::to_string(1 << std::countr_zero(static_cast<unsigned>(bit)));
}

void SelectInEditor(const EditorTools& tools, int owner, int m1, int c1, int m2, int c2, int p1,
                    int p2) {
    // Measure and clock are compared as a pair and swapped together: (2, 0) to (1, 480) becomes
    // (1, 480) to (2, 0).
    if (std::pair(m2, c2) < std::pair(m1, c1)) {
        std::swap(m1, m2);
        std::swap(c1, c2);
    }
    if (p2 < p1) std::swap(p1, p2);
    const int track = SharedEditorPlace().Track;
    const Selection region =
        MakeSelection(track, std::max(0, m1), std::max(0, c1), track, std::max(0, m2),
                      std::max(0, c2), std::clamp(p1, 0, 127), std::clamp(p2, 0, 127));
    SelectRegion(region, owner, tools.JustNote ? kSelectNotesOnly : kSelectAllEvents,
                 EditorTest(tools.JustNote));
}

bool SelectAllInEditor(EditorTools& tools, int owner) {
    const int count = SongMeasureCount();
    if (count <= 0) return false;
    SelectInEditor(tools, owner, 0, 0, count - 1, LastClockOf(count - 1), 0, 127);
    if (tools.Tool == EditorTool::Pencil) tools.Tool = EditorTool::Pointer;
    return true;
}

}  // namespace velmora
