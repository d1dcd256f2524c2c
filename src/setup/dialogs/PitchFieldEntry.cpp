/*
 * Switches note entry and the edit windows over to a dialog and back through the shared
 * change-dialog hooks, skipping a hook that is unset; each take needs its release, or the edit
 * windows stay disabled.
 */
#include "setup/dialogs/PitchFieldEntry.h"

#include <QPointer>
#include <algorithm>

#include "song/Pitch.h"
#include "transform/dialogs/DialogFields.h"

namespace velmora {

void TakePitchFields(QDialog* dialog, std::vector<QLineEdit*> fields) {
    ChangeDialogHooks& hooks = CurrentChangeDialogHooks();
    if (hooks.EnableEditWindows) hooks.EnableEditWindows(false);
    if (!hooks.TakeNoteEntry) return;
    QPointer<QDialog> self(dialog);
    hooks.TakeNoteEntry(dialog, [self, fields = std::move(fields)](int pitch) {
        // The guarded pointer is null once the dialog is destroyed, so a late note stops here.
        if (!self) return;
        QWidget* focus = self->focusWidget();
        const auto at = std::find(fields.begin(), fields.end(), focus);
        if (at == fields.end()) return;
        (*at)->setText(QString::fromStdString(FormatPitch(pitch)));
        (*at)->selectAll();
    });
}

void ReleasePitchFields(QDialog* dialog) {
    ChangeDialogHooks& hooks = CurrentChangeDialogHooks();
    if (hooks.ReleaseNoteEntry) hooks.ReleaseNoteEntry(dialog);
    if (hooks.EnableEditWindows) hooks.EnableEditWindows(true);
}

}  // namespace velmora
