/*
 * Checks the dialog's velocity fields and rewrites note velocities in place. RunChangeVelocity
 * takes the undo snapshot, then picks by mode a walk over the selection and one of three actions;
 * the walk supplies the argument, and the action goes through ChangeNoteVelocities,
 * ChangedVelocity and LimitedVelocity. The settings stay constant through a run, so the result for
 * a note depends only on its old velocities and that argument.
 */
#include "transform/ChangeVelocity.h"

#include <algorithm>
#include <span>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "resources/WindowKinds.h"
#include "song/MeasureBlock.h"
#include "song/RedrawSink.h"
#include "song/SongState.h"
#include "song/Undo.h"

namespace velmora {

VelocitySettings& CurrentVelocitySettings() {
    static VelocitySettings settings;
    return settings;
}

int LimitedVelocity(const VelocitySettings& s, int v) {
    // The high limit is tried first, and a value cut to it is not compared with the low one. With
    // low 80 and high 60, 90 becomes 60 and 50 becomes 80.
    if (s.LimitHighOn && v > s.LimitHigh) {
        v = s.LimitHigh;
    } else if (s.LimitLowOn && v < s.LimitLow) {
        v = s.LimitLow;
    }
    // Zero is kept out because a MIDI note-on with velocity 0 means note-off. The range also lets
    // the result fit the event's single byte.
    return std::clamp(v, 1, 127);
}

int ChangedVelocity(const VelocitySettings& s, VelocityAction action, int old, int argument) {
    switch (action) {
        case VelocityAction::Set:
            return LimitedVelocity(s, argument);
        case VelocityAction::Scale:
            // Truncation comes before the limits: 75 at 50 percent is 3750 / 100 = 37, and 1 at 50
            // percent is 0, which the final clamp lifts to 1.
            return LimitedVelocity(s, old * argument / 100);
        case VelocityAction::Add:
            return LimitedVelocity(s, old + argument);
    }
    return old;
}

namespace {

void ChangeNoteVelocities(const VelocitySettings& s, VelocityAction action, std::uint8_t* note,
                          int argument) {
    // Only a note has velocities at these bytes (on a short event they are Data2 and the mark).
    if (!IsNoteStatus(note[2])) return;
    auto* n = reinterpret_cast<NoteEvent*>(note);
    // Each velocity is worked out from its own old value with the same argument, so scaling keeps
    // a difference between on and off apart from rounding and limits.
    if (s.ChangeOn)
        n->OnVelocity =
            static_cast<std::uint8_t>(ChangedVelocity(s, action, n->OnVelocity, argument));
    if (s.ChangeOff)
        n->OffVelocity =
            static_cast<std::uint8_t>(ChangedVelocity(s, action, n->OffVelocity, argument));
}

}  // namespace

// This and the two functions below share one signature so that RunChangeVelocity can pass any of
// them as an Action.
void SetVelocity(const VelocitySettings& s, std::uint8_t* event, int value) {
    ChangeNoteVelocities(s, VelocityAction::Set, event, value);
}

void ScaleVelocity(const VelocitySettings& s, std::uint8_t* event, int percent) {
    ChangeNoteVelocities(s, VelocityAction::Scale, event, percent);
}

void AddVelocity(const VelocitySettings& s, std::uint8_t* event, int amount) {
    ChangeNoteVelocities(s, VelocityAction::Add, event, amount);
}

std::optional<std::size_t> RunChangeVelocity(const VelocitySettings& s,
                                             const ChangeRegion& region) {
    // The snapshot must precede the first write, since the walks overwrite the old velocities. An
    // empty result means nothing was touched, while 0 means the walk ran and met no note.
    if (!SnapshotForUndo(InPlaceUndoRegion(region.Region()), kUndoChangeVelocity))
        return std::nullopt;
    std::size_t changed = 0;
    using Action = void (*)(const VelocitySettings&, std::uint8_t*, int);
    // Binds the settings to an action and counts its calls, including those that leave a velocity
    // as it was. The action is captured by value because the parameter is gone once this lambda
    // returns.
    auto with = [&s, &changed](Action action) {
        return [&s, &changed, action](std::uint8_t* note, int argument) {
            action(s, note, argument);
            ++changed;
        };
    };
    // The upper four bits of a MIDI status byte give the message kind and the lower four the
    // channel: 0x93 under the mask 0xF0 gives 0x90, so notes of all channels match.
    constexpr int kNotes = 0x90;
    switch (s.VelocityMode) {
        case kVelocitySet:
            ForEachSelectedEvent(with(SetVelocity), s.SetValue, 0xF0, kNotes, region);
            break;
        case kVelocityRamp:
            RampSelectedEvents(with(SetVelocity), s.RampFrom, s.RampTo, 0xF0, kNotes, region);
            break;
        case kVelocityRampPercent:
            RampSelectedEvents(with(ScaleVelocity), s.RampPercentFrom, s.RampPercentTo, 0xF0,
                               kNotes, region);
            break;
        case kVelocityAdd:
            ForEachSelectedEvent(with(AddVelocity), s.AddValue, 0xF0, kNotes, region);
            break;
        // Takes kVelocityScale and any unknown mode, in step with the default case in
        // CheckVelocityInput.
        default:
            ForEachSelectedEvent(with(ScaleVelocity), s.Percent, 0xF0, kNotes, region);
            break;
    }
    MarkSongModified();
    RedrawKind(kEventEditor);
    return changed;
}

VelocityTexts VelocityFieldTexts(const VelocitySettings& s) {
    auto n = [](int v) { return std::to_string(v); };
    // Filled by position, so this order must stay that of the members of VelocityTexts.
    return {n(s.SetValue),      n(s.Percent),  n(s.RampFrom), n(s.RampTo),   n(s.RampPercentFrom),
            n(s.RampPercentTo), n(s.AddValue), n(s.LimitLow), n(s.LimitHigh)};
}

FieldCheck CheckVelocityInput(const VelocitySettings& boxes, const VelocityTexts& t,
                              VelocitySettings& result) {
    FieldCheck check;
    VelocitySettings s = boxes;
    // One row per edit field: the control, its text, the allowed range and the member that
    // receives the number. The text is a reference into the caller's texts, not a copy.
    struct Field {
        int id;
        const std::string& text;
        int low, high;
        int VelocitySettings::*value;
    };
    const Field set[] = {{kVelocitySetValueId, t.SetValue, 0, 127, &VelocitySettings::SetValue}};
    const Field scale[] = {{kVelocityPercentId, t.Percent, 0, 999, &VelocitySettings::Percent}};
    const Field ramp[] = {{kVelocityRampFromId, t.RampFrom, 1, 127, &VelocitySettings::RampFrom},
                          {kVelocityRampToId, t.RampTo, 1, 127, &VelocitySettings::RampTo}};
    const Field rampPercent[] = {
        {kVelocityRampPercentFromId, t.RampPercentFrom, 0, 999, &VelocitySettings::RampPercentFrom},
        {kVelocityRampPercentToId, t.RampPercentTo, 0, 999, &VelocitySettings::RampPercentTo}};
    const Field add[] = {{kVelocityAddValueId, t.AddValue, -127, 127, &VelocitySettings::AddValue}};
    // The span only points at one of the arrays above, so they must live until the loop has ended.
    std::span<const Field> fields;
    switch (s.VelocityMode) {
        case kVelocitySet:
            fields = set;
            break;
        case kVelocityRamp:
            fields = ramp;
            break;
        case kVelocityRampPercent:
            fields = rampPercent;
            break;
        case kVelocityAdd:
            fields = add;
            break;
        default:
            s.VelocityMode = kVelocityScale;
            fields = scale;
            break;
    }
    // Only the chosen mode's fields are read; the others keep the numbers from boxes, and bad text
    // in them does not stop OK.
    for (const Field& f : fields) {
        const std::optional<int> v = CheckedField(check, f.id, f.text, f.low, f.high);
        if (!v) return check;
        s.*f.value = *v;
    }
    const struct {
        bool on;
        int id;
        const std::string& text;
        int label;
        int VelocitySettings::*value;
        int unticked;
    } limits[] = {
        {s.LimitLowOn, kLimitLowId, t.LimitLow, kTextLowLimitValue, &VelocitySettings::LimitLow, 1},
        {s.LimitHighOn, kLimitHighId, t.LimitHigh, kTextHighLimitValue,
         &VelocitySettings::LimitHigh, 127},
    };
    for (const auto& l : limits) {
        // The text of an unticked limit is not looked at, and its neutral value replaces whatever
        // number was held before.
        if (!l.on) {
            s.*l.value = l.unticked;
            continue;
        }
        const std::optional<int> v =
            CheckedLabelledField(check, l.id, l.text, 1, 127, LoadText(l.label));
        if (!v) return check;
        s.*l.value = *v;
    }
    // Reached only when all the checks have passed; a failure above leaves the caller's result
    // unchanged.
    result = s;
    return check;
}

}  // namespace velmora
