/*
 * Thins dense controller, pitch bend and pressure data by flagging superfluous events in place.
 * For each event of the walk ThinStreamOf picks a stream, and ThinStep then settles the fate of
 * the candidate before it, so the streams carry pointers to earlier events from one call to the
 * next. A track's events must arrive together, because a change of track clears the streams.
 * CheckThinInput builds the settings that steer all this from the dialog's texts.
 */
#include "transform/ThinContinuous.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include "resources/WindowKinds.h"
#include "song/MidiMessages.h"
#include "song/SongHooks.h"
#include "song/Undo.h"

namespace velmora {

ThinSettings& CurrentThinSettings() {
    static ThinSettings settings;
    return settings;
}

int ThinValue(const std::uint8_t* e) {
    switch (StatusKind(e[2])) {
        case kChannelPressure:
            return e[3];
        case kPitchBend:
            // The centre, data bytes 0 and 64, gives 8192 / 64 - 128 = 0, so the return-to-zero
            // rule also works for bends. Results run from -128 to 127, and bends within the same
            // 64 steps count as equal.
            return (e[4] * 128 + e[3]) / 64 - 128;
        default:
            return e[4];
    }
}

ThinStream* ThinStreamOf(const ThinSettings& s, ThinStreams& streams, const std::uint8_t* e) {
    switch (StatusKind(e[2])) {
        case kKeyPressure:
            return s.ThinKeyPressure ? &streams.KeyPressure[e[3] & 0x7F] : nullptr;
        case kControlChange:
            // The chosen controller takes precedence over thinning all of them, and when it is
            // number 1 it also comes before the modulation setting.
            if (s.ThinControllers && !s.ThinOnlyController)
                return &streams.Controllers[e[3] & 0x7F];
            if (s.ThinOnlyController && e[3] == s.ThinControllerNumber)
                return &streams.ChosenController;
            if (s.ThinModulation && e[3] == 1) return &streams.Modulation;
            return nullptr;
        case kChannelPressure:
            return s.ThinChannelPressure ? &streams.ChannelPressure : nullptr;
        case kPitchBend:
            return s.ThinPitchBend ? &streams.PitchBend : nullptr;
        default:
            return nullptr;
    }
}

// Take 10 clocks, no value test, and rising values at clocks 0, 4, 8 and 12. 4 is too close to 0
// and waits in state 2; 8 is measured from 0 as well, so 4 goes and 8 waits; 12 is far enough, so
// 8 goes, leaving 0 and 12. A stream's final candidate stays even in state 2, since only a later
// event can remove it.
int ThinStep(const ThinSettings& s, ThinStream& stream, std::uint8_t* e, std::int64_t t) {
    if (stream.Last == nullptr) {
        stream.State = 1;
        stream.Last = e;
        stream.LastTime = t;
        return 0;
    }
    const int v = ThinValue(e);
    const int lv = ThinValue(stream.Last);
    if (v == lv) {
        EventFlag(e) = kFlagRemoved;
        return 1;
    }
    const bool previous = stream.Previous != nullptr;
    const int pv = previous ? ThinValue(stream.Previous) : 0;
    // Last is a peak or valley between its neighbours, so it is kept even if it was due to go.
    if (previous && ((lv < pv && lv < v) || (lv > pv && lv > v))) stream.State = 1;
    int next = 1;  // a return to zero keeps its predecessor
    if (v != 0 || lv == 0) {
        // A test that is switched off gets the limit 1: times then match only on the same clock,
        // and values not at all, as equal ones have already returned.
        const std::int64_t d = s.ThinTimesOn ? s.ThinClocks : 1;
        const int f = s.ThinValuesOn ? s.ThinValues : 1;
        // In state 2 Last is about to go, so distances are taken from Previous, which will be this
        // event's neighbour.
        const bool settled = stream.State == 2;
        if (!settled && std::llabs(t - stream.LastTime) < d)
            next = 2;
        else if (settled && previous && std::llabs(t - stream.PreviousTime) < d)
            next = 2;
        else if ((!settled && std::abs(v - lv) < f) ||
                 (settled && previous && std::abs(v - pv) < f))
            next = 2;
        else
            next = 0;
    }
    int removed = 0;
    if (stream.State == 2) {
        EventFlag(stream.Last) = kFlagRemoved;
        removed = 1;
    } else {
        stream.Previous = stream.Last;
        stream.PreviousTime = stream.LastTime;
    }
    stream.State = next;
    stream.Last = e;
    stream.LastTime = t;
    return removed;
}

CollectOutcome RunThinContinuous(const ThinSettings& s, const ChangeRegion& region) {
    CommitPendingChange();
    WaitCursorScope wait;
    const SelectionState& state = region.State;
    const int kind = state.SelectionEvents;
    std::optional<KeyPressureScope> widened;
    if (s.ThinKeyPressure) widened.emplace(GraphKeyPressurePitch());
    auto streams = std::make_unique<ThinStreams>();
    int track = -1;
    std::size_t removed = 0;
    ForEachPlacedEvent(
        [&](const PlacedEvent& p) {
            if (p.Track != track) {
                *streams = ThinStreams{};
                track = p.Track;
            }
            if (ThinStream* stream = ThinStreamOf(s, *streams, p.Event))
                removed += static_cast<std::size_t>(ThinStep(s, *stream, p.Event, p.Position));
        },
        kind == kSelectAllEvents ? 0 : 0xF0, kind, region);
    const CollectOutcome outcome{CollectResult::Done, removed};
    const Selection& sel = region.Region();
    constexpr int kRedrawn[] = {kTrackEditor, kGraphWindow, kEventEditor};
    FinishMarkedChange(outcome, ChangeUndoRegion(sel, {sel.M1, sel.C1}), kUndoThinData, kRedrawn);
    return outcome;
}

ThinTexts ThinFieldTexts(const ThinSettings& s) {
    return {std::to_string(s.ThinControllerNumber), std::to_string(s.ThinClocks),
            std::to_string(s.ThinValues)};
}

FieldCheck CheckThinInput(const ThinSettings& boxes, const ThinTexts& texts, ThinSettings& result) {
    FieldCheck check;
    const auto number =
        CheckedField(check, kThinControllerNumberId, texts.ControllerNumber, 0, 127);
    const auto clocks = CheckedField(check, kThinClocksId, texts.Clocks, 1, 9999);
    const auto values = CheckedField(check, kThinValuesId, texts.Values, 1, 255);
    // The optionals may be read only past this check, and a failure leaves result untouched.
    if (!check.Ok()) return check;
    result = boxes;
    result.ThinControllerNumber = *number;
    result.ThinClocks = *clocks;
    result.ThinValues = *values;
    return check;
}

}  // namespace velmora
