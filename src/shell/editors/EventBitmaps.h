#pragma once
// The Event Editor's pictures: one per event type for the list ("bmEvtNote" ...) and for the
// palette's buttons ("bmB_EvtNote" ...), and the marks before a note's on and off velocity
// ("bmOnVel", "bmOffVel"). Drawn once and registered among the program's bitmaps.
#include <string>

namespace velmora {

void AddEventBitmaps();
// The names of a type's pictures (3-8); empty for another number.
std::string EventListBitmap(int type);
std::string EventPaletteBitmap(int type);

inline constexpr int kEventBitmapWidth = 20;
inline constexpr int kEventBitmapHeight = 10;
inline constexpr int kPaletteButtonWidth = 24;
inline constexpr int kPaletteButtonHeight = 16;

}  // namespace velmora
