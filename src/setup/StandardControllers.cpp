/*
 * Looks up the MIDI standard's name for a controller number in a fixed table, which holds only the
 * numbers that have a name.
 */
#include "setup/StandardControllers.h"

#include <array>
#include <utility>

namespace velmora {

namespace {

// The size is written out and must change with the list: one entry too many doesn't compile, and a
// size too large leaves zero-filled pairs at the end. Position and number differ, as 4 "Foot
// Pedal" is at index 3.
constexpr std::array<std::pair<int, std::string_view>, 65> kNames{{
    {0, "Bank Select"},
    {1, "Modulation"},
    {2, "Breath"},
    {4, "Foot Pedal"},
    {5, "Portamento Time"},
    {6, "Data Entry"},
    {7, "Volume"},
    {8, "Balance"},
    {10, "Pan"},
    {11, "Expression"},
    {12, "Effect Control 1"},
    {13, "Effect Control 2"},
    {16, "General Purpose 1"},
    {17, "General Purpose 2"},
    {18, "General Purpose 3"},
    {19, "General Purpose 4"},
    {32, "Bank Select LSB"},
    {33, "Modulation LSB"},
    {34, "Breath LSB"},
    {36, "Foot Pedal LSB"},
    {37, "Portamento Time LSB"},
    {38, "Data Entry LSB"},
    {39, "Volume LSB"},
    {40, "Balance LSB"},
    {42, "Pan LSB"},
    {43, "Expression LSB"},
    {64, "Sustain Pedal"},
    {65, "Portamento"},
    {66, "Sostenuto"},
    {67, "Soft Pedal"},
    {68, "Legato Pedal"},
    {69, "Hold 2"},
    {70, "Sound Variation"},
    {71, "Resonance"},
    {72, "Release Time"},
    {73, "Attack Time"},
    {74, "Brightness"},
    {75, "Decay Time"},
    {76, "Vibrato Rate"},
    {77, "Vibrato Depth"},
    {78, "Vibrato Delay"},
    {80, "General Purpose 5"},
    {81, "General Purpose 6"},
    {82, "General Purpose 7"},
    {83, "General Purpose 8"},
    {84, "Portamento Control"},
    {91, "Reverb Depth"},
    {92, "Tremolo Depth"},
    {93, "Chorus Depth"},
    {94, "Celeste Depth"},
    {95, "Phaser Depth"},
    {96, "Data Increment"},
    {97, "Data Decrement"},
    {98, "NRPN LSB"},
    {99, "NRPN MSB"},
    {100, "RPN LSB"},
    {101, "RPN MSB"},
    {120, "All Sound Off"},
    {121, "Reset Controllers"},
    {122, "Local Control"},
    {123, "All Notes Off"},
    {124, "Omni Off"},
    {125, "Omni On"},
    {126, "Mono On"},
    {127, "Poly On"},
}};

}  // namespace

// Compares numbers from the front of the table: 64 gives "Sustain Pedal", while 3 or a negative
// number matches nothing. The view points at a string literal, so callers may keep it.
std::string_view StandardControllerName(int controller) {
    for (const auto& [number, name] : kNames) {
        if (number == controller) return name;
    }
    // NameStandardControllers() relies on this empty view to leave a number out.
    return {};
}

}  // namespace velmora
