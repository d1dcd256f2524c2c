/*
 * Turns a controller number into display text, using the standard name or, where that is empty, a
 * numbered fallback.
 */
#include "tracks/ControllerNames.h"

#include "setup/StandardControllers.h"

namespace velmora {

std::string ControllerName(int controller) {
    const std::string_view name = StandardControllerName(controller);
    if (!name.empty()) return std::string(name);
    return "Controller " + std::to_string(controller);
}

}  // namespace velmora
