#pragma once
// The dialogs of the Edit commands: MEASURE (Insert and Delete Measure), "Paste At" (MBCDIALOG
// with title 647) and the locked-marker warning LOCKWARN. Each checks its fields through the
// window-free checks and returns what the user chose; nothing for Cancel.
#include <optional>

#include "song/EditHooks.h"
#include "song/Selection.h"
#include "song/TimeBase.h"
#include "tracks/MeasureDialogCheck.h"

class QWidget;

namespace velmora {

std::optional<MeasureDialogChoice> RunMeasureDialog(QWidget* owner, bool insert,
                                                    const Selection& selection);
std::optional<SongPosition> RunPasteAtDialog(QWidget* owner, SongPosition offered);
LockWarnAnswer RunLockWarning(QWidget* owner);

// The All/Only choice, kept between uses of the MEASURE dialog.
bool& MeasureDialogOneTrack();

}  // namespace velmora
