/*
 * Keeps the number of the graph kind being shown and gives the graph window the matching title;
 * kinds, titles and menu commands run in the same order, so one is computed from another by adding
 * an offset.
 */
#include "shell/GraphChoice.h"

#include <string>

#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "shell/Windows.h"

namespace velmora {

namespace {

int& Shown() {
    static int kind = 0;
    return kind;
}

}  // namespace

int ShownGraphKind() {
    return Shown();
}

void ChooseGraphKind(int graphKind) {
    // Refused before anything is stored, so kind and title stay in step. Kind 6 gives title 250 +
    // 6 = 256, and 7 changes nothing.
    if (graphKind < 0 || graphKind >= kGraphKinds) return;
    Shown() = graphKind;
    SetKindTitle(kGraphWindow, std::string(LoadText(kFirstGraphTitle + graphKind)));
}

int GraphKindOfCommand(int command) {
    const int kind = command - kCmdFirstGraph;
    return kind >= 0 && kind < kGraphKinds ? kind : -1;
}

}  // namespace velmora
