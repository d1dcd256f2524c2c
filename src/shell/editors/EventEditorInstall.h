#pragma once
// Puts the Event Editor into the program: its view for window kind 2 with the program's
// dialogs. The desktop program calls it once before start-up.
namespace velmora {

void InstallEventEditor();

}  // namespace velmora
