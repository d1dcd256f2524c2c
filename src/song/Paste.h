#pragma once
// The Edit menu's Paste (213) and Mix Data (215): the clipboard into the song at the start of
// the selection, replacing what is there or mixed with it. Both can be undone.
namespace velmora {

enum class PasteMode { Replace, Mix };

// False when nothing was pasted: an empty clipboard, a cancelled question, or a failure (the
// song is as before, message 354 shown).
bool Paste(PasteMode mode);

}  // namespace velmora
