#pragma once
// The Edit menu's routines on the desktop: Undo/Redo (210), Cut, Copy, Paste, Clear, Mix Data
// (211-215), Insert and Delete Measure (216, 217) through the MEASURE dialog, and Erase
// Clipboard (220); the questions of the Edit commands as boxes and dialogs; the Undo item's
// changing text.
#include <functional>
#include <optional>

#include "song/Selection.h"
#include "tracks/MeasureDialogCheck.h"

namespace velmora {

void InstallEditCommands();

// The MEASURE dialog, replaceable by tests (empty: the real dialog).
using MeasureDialogRunner =
    std::function<std::optional<MeasureDialogChoice>(bool insert, const Selection& selection)>;
void SetMeasureDialogRunner(MeasureDialogRunner runner);

}  // namespace velmora
