#pragma once
// The windows' part of the preferences: the twelve window placements (kinds 0-11, in the
// workspace's coordinates; the main window on the screen, its whole screen while maximised), the
// windows open at the start, the activation order, and the Track Editor's column forms, ruler,
// switch rules and the Layout menu's settings. Applied before the windows are made; captured
// from the windows as they stand when the preferences are written.
#include "files/PreferencesLayout.h"

namespace velmora {

// True when the image holds placements (a saved file's), which then replace the first-start
// layout.
bool ApplyWindowPreferences(const PreferencesImage& image);
void CaptureWindowPreferences(PreferencesImage& image);

}  // namespace velmora
