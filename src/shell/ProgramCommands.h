#pragma once
// The routines of the menu commands the program carries out: the File commands over the open
// songs, and the commands that open, close and bring forward the windows. Commands of parts
// that are not there get no routine, so their items stay greyed.

namespace velmora {

void InstallProgramCommands();

}  // namespace velmora
