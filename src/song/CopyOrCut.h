#pragma once
// The Edit menu's Cut (211), Copy (212) and Clear (214) over the selection, whatever window made
// it. Cut and Clear can be undone; a cut of whole measures closes the gap in the song.
namespace velmora {

enum class CutKind { Cut, Copy, Clear };

// False when nothing was done: no selection, the user cancelled a question, or memory ran out
// (message 354 shown).
bool CopyOrCut(CutKind kind);

// Whole-measure mode: a Track Editor selection of whole measures over all tracks, or over
// tracks that have no measures after it.
bool WholeMeasureMode();

}  // namespace velmora
