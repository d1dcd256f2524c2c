#pragma once
// Humanize: adds small random amounts to the starts, lengths and velocities of the selected
// notes. Every amount is 0 or more, so notes only move later, grow longer and get louder. The
// amounts come from the program's own random generator, seeded once, so the same commands on
// the same song give the same result in every run.
#include <cstdint>
#include <string>

#include "transform/FieldCheck.h"
#include "transform/RegionWalk.h"
#include "transform/WorkEntry.h"

namespace velmora {

struct HumanizeSettings {
    bool StartOn = false;
    int StartRange = 0;  // clocks
    bool LengthOn = false;
    int LengthRange = 0;  // clocks
    bool VelocityOn = false;
    int VelocityRange = 0;
    friend bool operator==(const HumanizeSettings&, const HumanizeSettings&) = default;
};

// The settings the dialog opens with: the last ones confirmed with OK.
HumanizeSettings& CurrentHumanizeSettings();

// The generator: state = state x 214013 + 2531011 (mod 2^32), each result bits 16-30 of the new
// state (0-32767). Draw(n) gives a value from 0 to n.
class HumanizeRandom {
public:
    explicit HumanizeRandom(std::uint32_t seed = 1) : state_(seed) {}
    int Next();
    int Draw(int n) { return Next() % (n + 1); }

private:
    std::uint32_t state_;
};
// The program-wide generator, seeded with 1 when the program starts and never again.
HumanizeRandom& ProgramHumanizeRandom();

// One collected note, drawing in this order: start, length, off velocity, on velocity; a range
// that is off or 0 draws nothing. Velocities stay within 1-127.
void HumanizeEntry(const HumanizeSettings& s, HumanizeRandom& random, WorkEntry& entry);

// The command: commits the pending change, puts every selected note back humanized (a tied note
// whole, from its head) and registers the change, kind 12, over the selected tracks from the
// song's start to its end.
CollectOutcome RunHumanize(const HumanizeSettings& s, const ChangeRegion& region);

// The dialog's controls.
inline constexpr int kHumanizeStartOnId = 803;
inline constexpr int kHumanizeStartId = 804;
inline constexpr int kHumanizeLengthOnId = 806;
inline constexpr int kHumanizeLengthId = 807;
inline constexpr int kHumanizeVelocityOnId = 809;
inline constexpr int kHumanizeVelocityId = 810;

inline constexpr int kMaxHumanizeRange = 32767;

struct HumanizeTexts {
    std::string Start, Length, Velocity;
};
HumanizeTexts HumanizeFieldTexts(const HumanizeSettings& s);

// OK's checks: each ticked range must be 0-32767 (a negative range has no amounts to draw). The
// fields of boxes not ticked are kept when they hold such a number.
FieldCheck CheckHumanizeInput(const HumanizeSettings& boxes, const HumanizeTexts& texts,
                              HumanizeSettings& result);

}  // namespace velmora
