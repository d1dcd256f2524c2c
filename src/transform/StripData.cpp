/*
 * Turns the Strip Data choices into a test on single events, installs it in the current selection
 * and runs Cut or Copy over it. RunStripData freezes settings, owner and filter into StripRules,
 * which the installed test carries along. StripTest first asks StripTakes about the event's own
 * bytes, then, with a filter in use, finds the event's measure and, for a tied piece, its head,
 * and applies the filter there. CheckStripInput and StripFieldTexts convert between the settings
 * and the dialog's texts.
 */
#include "transform/StripData.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "resources/WindowKinds.h"
#include "song/Clipboard.h"
#include "song/Conductor.h"
#include "song/CopyOrCut.h"
#include "song/Measures.h"
#include "song/MidiMessages.h"
#include "song/Pitch.h"
#include "song/RedrawSink.h"
#include "song/Undo.h"

namespace velmora {

namespace {

// The filter's tests that an event answers by itself.
bool PassesOwnFilterTests(const ChangeFilterSettings& f, const std::uint8_t* e) {
    // Pitch and velocity limits concern notes alone; the channel test below applies to other
    // events too.
    if (IsNoteStatus(e[2])) {
        if (f.PitchOn && (e[3] < f.PitchLow || e[3] > f.PitchHigh)) return false;
        if (f.VelocityOn && (e[4] < f.VelocityLow || e[4] > f.VelocityHigh)) return false;
    }
    return !f.ChannelOn || StatusChannel(e[2]) == f.Channel;
}

// For a Piano Roll selection both pitch ranges must hold: P1-P2 of 60-72 with strip pitches 65-127
// takes 65-72.
bool TakesNote(const StripRules& r, const Selection& sel, const std::uint8_t* e) {
    const StripSettings& s = r.Settings;
    if (!s.StripNotes) return false;
    const int pitch = e[3];
    if (r.Owner == kOwnerPianoRoll && (pitch < sel.P1 || pitch > sel.P2)) return false;
    return pitch >= s.StripLowPitch && pitch <= s.StripHighPitch;
}

// Where an event the test is asked about lies: a measure of the song's track, or of the
// clipboard's copy of the track while Copy trims it (the copy's first measure is M1).
struct EventPlace {
    int List = 0;
    int FirstMeasure = 0;  // the song measure of the list's first measure
    int Measure = 0;
    MeasureBlock* Block = nullptr;
};

// Finds the measure whose bytes contain the pointer e, since the test is given an address and no
// measure. The list index is the song measure less firstMeasure: 0 for the song's own track, M1
// for the clipboard copy, whose list therefore starts at index 0.
std::optional<EventPlace> Find(int list, int firstMeasure, const Selection& sel,
                               const std::uint8_t* e) {
    MeasureBlock* b = MeasureAt(list, sel.M1 - firstMeasure);
    // std::less gives a consistent order even for pointers into different blocks, where a plain <
    // promises none.
    const std::less<const std::uint8_t*> before;
    for (int n = sel.M1; n <= sel.M2 && b != nullptr; ++n, b = NextMeasure(b)) {
        const std::uint8_t* data = b->Data();
        if (!before(e, data) && before(e, data + EventBytes(b)))
            return EventPlace{list, firstMeasure, n, b};
    }
    return std::nullopt;
}

std::optional<EventPlace> PlaceOf(const Selection& sel, int track, const std::uint8_t* e) {
    if (track < 0 || track >= kTrackCount) return std::nullopt;
    if (auto place = Find(track, 0, sel, e)) return place;
    // Clipboard lists follow the selection's tracks in order: with T1 = 3, track 5 is looked up in
    // kClipboardLists + 2.
    const int copy = kClipboardLists + track - sel.T1;
    if (track < sel.T1 || ListHead(copy) == nullptr) return std::nullopt;
    return Find(copy, sel.M1, sel, e);
}

// The head of a continuation piece at `place`, whatever its mark (Cut removes a head before
// it asks about its pieces), among the selection's measures; null when it starts before them.
const std::uint8_t* HeadOf(const Selection& sel, EventPlace& place, const std::uint8_t* piece) {
    // Goes back one measure at a time, following pieces that continue into the next measure, until
    // one does not continue from before. For a piece in measure 7 whose note starts in 5, it
    // passes the middle piece in 6 and leaves `place` at 5, which the caller needs for the
    // filter's tests.
    for (int n = place.Measure - 1; n >= sel.M1; --n) {
        MeasureBlock* b = MeasureAt(place.List, n - place.FirstMeasure);
        if (b == nullptr) return nullptr;
        const std::uint8_t* found = nullptr;
        const std::uint8_t* data = b->Data();
        for (std::uint32_t o = 0; o < EventBytes(b); o += EventSize(data + o)) {
            const std::uint8_t* e = data + o;
            // A link is matched by status, pitch and off velocity; the last match in the measure
            // wins.
            if (e[2] == piece[2] && e[3] == piece[3] && e[5] == piece[5] &&
                (e[6] & kContinuesToNext) != 0)
                found = e;
        }
        if (found == nullptr) return nullptr;
        place.Measure = n;
        place.Block = b;
        if ((found[6] & kContinuedFromPrevious) == 0) return found;
    }
    return nullptr;
}

// The whole test: the rules, and the filter's tests of measure, sub-beat and length at the
// event's place (for a tied piece, at its head's).
bool StripTest(const StripRules& rules, const Selection& sel, int track, const std::uint8_t* e) {
    if (!StripTakes(rules, sel, e)) return false;
    if (!rules.UseFilter) return true;
    std::optional<EventPlace> place = PlaceOf(sel, track, e);
    if (!place) return true;  // a place the test cannot see: the rules decide
    const std::uint8_t* head = e;
    if (IsNoteStatus(e[2]) && (e[6] & kContinuedFromPrevious) != 0) {
        head = HeadOf(sel, *place, e);
        if (head == nullptr) return false;
        // A head in the first measure but before C1 lies outside the selection, so its pieces
        // stay, as they do when the head is in an earlier measure.
        if (place->Measure == sel.M1 && EventTime(head) < sel.C1) return false;
    }
    const int clocks = ConductorData(ConductorMeasureAt(place->Measure))->ClocksPerMeasure;
    // The filter gets the measure counted from the selection's first one, and the head's full tied
    // length, so each piece of a note gets the same answer as its head. Events other than notes
    // pass length 0.
    return PassesChangeFilter(rules.Filter, {place->Measure - sel.M1, clocks}, head,
                              IsNoteStatus(head[2]) ? TiedLength(place->Block, head) : 0);
}

// Counts the events the selection's test takes, a tied note once.
std::size_t CountTaken(const SelectionState& state) {
    const Selection& s = state.EditSelection;
    std::size_t count = 0;
    // The last track is capped so that a selection reaching past the song's tracks does not run on
    // into other lists.
    for (int t = s.T1; t <= std::min<int>(s.T2, kTrackCount - 1); ++t) {
        MeasureBlock* b = MeasureAt(t, s.M1);
        for (int n = s.M1; n <= s.M2 && b != nullptr; ++n, b = NextMeasure(b)) {
            const std::uint8_t* data = b->Data();
            for (std::uint32_t o = 0; o < EventBytes(b); o += EventSize(data + o)) {
                const std::uint8_t* e = data + o;
                if (IsNoteStatus(e[2]) && (e[6] & kContinuedFromPrevious) != 0) continue;
                if (IsLive(e) && EventSelected(state, s, t, n, e)) ++count;
            }
        }
    }
    return count;
}

}  // namespace

StripSettings& CurrentStripSettings() {
    static StripSettings settings;
    return settings;
}

bool StripTakes(const StripRules& r, const Selection& sel, const std::uint8_t* e) {
    const StripSettings& s = r.Settings;
    // Events carrying another flag, such as ones already taken out but kept for undo, are never
    // taken.
    if (EventFlag(e) != kFlagPlain) return false;
    if (r.UseFilter && !PassesOwnFilterTests(r.Filter, e)) return false;
    if (s.StripChannelOn && StatusChannel(e[2]) != s.StripChannel) return false;
    if (IsNoteStatus(e[2])) return TakesNote(r, sel, e);
    switch (StatusKind(e[2])) {
        case kKeyPressure:
            return s.StripKeyPressure && (r.Owner != kOwnerGraph || e[3] == r.KeyPressurePitch);
        case kControlChange:
            // Controller 1 answers to StripModulation alone; neither StripControllers nor a chosen
            // controller number affects it.
            if (e[3] == 1) return s.StripModulation;
            return s.StripControllers &&
                   (!s.StripOnlyController || e[3] == s.StripControllerNumber);
        case kProgramChange:
            return s.StripProgramChange;
        case kChannelPressure:
            return s.StripChannelPressure;
        case kPitchBend:
            return s.StripPitchBend;
        default:
            return false;
    }
}

CollectOutcome RunStripData(const StripSettings& s, const ChangeRegion& region) {
    CommitPendingChange();
    SelectionState& state = CurrentSelection();
    StripRules rules;
    rules.Settings = s;
    // Opens the range only in the rules' copy, so the pitches in the caller's settings survive for
    // the next time the box is ticked.
    if (!s.StripNotesBetween) {
        rules.Settings.StripLowPitch = 0;
        rules.Settings.StripHighPitch = 127;
    }
    // The owner is taken before the selection stops having one.
    rules.Owner = state.SelectionOwner;
    rules.KeyPressurePitch = GraphKeyPressurePitch();
    rules.UseFilter = region.Filter != nullptr;
    if (region.Filter) rules.Filter = *region.Filter;
    state.SelectionEvents = s.StripNotes ? kSelectNotesOnly : kSelectAllEvents;
    // The rules are captured by value because the test stays in the selection after this function
    // has returned.
    state.Test = [rules](const Selection& sel, int track, const std::uint8_t* e) {
        return StripTest(rules, sel, track, e);
    };
    state.SelectionOwner = kOwnerNone;
    // Counted with the new test in place but before the cut, which would leave the events no
    // longer live to count.
    const std::size_t taken = state.HasSelection ? CountTaken(state) : 0;
    const bool done = CopyOrCut(s.StripCopy ? CutKind::Copy : CutKind::Cut);
    for (int kind : {kPianoRoll, kEventEditor, kGraphWindow, kTrackEditor, kNotationEditor})
        RedrawKind(kind);
    return {done ? CollectResult::Done : CollectResult::NoBuffer, taken};
}

StripTexts StripFieldTexts(const StripSettings& s) {
    // The channel is held as 0-15 and shown one higher, so 9 reads as "10".
    return {std::to_string(s.StripChannel + 1), std::to_string(s.StripControllerNumber),
            FormatPitch(s.StripLowPitch), FormatPitch(s.StripHighPitch)};
}

FieldCheck CheckStripInput(const StripSettings& boxes, const StripTexts& texts,
                           StripSettings& result) {
    FieldCheck check;
    // Fields are read into a copy, and `result` is written only if no ticked field failed.
    StripSettings s = boxes;
    // A field whose box is not ticked keeps what it holds when that is a number in range.
    auto number = [&](bool on, int id, const std::string& text, int low, int high, int& into) {
        // Each field gets its own check, so a bad text behind an unticked box does not block OK;
        // of the ticked ones, the first failure is the one reported.
        FieldCheck own;
        if (const std::optional<int> v = CheckedField(own, id, text, low, high))
            into = *v;
        else if (on && check.Ok())
            check = own;
    };
    auto pitch = [&](bool on, int id, const std::string& text, int& into) {
        FieldCheck own;
        if (const std::optional<int> v = CheckedPitchField(own, id, text))
            into = *v;
        else if (on && check.Ok())
            check = own;
    };
    // Starts from the shown number, so an unreadable text behind an unticked box gives back the
    // old channel: 9 becomes 10, stays 10 and is stored as 9.
    int channel = s.StripChannel + 1;
    number(s.StripChannelOn, kStripChannelId, texts.Channel, 1, 16, channel);
    s.StripChannel = channel - 1;
    number(s.StripOnlyController, kStripControllerNumberId, texts.ControllerNumber, 0, 127,
           s.StripControllerNumber);
    pitch(s.StripNotesBetween, kStripLowPitchId, texts.LowPitch, s.StripLowPitch);
    pitch(s.StripNotesBetween, kStripHighPitchId, texts.HighPitch, s.StripHighPitch);
    if (check.Ok()) result = s;
    return check;
}

}  // namespace velmora
