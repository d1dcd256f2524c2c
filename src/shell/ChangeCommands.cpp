/*
 * Connects the Change commands to their dialogs and supplies the two hooks those dialogs call, one
 * to show an error and one to enable or disable the edit windows. InstallChangeCommands has to run
 * before any of this works. Played notes take a separate path: OfferPlayedPitchToChangeDialogs
 * looks for an open dialog at each call, so no pointer to one is kept here.
 */
#include "shell/ChangeCommands.h"

#include <QApplication>
#include <QPointer>

#include "commands/CommandTable.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "shell/ConductorWindow.h"
#include "shell/ErrorBox.h"
#include "shell/Windows.h"
#include "transform/dialogs/ChangeChannelDialog.h"
#include "transform/dialogs/ChangeDurationDialog.h"
#include "transform/dialogs/ChangeFilterDialog.h"
#include "transform/dialogs/ChangeVelocityDialog.h"
#include "transform/dialogs/ConductorDialog.h"
#include "transform/dialogs/ContinuousDialog.h"
#include "transform/dialogs/DialogFields.h"
#include "transform/dialogs/FitTimeDialog.h"
#include "transform/dialogs/HumanizeDialog.h"
#include "transform/dialogs/KeySignatureDialog.h"
#include "transform/dialogs/PitchBendDialog.h"
#include "transform/dialogs/QuantizeDialog.h"
#include "transform/dialogs/ScaleTimeDialog.h"
#include "transform/dialogs/StripDialog.h"
#include "transform/dialogs/ThinDialog.h"
#include "transform/dialogs/TransposeDialog.h"

namespace velmora {

namespace {

// Falls back to the main window when no window of the program is active, for instance while
// another program has the focus.
QWidget* Owner() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    return KindWidget(kMainWindow);
}

constexpr int kEditWindows[] = {kTrackEditor, kEventEditor, kPianoRoll, kGraphWindow,
                                kNotationEditor};

// For commands without a condition of their own: the second member, which the key signature
// command uses for greying, stays empty, and the argument passed to the routine is dropped.
void Routine(int command, void (*run)()) {
    SetCommandRoutine(command, CommandRoutine{[run](int) { run(); }, {}});
}

}  // namespace

void InstallChangeCommands() {
    ChangeDialogHooks& hooks = CurrentChangeDialogHooks();
    hooks.ShowError = [](const std::string& message) {
        ShowWarningBox({std::string(LoadText(kTextErrorCaption)), message});
    };
    hooks.EnableEditWindows = [](bool on) {
        // A kind without a widget at the moment is passed over.
        for (int kind : kEditWindows)
            if (QWidget* w = KindWidget(kind)) w->setEnabled(on);
    };
    Routine(kCmdChangeFilter, [] {
        ChangeFilterDialog dialog(Owner());
        dialog.exec();
    });
    Routine(kCmdQuantize, [] {
        QuantizeDialog dialog(Owner());
        dialog.exec();
    });
    // This dialog is modeless, so it cannot be a local object like the modal ones, which would be
    // destroyed when the routine returns.
    Routine(kCmdTranspose, [] { OpenTransposeDialog(Owner()); });
    // The key signatures are written in the notation: without its font the command is greyed.
    SetCommandRoutine(kCmdKeySignature,
                      CommandRoutine{[](int) {
                                         KeySignatureDialog dialog(Owner());
                                         dialog.exec();
                                     },
                                     [] { return StartState().NotationFontPresent; }});
    Routine(kCmdChangeConductor, [] {
        ConductorDialog dialog(Owner());
        dialog.exec();
        // Runs after OK and Cancel alike, as the result of exec() is not looked at. It applies the
        // tempo offset again and updates the conductor window if there is one.
        RefreshTempoOffset();
    });
    Routine(kCmdFitTime, [] {
        FitTimeDialog dialog(Owner());
        dialog.exec();
        RefreshTempoOffset();
    });
    Routine(kCmdScaleTime, [] {
        ScaleTimeDialog dialog(Owner());
        dialog.exec();
    });
    Routine(kCmdHumanize, [] {
        HumanizeDialog dialog(Owner());
        dialog.exec();
    });
    Routine(kCmdChangeVelocity, [] {
        ChangeVelocityDialog dialog(Owner());
        dialog.exec();
    });
    Routine(kCmdChangeDuration, [] {
        ChangeDurationDialog dialog(Owner());
        dialog.exec();
    });
    Routine(kCmdChangeChannel, [] { OpenChangeChannelDialog(Owner()); });
    // The continuous-data commands.
    Routine(kCmdChangeContinuous, [] {
        ContinuousDialog dialog(Owner());
        dialog.exec();
    });
    Routine(kCmdChangePitchBend, [] {
        PitchBendDialog dialog(Owner());
        dialog.exec();
    });
    Routine(kCmdThinContinuous, [] {
        ThinDialog dialog(Owner());
        dialog.exec();
    });
    Routine(kCmdStripData, [] { OpenStripDialog(Owner()); });
}

namespace {

// The open dialog of type T that takes played notes, or null.
template <typename T>
T* OpenNoteDialog() {
    // findChild looks below the owner but not at the owner itself. When the wanted dialog is the
    // active window, Owner() returns that very dialog, and it is the pass over the top-level
    // windows that finds it.
    auto* dialog = Owner() ? Owner()->findChild<T*>() : nullptr;
    if (dialog == nullptr) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) dialog = t;
    }
    return dialog;
}

}  // namespace

// Transpose is asked first, so with both dialogs open Strip Data gets no notes. False leaves the
// pitch to the caller.
bool OfferPlayedPitchToChangeDialogs(int pitch) {
    if (auto* transpose = OpenNoteDialog<TransposeDialog>()) {
        transpose->TakePlayedPitch(pitch);
        return true;
    }
    if (auto* strip = OpenNoteDialog<StripDialog>()) {
        strip->TakePlayedPitch(pitch);
        return true;
    }
    return false;
}

}  // namespace velmora
