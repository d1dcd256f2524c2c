#pragma once
// The desktop's redraw sink: a redraw the core asks for invalidates the kind's window.
namespace velmora {

// Installs the sink (start-up); the core's redraws reach the windows from then on.
void InstallWindowRedraw();

}  // namespace velmora
