#pragma once
// Change Continuous Data: turns the selected events of one data type into another ("M&ap Data
// Type To :") and/or changes their values ("Change Data &Values :"): set, percentage, a ramp
// between two values or two percentages, add, each held within low and high limits.
//
// The data types: pitch bend (0xEn), modulation (controller 1), key and channel pressure (0xDn,
// and 0xAn while the walk takes key pressure too) and one controller number. A pitch bend's
// value is Data2 x 128 + Data1 (center 8192); the dialog's pitch-bend values run -128..128 and
// stand for (value + 128) x 64.
#include <cstdint>
#include <string>

#include "transform/FieldCheck.h"
#include "transform/RegionWalk.h"

namespace velmora {

enum ContinuousType { kBendType = 0, kModulationType = 1, kPressureType = 2, kControllerType = 3 };
inline constexpr int kContinuousTypeCount = 4;

enum ContinuousValueMode {
    kSetValues = 0,      // "S&et all values to"
    kPercentValues = 1,  // "Chan&ge to" a percentage
    kSmoothValues = 2,   // "Change &smoothly from" one value to another
    kSmoothPercent = 3,  // "Change &smoothly from" one percentage to another
    kAddValues = 4,      // "A&dd"
    kValueModeCount
};

struct ContinuousSettings {
    int SourceType = kControllerType;
    int SourceController = 0;
    bool MapOn = false;
    int TargetType = kControllerType;
    int TargetController = 0;
    bool ValuesOn = false;
    int ValueMode = kPercentValues;
    int ContinuousSet = 0;
    int ContinuousPercent = 100;
    int SmoothFrom = 0, SmoothTo = 127;
    int SmoothPercentFrom = 100, SmoothPercentTo = 100;
    int ContinuousAdd = 0;
    bool ContinuousLowOn = false, ContinuousHighOn = false;
    int ContinuousLow = 0, ContinuousHigh = 127;
    friend bool operator==(const ContinuousSettings&, const ContinuousSettings&) = default;
};

// The settings the dialog opens with, kept after OK for the program's run.
ContinuousSettings& CurrentContinuousSettings();

// The type's status kind (0xE0, 0xB0 or 0xD0).
int ContinuousStatus(int type);

// One event of the type (and, for controllers, of the controller number) takes a value:
// v = value, old x pct / 100 or old + amount by `mode` (the three that act on one number; a ramp
// hands out set or percentage values). A pitch bend's set value and amount are already 14-bit
// ((v + 128) x 64 and amount x 64). The result is held by the limits, then within the type's
// range. False when the event is not of the type.
bool ChangeContinuousValue(const ContinuousSettings& s, int type, int controller, int mode,
                           int argument, std::uint8_t* event);

// Rewrites an event of the source type as the target type, keeping its channel. False when the
// event is not of the source type (a modulation or controller event of another number).
bool MapContinuousEvent(const ContinuousSettings& s, std::uint8_t* event);

// The command: takes a snapshot for undo (kind 9; nothing changes when it is refused), maps the
// selected events and changes the values of the type they now have, and marks the song
// modified. Events counts those the map or the values touched.
CollectOutcome RunChangeContinuous(const ContinuousSettings& s, const ChangeRegion& region);

// The dialog's controls: the four type buttons of the source from 1104 and of the target from
// 1110, the five mode buttons in ContinuousValueMode's order.
inline constexpr int kSourceTypeIds[kContinuousTypeCount] = {1104, 1105, 1106, 1107};
inline constexpr int kSourceControllerId = 1108;
inline constexpr int kMapOnId = 1109;
inline constexpr int kTargetTypeIds[kContinuousTypeCount] = {1110, 1111, 1112, 1113};
inline constexpr int kTargetControllerId = 1114;
inline constexpr int kValuesOnId = 1115;
inline constexpr int kValueModeIds[kValueModeCount] = {1116, 1117, 1118, 129, 1119};
inline constexpr int kContinuousSetId = 1120;
inline constexpr int kContinuousPercentId = 1121;
inline constexpr int kSmoothFromId = 1122;
inline constexpr int kSmoothToId = 1123;
inline constexpr int kSmoothPercentFromId = 116;
inline constexpr int kSmoothPercentToId = 117;
inline constexpr int kContinuousAddId = 1124;
inline constexpr int kContinuousLowOnId = 121;
inline constexpr int kContinuousLowId = 122;
inline constexpr int kContinuousHighOnId = 123;
inline constexpr int kContinuousHighId = 124;

struct ContinuousTexts {
    std::string SourceController, TargetController, Set, Percent, SmoothFrom, SmoothTo,
        SmoothPercentFrom, SmoothPercentTo, Add, Low, High;
};
ContinuousTexts ContinuousFieldTexts(const ContinuousSettings& s);

// OK's checks: both controller numbers 0-127; with "Change Data &Values :" the chosen mode's
// fields in the range of the type the values change (the target's after a map): pitch bend
// -128..128, others 0..127 (add -127..127), percentages 1-999; then the ticked limits in the
// type's range ("The low limit value ...", "The hi limit value ..."). `boxes` holds the
// buttons and boxes; on success `result` gets them with the fields.
FieldCheck CheckContinuousInput(const ContinuousSettings& boxes, const ContinuousTexts& texts,
                                ContinuousSettings& result);

}  // namespace velmora
