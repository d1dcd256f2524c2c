#include "shell/editors/NotationEditorInstall.h"

#include "resources/WindowKinds.h"
#include "shell/Windows.h"
#include "shell/editors/NotationEditorView.h"

namespace velmora {

void InstallNotationEditor() {
    SetKindViewFactory(kNotationEditor, [](int kind) { return new NotationEditorView(kind); });
}

}  // namespace velmora
