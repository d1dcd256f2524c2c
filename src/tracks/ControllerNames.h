#pragma once
// The names of the MIDI controllers, as the Controller Name column and the controller-number
// dialog show them. Controllers without a defined use read "Controller n".
#include <string>

namespace velmora {

std::string ControllerName(int controller);

}  // namespace velmora
