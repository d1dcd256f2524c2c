#pragma once
// The pictures of the Transport window's buttons, drawn in code: bmStop, bmPlay, bmPlaying,
// bmPlayRec, bmRecord, bmRecordOn, bmPause, bmRewind, bmFF, bmPunch, bmKey, bmAuto, bmCount,
// bmClick.
namespace velmora {

// Registers them with the named bitmaps (once).
void AddTransportBitmaps();

}  // namespace velmora
