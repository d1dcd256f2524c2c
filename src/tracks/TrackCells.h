#pragma once
// What each cell of a Track Editor row shows: a text, or for the switches a named bitmap.
#include <functional>
#include <string>
#include <string_view>

#include "song/TrackRecord.h"
#include "tracks/TrackEditorSettings.h"

namespace velmora {

struct TrackCellContext {
    TrackEditorForms Forms;
    bool SoloActive = false;  // some track is soloed
    bool PunchArmed = false;  // the transport's punch is on
    // The Program Name text of a track (ProgramNameText with the program's devices).
    std::function<std::string(const TrackRecord&)> ProgramName;
};

// The program a track plays from its own events: its first program change (1-128), 0 for none.
int PlayedProgram(int track);
// The text of column 0 and 5-9 of the row of `track` (0-based); empty for the switches. A track
// without a Program of its own shows the program its events choose (the window shows it faintly).
std::string TrackCellText(int track, int column, const TrackCellContext& context);
// The bitmap of columns 1-4 and of a mixer-line channel; empty for none.
std::string_view TrackCellBitmap(int track, int column, const TrackCellContext& context);
// The header text of a column in the current forms.
std::string_view TrackColumnHeader(int column, const TrackEditorForms& forms);

}  // namespace velmora
