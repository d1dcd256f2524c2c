#pragma once
// Where the program keeps its settings and device definitions: $XDG_CONFIG_HOME/velmora/, or
// ~/.config/velmora/ when that is not set (or not an absolute path, as the XDG rules say).
#include <string>

namespace velmora {

// The folder, with a trailing "/"; it is not created here.
std::string ConfigFolder();
// Creates the folder and its parents as needed; false when it is not there afterwards.
bool MakeFolders(const std::string& path);

}  // namespace velmora
