#pragma once
// The walks every Change command makes over the selection: tracks T1-T2, from clock C1 of M1 to
// clock C2 of M2 (inclusive), notes within P1-P2, narrowed by the Change Filter when the
// command's "&Use" box is ticked.
//
// - The collecting walk takes the selected events of one measure at a time out of the song
//   (they get Flag 3 and stay in the bytes for undo), hands them to the command's step as work
//   entries, and the step puts them back as new events with Flag 1. Every selected track is
//   held from the engine for the whole walk.
// - The in-place walk calls an action on each selected event's bytes, holding one track at a
//   time; the ramp walk also hands each event a value along the selection's length.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "resources/TextIds.h"
#include "song/Events.h"
#include "song/Selection.h"
#include "transform/ChangeFilter.h"
#include "transform/WorkEntry.h"

namespace velmora {

// What a walk works on: the selection with its owner and test, and the filter in use (null
// when "&Use" is not ticked).
struct ChangeRegion {
    const SelectionState& State;
    const ChangeFilterSettings* Filter = nullptr;
    [[nodiscard]] const Selection& Region() const { return State.EditSelection; }
};
// The current selection and, when "&Use" is ticked, the applied filter.
ChangeRegion CurrentChangeRegion();

// One measure's collected entries, for the command's step to put back through Inserter.
struct CollectedMeasure {
    int Track = 0;
    int Measure = 0;
    std::span<WorkEntry> Entries;
    EventInserter& Inserter;
};
// The step answers false when an insertion found no memory.
using ReinsertStep = std::function<bool(CollectedMeasure& measure)>;

struct CollectOptions {
    bool NotesOnly = true;
    bool UseSelectionTest = false;
    // Key-pressure events are collected too (with NotesOnly), whatever the pitch range.
    bool KeyPressure = false;
};

enum class CollectResult {
    Done,
    NoBuffer,    // the work buffer could not be had: nothing changed
    StepFailed,  // a step found no memory: the measures done so far keep their change
};
struct CollectOutcome {
    CollectResult Result = CollectResult::Done;
    std::size_t Events = 0;  // events collected and handed to the step
};

// Collects and hands over every selected measure; "Not enough memory." is shown when the
// outcome is not Done. A measure with more selected events than the buffer holds shows "Not
// enough memory to edit measure!" and keeps the rest as they were.
CollectOutcome CollectSelection(const ReinsertStep& reinsert, const CollectOptions& options,
                                const ChangeRegion& region);

// Puts a collected note back as a new note with Flag 1, its time and whole length from the
// entry (the insertion carries it into the measure where it lands).
bool PutBackNote(CollectedMeasure& measure, const WorkEntry& entry);

// A note's length with its tied pieces in the following measures (same status, pitch and
// off velocity, Flag 0, continuing from the previous measure), and the pieces themselves.
std::int32_t TiedLength(const MeasureBlock* block, const std::uint8_t* note);
void ForEachTiedPiece(MeasureBlock* block, const std::uint8_t* note,
                      const std::function<void(std::uint8_t* piece)>& visit);

// The continuous-data commands and Change Channel widen the in-place walks to key-pressure
// events while they run; the widening lasts as long as this object, on every way out.
struct KeyPressureWidening {
    bool Mode = false;
    int Pitch = 0;  // for a graph window's selection: only key pressure of this pitch
};
const KeyPressureWidening& KeyPressure();
class KeyPressureScope {
public:
    explicit KeyPressureScope(int pitch);
    ~KeyPressureScope();
    KeyPressureScope(const KeyPressureScope&) = delete;
    KeyPressureScope& operator=(const KeyPressureScope&) = delete;
};

// The action on one selected event's bytes: the argument of the in-place walk, or the ramp's
// value for the event.
using EventAction = std::function<void(std::uint8_t* event, int value)>;

// Calls action (event, argument) on every selected event whose (Status & statusMask) is
// statusValue, in track, measure and event order. With key pressure widened, key-pressure events
// of the selection count whatever the status test; a graph window's selection then takes only
// those of its pitch. Selections of the Event Editor and the Piano Roll ask the owner's test.
// A note is taken by its head, and its later pieces, wherever they lie, get the status and
// velocities the action gave the head.
void ForEachSelectedEvent(const EventAction& action, int argument, int statusMask, int statusValue,
                          const ChangeRegion& region);

// As ForEachSelectedEvent, handing each selected event (a tied note's head alone) with its
// measure's block, its track and its distance in clocks from the selection's first clock.
// Holds one track at a time.
struct PlacedEvent {
    MeasureBlock* Block;
    std::uint8_t* Event;
    int Track;
    std::int64_t Position;
};
using PlacedEventAction = std::function<void(const PlacedEvent& event)>;
void ForEachPlacedEvent(const PlacedEventAction& action, int statusMask, int statusValue,
                        const ChangeRegion& region);

// The key-pressure graph's pitch: a graph window's selection of key pressure takes only this
// key's events while key pressure is widened.
int& GraphKeyPressurePitch();

// As ForEachSelectedEvent, with value = startValue + (p - S) x (endValue - startValue) / L for
// an event at p clocks, where S and S + L are the selection's first and last clock. Each track
// is held from the engine while its events change.
void RampSelectedEvents(const EventAction& action, int startValue, int endValue, int statusMask,
                        int statusValue, const ChangeRegion& region);

// The after-change steps of a mark-style Change command: registers the change under `kind`
// (unless the walk could not start), marks the song modified and redraws the window kinds.
void FinishMarkedChange(const CollectOutcome& outcome, const Selection& undoRegion, int kind,
                        std::span<const int> redrawKinds);

// The snapshot region of an in-place Change command that changes notes: the selection, its last
// measure moved on over the following measures that the ties of notes going on reach, so that
// undo gives their pieces back too.
Selection InPlaceUndoRegion(const Selection& selection);

// The undo region of a mark-style Change command: the selection's tracks from `from` to the last
// clock of the song's last measure, every pitch, taken after the walk so that measures the walk
// added are covered.
Selection ChangeUndoRegion(const Selection& selection, SongPosition from);

}  // namespace velmora
