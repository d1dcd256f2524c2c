/*
 * Registers a factory for kGraphWindow that builds a GraphView from the kind it is given.
 */
#include "shell/editors/GraphInstall.h"

#include "resources/WindowKinds.h"
#include "shell/Windows.h"
#include "shell/editors/GraphView.h"

namespace velmora {

void InstallGraphWindow() {
    SetKindViewFactory(kGraphWindow, [](int kind) { return new GraphView(kind); });
}

}  // namespace velmora
