#include "shell/ShellCalls.h"

#include <cstdio>

namespace velmora {

ShellCalls& Calls() {
    static ShellCalls calls;
    return calls;
}

void OpenDroppedFile(const std::string& path) {
    if (Calls().OpenSong) {
        Calls().OpenSong(path);
    } else {
        std::fprintf(stderr, "velmora: songs cannot be opened in this build: %s\n", path.c_str());
    }
}

void ReachedMciMarker(const std::string& command) {
    if (Calls().PlayMciOn && Calls().PlayMciOn() && Calls().SendMciCommand)
        Calls().SendMciCommand(command);
}

}  // namespace velmora
