/*
 * Picks the settings folder from the environment and creates folders on request.
 */
#include "platform/ConfigFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace velmora {

std::string ConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/velmora/";
    const char* home = std::getenv("HOME");
    // Without a usable HOME the path is relative to the working directory.
    return std::string(home && home[0] ? home : ".") + "/.config/velmora/";
}

bool MakeFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // A folder that already existed counts as success.
    return std::filesystem::is_directory(path, error);
}

}  // namespace velmora
