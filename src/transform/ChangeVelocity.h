#pragma once
// Change Velocity: rewrites the on and/or off velocities of the selected notes in place: set to
// one value, scaled by a percentage, changed smoothly from one value or percentage to another
// along the selection, or raised or lowered by an amount; then held by the low and high limits
// and within 1-127.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "transform/FieldCheck.h"
#include "transform/RegionWalk.h"

namespace velmora {

enum : int {
    kVelocitySet = 0,          // "Set &all velocities to"
    kVelocityScale = 1,        // "&Change to" ... "% of current values"
    kVelocityRamp = 2,         // "Change &smoothly from" two values
    kVelocityRampPercent = 3,  // "Change &smoothly from" two percentages
    kVelocityAdd = 4,          // "A&dd" ... "to all values"
};

struct VelocitySettings {
    bool ChangeOn = true;
    bool ChangeOff = false;
    int VelocityMode = kVelocityScale;
    int SetValue = 64;
    int Percent = 100;
    int RampFrom = 64;
    int RampTo = 64;
    int RampPercentFrom = 100;
    int RampPercentTo = 100;
    int AddValue = 0;
    bool LimitLowOn = false;
    bool LimitHighOn = false;
    int LimitLow = 1;  // an unticked limit keeps 1 and 127, which change nothing
    int LimitHigh = 127;
    friend bool operator==(const VelocitySettings&, const VelocitySettings&) = default;
};

// The settings the dialog opens with: the defaults, then the last ones confirmed with OK.
VelocitySettings& CurrentVelocitySettings();

// A computed velocity held by the limits: above a ticked high limit it takes the limit,
// otherwise below a ticked low limit it takes that one; then it stays within 1-127.
int LimitedVelocity(const VelocitySettings& s, int v);

enum class VelocityAction { Set, Scale, Add };
// The new velocity for an old one: the argument itself, old x argument / 100 (truncated), or
// old + argument, then limited.
int ChangedVelocity(const VelocitySettings& s, VelocityAction action, int old, int argument);
// The actions of the walks on a selected note: its on velocity changed when ChangeOn, its off
// velocity when ChangeOff. An event that is not a note has no velocities and stays as it is.
void SetVelocity(const VelocitySettings& s, std::uint8_t* event, int value);
void ScaleVelocity(const VelocitySettings& s, std::uint8_t* event, int percent);
void AddVelocity(const VelocitySettings& s, std::uint8_t* event, int amount);

// The command: takes the undo snapshot (kind 11), changes every selected note by the mode, marks
// the song modified and redraws the Event Editor. The number of notes changed, or nothing when
// the user gave the change up for want of memory for undo.
std::optional<std::size_t> RunChangeVelocity(const VelocitySettings& s, const ChangeRegion& region);

// The dialog's controls.
inline constexpr int kVelocityOnId = 603;
inline constexpr int kVelocityOffId = 604;
inline constexpr int kVelocitySetId = 605;
inline constexpr int kVelocityScaleId = 606;
inline constexpr int kVelocityRampId = 607;
inline constexpr int kVelocityAddId = 608;
inline constexpr int kVelocitySetValueId = 609;
inline constexpr int kVelocityPercentId = 610;
inline constexpr int kVelocityRampFromId = 611;
inline constexpr int kVelocityRampToId = 612;
inline constexpr int kVelocityAddValueId = 613;
inline constexpr int kVelocityRampPercentId = 620;
inline constexpr int kVelocityRampPercentFromId = 621;
inline constexpr int kVelocityRampPercentToId = 622;
inline constexpr int kLimitLowOnId = 121;
inline constexpr int kLimitLowId = 122;
inline constexpr int kLimitHighOnId = 123;
inline constexpr int kLimitHighId = 124;

// The dialog's edit fields as typed.
struct VelocityTexts {
    std::string SetValue, Percent, RampFrom, RampTo, RampPercentFrom, RampPercentTo, AddValue,
        LimitLow, LimitHigh;
};
VelocityTexts VelocityFieldTexts(const VelocitySettings& s);

// OK's checks: the mode's fields (set 0-127, percent 0-999, smooth 1-127 each, smooth percent
// 0-999 each, add -127-127) with the highlighted-value message; then each ticked limit 1-127,
// named by its label. `boxes` carries the two velocity boxes, the mode and the limit boxes; on
// success `result` is `boxes` with the mode's fields and the limits read in, an unticked limit
// at 1 or 127.
FieldCheck CheckVelocityInput(const VelocitySettings& boxes, const VelocityTexts& texts,
                              VelocitySettings& result);

}  // namespace velmora
