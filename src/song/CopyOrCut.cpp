#include "song/CopyOrCut.h"

#include <algorithm>

#include "song/ClearRegion.h"
#include "song/Clipboard.h"
#include "song/Conductor.h"
#include "song/EditHooks.h"
#include "song/LockedMarkers.h"
#include "song/MarkStyle.h"
#include "song/Markers.h"
#include "song/MeasureStyle.h"
#include "song/Measures.h"
#include "song/Undo.h"

namespace velmora {
namespace {

// After a cut of whole measures of all tracks: markers inside the cut (or beyond the song's
// new end) go, later ones move back. Locked markers that are to stay with their time are left
// for the re-timing, which puts them where their time now falls.
void CloseMarkerGap(const Selection& r, int cutMeasures) {
    const bool stay = LockedMarkersStay();
    for (int i = MarkerCount() - 1; i >= 0; --i) {
        MarkerRecord& m = *MarkerAt(i);
        if (stay && m.Locked) continue;
        if (m.Measure > r.M2) {
            m.Measure = static_cast<std::uint16_t>(m.Measure - cutMeasures);
            if (m.Measure < SongMeasureCount() || SongMeasureCount() == 0) continue;
        } else if (m.Measure < r.M1) {
            continue;
        }
        DeleteMarker(i);
    }
    SortMarkers();
    MarkersChanged();
}

}  // namespace

bool WholeMeasureMode() {
    const SelectionState& state = CurrentSelection();
    const Selection& s = state.EditSelection;
    if (state.SelectionOwner != kOwnerTrackEditor || state.SelectionEvents != kSelectAllEvents ||
        state.Test)
        return false;
    const int lastClock = ConductorData(ConductorMeasureAt(s.M2))->ClocksPerMeasure - 1;
    if (s.C1 != 0 || s.C2 < lastClock) return false;
    if (CoversAllTracks(s)) return true;
    for (int t = s.T1; t <= std::min<int>(s.T2, kTrackCount - 1); ++t)
        if (Track(t).MeasureCount > s.M2 + 1) return false;
    return true;
}

bool CopyOrCut(CutKind kind) {
    SelectionState& state = CurrentSelection();
    if (!state.HasSelection) return false;
    FlushCompaction();
    CommitPendingChange();
    const Selection s = state.EditSelection;
    const bool whole = WholeMeasureMode();
    const bool wholeSong = whole && CoversAllTracks(s);
    if (kind == CutKind::Cut && wholeSong && !AskLockedMarkers(s.M1, 0)) return false;

    if (kind == CutKind::Clear) {
        ClearRegion(state, s);
        RegisterClearedChange(s, kUndoClear);
        CollapseSelections(s.M1);
        RedrawEditedKinds();
        return true;
    }

    const CopyResult copied = CopyToClipboard(state);
    if (copied == CopyResult::Cancelled || copied == CopyResult::Failed) return false;
    ClipboardState& clip = TheClipboard();
    if (kind == CutKind::Cut) {
        const int before = SongMeasureCount();
        if (whole) {
            CutMeasures(s, kUndoCut);
        } else {
            ClearRegion(state, s);
            RegisterClearedChange(s, kUndoCut);
        }
        if (wholeSong) {
            KeepMarkersForUndo();
            CloseMarkerGap(s, before - SongMeasureCount());
        }
        // Without a copy the cut cannot be undone either: the user was told so.
        if (copied == CopyResult::Skipped) CommitPendingChange();
        RetimeMarkers();
        CollapseSelections(s.M1);
    }
    clip.ClipOwner = state.SelectionOwner;
    clip.ClipEvents = state.SelectionEvents;
    clip.ClipTest = state.Test;
    clip.ClipCut = kind == CutKind::Cut;
    clip.ClipFull = copied == CopyResult::Copied;
    RedrawKind(kMemoryWindow);
    if (kind == CutKind::Cut) RedrawEditedKinds();
    return true;
}

}  // namespace velmora
