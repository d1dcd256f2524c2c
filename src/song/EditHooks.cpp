/*
 * Passes the edit commands' questions to replaceable callbacks and supplies the answer itself
 * where a callback is empty; messages and redraws bypass the callbacks.
 */
#include "song/EditHooks.h"

#include "song/MemoryEnvironment.h"

namespace velmora {

EditHooks& CurrentEditHooks() {
    // One instance serves every caller, so a callback assigned through the returned reference
    // applies from the next question on.
    static EditHooks hooks;
    return hooks;
}

bool AskEditOkCancel(const std::string& caption, const std::string& text) {
    const EditHooks& h = CurrentEditHooks();
    return h.AskOkCancel ? h.AskOkCancel(caption, text) : true;
}

LockWarnAnswer AskLockWarning() {
    const EditHooks& h = CurrentEditHooks();
    return h.AskLockWarning ? h.AskLockWarning() : LockWarnAnswer::MoveWithMusic;
}

std::optional<SongPosition> AskPastePosition(SongPosition offered) {
    const EditHooks& h = CurrentEditHooks();
    return h.AskPastePosition ? h.AskPastePosition(offered) : std::optional(offered);
}

void ShowEditMessage(int textId) {
    ShowMemoryMessage(textId);
}

void RedrawEditedKinds() {
    for (int kind : kEditedKinds) RedrawKind(kind);
}

}  // namespace velmora
