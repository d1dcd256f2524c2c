#pragma once
// What the graphic editors (the Notation Editor, the Piano Roll and the graph windows) edit
// with. The track, its channel and the first shown measure and beat are one shared place: opening
// any of the editors on a track, choosing a track or channel in one, or scrolling one changes what
// the others show. The tools and values of the toolbar (tool, step values with dot and tuplet,
// accidental, velocities, articulation, All Data / Just Note) are each editor's own.
#include <string>

#include "editors/StepValues.h"
#include "editors/TimeAxis.h"

namespace velmora {

enum class EditorTool { Pointer, Pencil, Eraser, Keyboard };
enum class Accidental { None, Flat, Natural, Sharp };

inline constexpr int kDefaultSplitPoint = 60;  // middle C, "C3"

struct EditorTools {
    EditorTool Tool = EditorTool::Pointer;
    StepValues Steps;
    Accidental Toggle = Accidental::None;
    int OnVelocity = 80;   // 1-127
    int OffVelocity = 64;  // 1-127
    int Articulation = 100;
    bool JustNote = false;  // the selection covers only notes
};

struct SharedEditPlace {
    int Track = 0;    // 0-63
    int Channel = 0;  // 0-15, shown from 1
    AxisStart Start;  // first shown measure and beat
    // The window kind that last moved Start, and a count of the moves: an editor that sees a
    // count it has not drawn yet brings itself up to date.
    int StartMovedBy = 0;
    int StartMoves = 0;
};

SharedEditPlace& SharedEditorPlace();

// A step value button (bit 1 whole ... 64 sixty-fourth). Without Shift a value not yet selected
// becomes the only one and the dot and the accidentals go off (pressing the selected one again
// leaves it); with Shift the values add up, pressing a selected one takes it away.
void PressStepValue(EditorTools& tools, int bit, bool shift);
// The dot and the tuplet exclude each other.
void PressDot(EditorTools& tools);
void PressTuplet(EditorTools& tools);
// An accidental toggle: on, the other two off; pressed again, off.
void PressAccidental(EditorTools& tools, Accidental accidental);
// The tuplet ratio, each side held to 1-64.
void SetTupletRatio(EditorTools& tools, int top, int bottom);
// A velocity held to 1-127.
int ClampVelocity(int velocity);

// The channel a track plays on, 0-15: its Channel - 1, 0 when it keeps its events' channels.
int TrackChannel(int track);
// Shows a track in the editors: the channel re-read from it, and the default split point given
// to a track that has none.
void ChooseEditorTrack(int track);
// The editors' channel, 0-15.
void ChooseEditorChannel(int channel);
// Moves the shared first shown measure and beat; `kind` is the editor that moved it.
void MoveEditorStart(AxisStart start, int kind);

// The cursor over the score: the tool's, or with the pencil the selected value ("curNote4") or
// the accidental ("curSharp", "curFlat", "curNatural") when one is on.
std::string ToolCursorName(const EditorTools& tools);

// Selects in the shared place's track from (m1, c1) to (m2, c2) and pitches p1-p2 for window kind
// `owner`: All Data takes every live event whose first data byte lies in the pitches, Just Note
// only such notes. A range given backwards is turned round.
void SelectInEditor(const EditorTools& tools, int owner, int m1, int c1, int m2, int c2, int p1,
                    int p2);
// Select All: the whole track, every pitch, when the song has measures; a pencil becomes the
// pointer. False when the song is empty.
bool SelectAllInEditor(EditorTools& tools, int owner);

}  // namespace velmora
