#pragma once
// What the Edit commands and undo need from the windows: the questions they ask and the refresh
// of the Undo item's text (redraws go through song/RedrawSink.h). The desktop installs boxes and
// dialogs, velmora-cli answers from its script, tests answer as they like. A question left empty
// takes its default answer (OK, "Move with music", the position offered).
#include <functional>
#include <optional>
#include <string>

#include "resources/TextIds.h"
#include "resources/WindowKinds.h"
#include "song/RedrawSink.h"
#include "song/TimeBase.h"

namespace velmora {

// The texts of the locked-marker warning (LOCKWARN): its two lines and its buttons.

// The buttons of the locked-marker warning (LOCKWARN), by their control ids.
enum class LockWarnAnswer {
    Cancel = 2,
    StayWithTime = 3,
    MoveWithMusic = 4,
    AlwaysMove = 5,
    AlwaysStay = 6,
};

struct EditHooks {
    // An OK/Cancel question; true for OK.
    std::function<bool(const std::string& caption, const std::string& text)> AskOkCancel;
    std::function<LockWarnAnswer()> AskLockWarning;
    // "Paste At" (MBCDIALOG with title 647): nothing when the user cancelled.
    std::function<std::optional<SongPosition>(SongPosition offered)> AskPastePosition;
    std::function<void()> UndoItemChanged;  // menu item 210's text or state changed
};

EditHooks& CurrentEditHooks();

// Window kinds redrawn after the Edit commands.
inline constexpr int kEditedKinds[] = {kTrackEditor, kPianoRoll, kGraphWindow, kEventEditor,
                                       kNotationEditor};

bool AskEditOkCancel(const std::string& caption, const std::string& text);
LockWarnAnswer AskLockWarning();
std::optional<SongPosition> AskPastePosition(SongPosition offered);
// A refusal or failure, shown as song memory shows its messages (the error box).
void ShowEditMessage(int textId);
void RedrawEditedKinds();

}  // namespace velmora
