/*
 * Turns an accidental toggle into a semitone step and writes the new pitch into all pieces of a
 * note. RespelledPitch decides from the key's table alone, so refused and unchanged cases return
 * before any undo copy is taken.
 */
#include "editors/NoteRespelling.h"

#include "editors/EditorUndo.h"
#include "notation/PitchSpelling.h"
#include "song/SongState.h"
#include "song/TrackHold.h"
#include "song/Undo.h"

namespace velmora {
namespace {

constexpr int kShownSharp = 1;
constexpr int kShownFlat = -1;

}  // namespace

int RespelledPitch(int pitch, Accidental toggle, int key) {
    if (pitch < 0 || pitch > 127) return -1;
    // The table is read by pitch class, so every octave is shown alike: 61 and 73 both use entry
    // 1.
    const int shown = KeyTable[ValidKey(key)].Accidental[pitch % 12];
    int to = pitch;
    switch (toggle) {
        case Accidental::Sharp:
            if (shown != kShownSharp) to = pitch + 1;
            break;
        case Accidental::Flat:
            if (shown != kShownFlat) to = pitch - 1;
            break;
        case Accidental::Natural:  // a natural shown already stays
            // If the key shows 61 as a sharp, the natural gives 60; if it shows it as a flat, 62.
            if (shown == kShownSharp) to = pitch - 1;
            if (shown == kShownFlat) to = pitch + 1;
            break;
        case Accidental::None:
            break;
    }
    return to < 0 || to > 127 ? -1 : to;
}

Respelling RespellTrackNote(int track, const TrackNote& note, Accidental toggle, int key) {
    if (!note) return Respelling::Unchanged;
    const int pitch = note.Note().Pitch;
    const int to = RespelledPitch(pitch, toggle, key);
    if (to < 0) return Respelling::Refused;
    if (to == pitch) return Respelling::Unchanged;
    const int time = note.Note().Time;
    const int pieces = static_cast<int>(TrackNotePieces(track, note).size());
    // With one piece per measure, the range ends one measure after the last piece.
    if (!PrepareEditorUndo(track, note.Measure, note.Measure + pieces, kUndoNotationEdit))
        return Respelling::Refused;
    // The undo copy may have moved blocks: the note is found again.
    const TrackNote again = FindTrackNote(track, note.Measure, time, pitch);
    if (!again) return Respelling::Refused;
    {
        TrackHold hold(track);
        // The list of pieces is built once, before the first write. Searching again inside the
        // loop would fail, since the pieces are found by the old pitch.
        for (std::uint8_t* piece : TrackNotePieces(track, again))
            reinterpret_cast<NoteEvent*>(piece)->Pitch = static_cast<std::uint8_t>(to);
    }
    MarkSongModified();
    return Respelling::Changed;
}

}  // namespace velmora
