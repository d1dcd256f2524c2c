#pragma once
// Puts the Piano Roll into the program: its view for window kind 3. The desktop program calls
// it once before start-up.
namespace velmora {

void InstallPianoRoll();

}  // namespace velmora
