/*
 * Holds the one table of installed routines and wraps two of them in the checks that must pass
 * before they run.
 */
#include "shell/ShellCalls.h"

#include <Qt>

#include "resources/WindowKinds.h"

namespace velmora {

ShellCalls& Calls() {
    static ShellCalls calls;
    return calls;
}

bool TakeTransportKey(int kind, int qtKey, int modifiers) {
    const ShellCalls& calls = Calls();
    if (!calls.TransportKey) return false;
    const bool everyWindow = qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter ||
                             qtKey == Qt::Key_Space || qtKey == Qt::Key_Period;
    const bool editing = calls.EditingMarkerCell && calls.EditingMarkerCell();
    // The window kind is tested first: Space typed into a marker cell stays there, yet in the
    // Transport or main window it goes to the transport even during that edit.
    if (!(kind == kTransportWindow || kind == kMainWindow || (everyWindow && !editing)))
        return false;
    return calls.TransportKey(qtKey, modifiers & Qt::ControlModifier,
                              modifiers & Qt::ShiftModifier);
}

void ReachedMciMarker(const std::string& command) {
    if (Calls().PlayMciOn && Calls().PlayMciOn() && Calls().SendMciCommand)
        Calls().SendMciCommand(command);
}

}  // namespace velmora
