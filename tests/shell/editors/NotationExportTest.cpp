// The scores the program writes are laid out with the transcribe value the Notation Editor
// shows its score with (the program's default before the window exists).
#include <gtest/gtest.h>

#include "editors/NotationEditorLayout.h"
#include "resources/WindowKinds.h"
#include "shell/ShellCalls.h"
#include "shell/WindowRegistry.h"
#include "shell/Windows.h"
#include "shell/editors/NotationEditorInstall.h"
#include "shell/editors/NotationEditorView.h"

namespace velmora {
namespace {

TEST(NotationExport, TheTranscribeValueIsTheNotationEditors) {
    ProgramWindows().Reset();
    InstallNotationEditor();
    ASSERT_TRUE(Calls().NotationTranscribeValue);
    EXPECT_EQ(Calls().NotationTranscribeValue(), NotationEditorPlace{}.TranscribeValue);
    CreateKind(kMainWindow);
    CreateKind(kNotationEditor);
    auto* view = qobject_cast<NotationEditorView*>(KindViewOf(kNotationEditor));
    ASSERT_NE(view, nullptr);
    view->Place().TranscribeValue = 240;
    EXPECT_EQ(Calls().NotationTranscribeValue(), 240);
    DestroyAllKinds();
    SetKindViewFactory(kNotationEditor, nullptr);
    Calls() = ShellCalls{};
}

}  // namespace
}  // namespace velmora
