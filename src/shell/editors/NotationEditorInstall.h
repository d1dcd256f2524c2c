#pragma once
// Puts the Notation Editor into the program: its view for window kind 11. The desktop program
// calls it once before start-up.
namespace velmora {

void InstallNotationEditor();

}  // namespace velmora
