/*
 * Registers the factory that builds an EventEditorView on the program's track engine for windows
 * of kind kEventEditor.
 */
#include "shell/editors/EventEditorInstall.h"

#include "resources/WindowKinds.h"
#include "shell/Windows.h"
#include "shell/editors/EventEditorView.h"
#include "tracks/TrackEngine.h"

namespace velmora {

void InstallEventEditor() {
    SetKindViewFactory(kEventEditor,
                       [](int kind) { return new EventEditorView(kind, ProgramTrackEngine()); });
}

}  // namespace velmora
