/*
 * Rewrites selected MIDI events in place, first turning one data type into another and then
 * changing the values of the type they end up with; either pass can be off. The command takes one
 * undo snapshot for both passes and walks the region with small per-event functions. These refuse
 * events that are not theirs, because the walk is given only a status kind, which cannot tell
 * controller numbers apart. The dialog's check fills the same settings structure that the command
 * reads.
 */
#include "transform/ChangeContinuous.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "resources/WindowKinds.h"
#include "song/MidiMessages.h"
#include "song/RedrawSink.h"
#include "song/SongState.h"
#include "song/Undo.h"

namespace velmora {

namespace {

constexpr int kBendCenter = 8192;
constexpr int kBendMax = 16383;

// A dialog pitch-bend value (-128..128) as a 14-bit one.
int BendOf(int value) {
    // -128 gives 0 and 0 gives 8192, but 128 gives 16384, one more than 14 bits hold, so results
    // built from it are clamped again.
    return (value + 128) * 64;
}

bool OfType(int type, int controller, const std::uint8_t* e) {
    const std::uint8_t kind = StatusKind(e[2]);
    switch (type) {
        case kBendType:
            return kind == kPitchBend;
        case kModulationType:
            return kind == kControlChange && e[3] == 1;
        case kPressureType:
            return kind == kChannelPressure || kind == kKeyPressure;
        default:
            return kind == kControlChange && e[3] == controller;
    }
}

// Gives the unclamped result. Percentages scale the distance from the center, so a bend of 12288
// at 50 percent becomes 4096 / 2 + 8192 = 10240; for the other types the center is 0 and the value
// itself is scaled.
int NewValue(int mode, int old, int argument, int center) {
    switch (mode) {
        case kPercentValues:
        case kSmoothPercent:
            return static_cast<int>((std::int64_t{old} - center) * argument / 100) + center;
        case kAddValues:
            return old + argument;
        default:
            return argument;
    }
}

// The controller number the value actions of `type` require.
int ControllerOfValues(const ContinuousSettings& s, int type) {
    // After a map the events carry the target's controller number, so that is the one to match.
    // Bend and pressure ignore the number.
    if (type == kModulationType) return 1;
    return s.MapOn ? s.TargetController : s.SourceController;
}

}  // namespace

ContinuousSettings& CurrentContinuousSettings() {
    static ContinuousSettings settings;
    return settings;
}

int ContinuousStatus(int type) {
    switch (type) {
        case kBendType:
            return kPitchBend;
        case kPressureType:
            return kChannelPressure;
        default:
            return kControlChange;
    }
}

bool ChangeContinuousValue(const ContinuousSettings& s, int type, int controller, int mode,
                           int argument, std::uint8_t* e) {
    if (!OfType(type, controller, e)) return false;
    if (type == kBendType) {
        int v = NewValue(mode, e[4] * 128 + e[3], argument, kBendCenter);
        v = std::clamp(v, 0, kBendMax);
        if (s.ContinuousLowOn) v = std::max(v, BendOf(s.ContinuousLow));
        if (s.ContinuousHighOn) v = std::min(v, BendOf(s.ContinuousHigh));
        // Needed a second time after the limits: a low limit of 128 raises v to 16384, whose upper
        // part would be 128 and no longer a 7-bit data byte.
        v = std::clamp(v, 0, kBendMax);
        e[3] = static_cast<std::uint8_t>(v & 0x7F);
        e[4] = static_cast<std::uint8_t>(v / 128);
        return true;
    }
    // Channel pressure keeps its value in Data1, the others in Data2.
    std::uint8_t& byte = StatusKind(e[2]) == kChannelPressure ? e[3] : e[4];
    int v = std::clamp(NewValue(mode, byte, argument, 0), 0, 127);
    if (s.ContinuousLowOn && v < s.ContinuousLow)
        v = s.ContinuousLow;
    else if (s.ContinuousHighOn && v > s.ContinuousHigh)
        v = s.ContinuousHigh;
    byte = static_cast<std::uint8_t>(v);
    return true;
}

// Lifts the value out of the source event into a 7-bit high part and, for bends, a low part, then
// writes it in the target's layout. Only bend to bend keeps the low part: a bend of 10300 (80 x
// 128 + 60) becomes controller value 80, and a controller value of 64 becomes a bend of 8192, the
// center.
bool MapContinuousEvent(const ContinuousSettings& s, std::uint8_t* e) {
    const std::uint8_t kind = StatusKind(e[2]);
    std::uint8_t high = e[4], low = 0;
    switch (s.SourceType) {
        case kBendType:
            if (kind != kPitchBend) return false;
            low = e[3];
            break;
        case kModulationType:
            if (kind != kControlChange || e[3] != 1) return false;
            break;
        case kPressureType:
            // Channel pressure has its value in Data1; key pressure has the pitch there and its
            // value in Data2, which `high` already holds.
            if (kind == kChannelPressure)
                high = e[3];
            else if (kind != kKeyPressure)
                return false;
            break;
        default:
            if (kind != kControlChange || e[3] != s.SourceController) return false;
            break;
    }
    const std::uint8_t channel = StatusChannel(e[2]);
    switch (s.TargetType) {
        case kBendType:
            e[2] = kPitchBend | channel;
            e[3] = low;
            e[4] = high;
            break;
        case kModulationType:
            e[2] = kControlChange | channel;
            e[3] = 1;
            e[4] = high;
            break;
        case kPressureType:
            e[2] = kChannelPressure | channel;
            e[3] = high;
            e[4] = 0;
            break;
        default:
            e[2] = kControlChange | channel;
            e[3] = static_cast<std::uint8_t>(s.TargetController);
            e[4] = high;
            break;
    }
    return true;
}

CollectOutcome RunChangeContinuous(const ContinuousSettings& s, const ChangeRegion& region) {
    RedrawKind(kEventEditor);
    RedrawKind(kGraphWindow);
    if (!SnapshotForUndo(region.Region(), kUndoChangeContinuous))
        return {CollectResult::NoBuffer, 0};
    // A set of event addresses, so that an event both mapped and given a new value counts once. It
    // relies on both passes rewriting events in place.
    std::unordered_set<const std::uint8_t*> touched;
    if (s.MapOn) {
        // The widening lasts to the end of this block, so the value pass starts without it and
        // asks for its own when it needs it.
        std::optional<KeyPressureScope> widened;
        if (s.SourceType == kPressureType) widened.emplace(GraphKeyPressurePitch());
        ForEachSelectedEvent(
            [&](std::uint8_t* e, int) {
                if (MapContinuousEvent(s, e)) touched.insert(e);
            },
            0, 0xF0, ContinuousStatus(s.SourceType), region);
    }
    if (s.ValuesOn) {
        // The value pass walks the region afresh by the resulting type, so selected events that
        // were of the target type before the map are changed too.
        const int type = s.MapOn ? s.TargetType : s.SourceType;
        const int controller = ControllerOfValues(s, type);
        const bool bend = type == kBendType;
        std::optional<KeyPressureScope> widened;
        if (type == kPressureType) widened.emplace(GraphKeyPressurePitch());
        const int status = ContinuousStatus(type);
        // Builds the callback for one mode. ChangeContinuousValue is handed only set, percentage
        // and add; the two ramp modes reuse the set or percentage callback and let the walk supply
        // the number for each event.
        auto action = [&](int mode) {
            return [&, mode](std::uint8_t* e, int value) {
                if (ChangeContinuousValue(s, type, controller, mode, value, e)) touched.insert(e);
            };
        };
        switch (s.ValueMode) {
            case kSetValues:
                ForEachSelectedEvent(action(kSetValues),
                                     bend ? BendOf(s.ContinuousSet) : s.ContinuousSet, 0xF0, status,
                                     region);
                break;
            case kPercentValues:
                ForEachSelectedEvent(action(kPercentValues), s.ContinuousPercent, 0xF0, status,
                                     region);
                break;
            case kSmoothValues:
                RampSelectedEvents(action(kSetValues), bend ? BendOf(s.SmoothFrom) : s.SmoothFrom,
                                   bend ? BendOf(s.SmoothTo) : s.SmoothTo, 0xF0, status, region);
                break;
            case kSmoothPercent:
                RampSelectedEvents(action(kPercentValues), s.SmoothPercentFrom, s.SmoothPercentTo,
                                   0xF0, status, region);
                break;
            default:
                // An amount is a difference, so it is scaled without the offset BendOf adds: 10
                // becomes 640, not 8832.
                ForEachSelectedEvent(action(kAddValues),
                                     bend ? s.ContinuousAdd * 64 : s.ContinuousAdd, 0xF0, status,
                                     region);
                break;
        }
    }
    MarkSongModified();
    RedrawKind(kEventEditor);
    RedrawKind(kGraphWindow);
    return {CollectResult::Done, touched.size()};
}

ContinuousTexts ContinuousFieldTexts(const ContinuousSettings& s) {
    auto text = [](int v) { return std::to_string(v); };
    // The order must follow the members of ContinuousTexts; they are all strings, so a swapped
    // pair would still compile and fill the wrong fields.
    return {text(s.SourceController),  text(s.TargetController), text(s.ContinuousSet),
            text(s.ContinuousPercent), text(s.SmoothFrom),       text(s.SmoothTo),
            text(s.SmoothPercentFrom), text(s.SmoothPercentTo),  text(s.ContinuousAdd),
            text(s.ContinuousLow),     text(s.ContinuousHigh)};
}

FieldCheck CheckContinuousInput(const ContinuousSettings& boxes, const ContinuousTexts& t,
                                ContinuousSettings& result) {
    FieldCheck check;
    ContinuousSettings s = boxes;
    auto field = [&](int id, const std::string& text, int low, int high, int& into) {
        if (const std::optional<int> v = CheckedField(check, id, text, low, high)) into = *v;
    };
    auto labelled = [&](int id, const std::string& text, int low, int high, int textId, int& into) {
        if (const std::optional<int> v =
                CheckedLabelledField(check, id, text, low, high, LoadText(textId)))
            into = *v;
    };
    // Both controller numbers are checked whatever types are chosen, even when neither is used.
    field(kSourceControllerId, t.SourceController, 0, 127, s.SourceController);
    field(kTargetControllerId, t.TargetController, 0, 127, s.TargetController);
    if (s.ValuesOn) {
        // The range follows the type the values act on: with a bend mapped to a controller the
        // fields take 0 to 127, not -128 to 128.
        const bool bend = (s.MapOn ? s.TargetType : s.SourceType) == kBendType;
        const int low = bend ? -128 : 0;
        const int high = bend ? 128 : 127;
        switch (s.ValueMode) {
            case kSetValues:
                field(kContinuousSetId, t.Set, low, high, s.ContinuousSet);
                break;
            case kPercentValues:
                field(kContinuousPercentId, t.Percent, 1, 999, s.ContinuousPercent);
                break;
            case kSmoothValues:
                field(kSmoothFromId, t.SmoothFrom, low, high, s.SmoothFrom);
                field(kSmoothToId, t.SmoothTo, low, high, s.SmoothTo);
                break;
            case kSmoothPercent:
                labelled(kSmoothPercentFromId, t.SmoothPercentFrom, 1, 999, kTextSmoothPercent,
                         s.SmoothPercentFrom);
                labelled(kSmoothPercentToId, t.SmoothPercentTo, 1, 999, kTextSmoothPercent,
                         s.SmoothPercentTo);
                break;
            default:
                field(kContinuousAddId, t.Add, bend ? -128 : -127, high, s.ContinuousAdd);
                break;
        }
        // Unticked limits are not checked, and the numbers already in `boxes` are kept.
        if (s.ContinuousLowOn)
            labelled(kContinuousLowId, t.Low, low, high, kTextLowLimitValue, s.ContinuousLow);
        if (s.ContinuousHighOn)
            labelled(kContinuousHighId, t.High, low, high, kTextHighLimitValue, s.ContinuousHigh);
    }
    if (check.Ok()) result = s;
    return check;
}

}  // namespace velmora
