/*
 * Settles what happens to locked markers when music moves, and recomputes marker times afterwards.
 * AskLockedMarkers leaves its result in two places: MarkerRetime in the undo state, and the stay
 * flag in one LockState shared by the whole program. RetimeMarkers consumes both once the change
 * is made, so it has to run after the conductor has its new contents.
 */
#include "song/LockedMarkers.h"

#include "song/Conductor.h"
#include "song/EditHooks.h"
#include "song/MarkerHandover.h"
#include "song/Markers.h"
#include "song/SharedBlocks.h"
#include "song/Smpte.h"
#include "song/SongState.h"
#include "song/TimeBase.h"
#include "song/Undo.h"

namespace velmora {
namespace {

enum class Lasting { None, Move, Stay };

struct LockState {
    Lasting lasting = Lasting::None;  // an "Always" answer, for the rest of the run
    bool stay = false;                // the stay-with-time flag
};

LockState& Locks() {
    static LockState state;
    return state;
}

}  // namespace

bool LockedMarkersFrom(int measure, int clock) {
    for (int i = 0; i < MarkerCount(); ++i) {
        const MarkerRecord* m = MarkerAt(i);
        if (!m->Locked) continue;
        // Asked about measure 4, clock 480, a locked marker at 4/480 counts, one at 4/479 does
        // not, and one anywhere in measure 5 does.
        if (m->Measure > measure || (m->Measure == measure && m->Clock >= clock)) return true;
    }
    return false;
}

bool AskLockedMarkers(int measure, int clock) {
    LockState& s = Locks();
    if (!LockedMarkersFrom(measure, clock)) {
        CurrentUndo().MarkerRetime = true;  // unlocked markers still need their new times
        return true;
    }
    // A lasting answer is turned into its one-time form, so the switch raises stay again for each
    // operation after RetimeMarkers has lowered it.
    LockWarnAnswer answer = LockWarnAnswer::MoveWithMusic;
    if (s.lasting == Lasting::Move)
        answer = LockWarnAnswer::MoveWithMusic;
    else if (s.lasting == Lasting::Stay)
        answer = LockWarnAnswer::StayWithTime;
    else
        answer = AskLockWarning();
    switch (answer) {
        case LockWarnAnswer::Cancel:
            // Leaves before the re-timing is raised or the song marked modified, so a cancelled
            // command changes nothing here.
            return false;
        case LockWarnAnswer::AlwaysMove:
            s.lasting = Lasting::Move;
            break;
        case LockWarnAnswer::AlwaysStay:
            s.lasting = Lasting::Stay;
            s.stay = true;
            break;
        case LockWarnAnswer::StayWithTime:
            s.stay = true;
            break;
        case LockWarnAnswer::MoveWithMusic:
            break;
    }
    CurrentUndo().MarkerRetime = true;
    RedrawKind(kMarkersWindow);
    MarkSongModified();
    return true;
}

bool LockedMarkersStay() {
    return Locks().stay;
}

void RetimeMarkers() {
    LockState& s = Locks();
    UndoState& u = CurrentUndo();
    if (!u.MarkerRetime) return;
    u.MarkerRetime = false;
    // The flag is read and lowered before the empty-list return, so a choice cannot leak into a
    // later operation.
    const bool stay = s.stay;
    s.stay = false;
    if (MarkerCount() == 0) return;
    // The records are rewritten in place, so the engine must be off the array until MarkersChanged
    // hands it back.
    SetMarkerList(nullptr, 0);
    SongConductor conductor(ConductorTrack());
    for (int i = 0; i < MarkerCount(); ++i) {
        MarkerRecord& m = *MarkerAt(i);
        if (stay && m.Locked) {
            const SongPosition p = PositionAtSmpte(conductor, m.Smpte, GetSetupBlock());
            m.Measure = static_cast<std::uint16_t>(std::min(p.Measure, kMaxMeasures - 1));
            m.Clock = static_cast<std::uint16_t>(p.Clock);
            // FillMarkerTimes overwrites Smpte with the time of the new position; putting the old
            // value back keeps rounding or the measure limit above from shifting a locked time.
            const std::uint32_t smpte = m.Smpte;
            FillMarkerTimes(m);
            m.Smpte = smpte;
        } else {
            FillMarkerTimes(m);
        }
    }
    SortMarkers();
    MarkersChanged();
    RedrawKind(kMarkersWindow);
}

void ResetLockedMarkerAnswers() {
    Locks() = LockState{};
}

}  // namespace velmora
