#pragma once
// Puts the graph window into the program: its view for window kind 8. The desktop program calls
// it once before start-up.
namespace velmora {

void InstallGraphWindow();

}  // namespace velmora
