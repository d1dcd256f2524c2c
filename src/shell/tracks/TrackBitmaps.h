#pragma once
// The Track Editor's pictures, drawn in code and registered under their names: bmPlayEnable,
// bmPlayInActive, bmPlayHallow, bmRecEnable, bmSolo, bmLoop, bmMixer, bmVol, bmPunchIn,
// bmPunchInVol, bmMarkerInsert, bmMarkerInsertOn, and the about box's bmAbout.
namespace velmora {

void AddTrackBitmaps();

}  // namespace velmora
