#pragma once
// Strip Data: cuts or copies, within the selection, only the chosen kinds of events (notes, each
// with its tied pieces; pitch bend, modulation, other controllers, channel and key pressure,
// program changes), optionally of one channel only. The choice becomes the selection's test,
// which Cut and Copy of the Edit menu then follow, and it stays the test until a window makes
// a new selection.
#include <cstdint>
#include <string>

#include "song/Selection.h"
#include "transform/ChangeFilter.h"
#include "transform/FieldCheck.h"
#include "transform/RegionWalk.h"

namespace velmora {

struct StripSettings {
    bool StripCopy = false;  // "Cop&y" instead of "Cu&t"
    bool StripChannelOn = false;
    int StripChannel = 0;  // 0-15, shown as 1-16
    bool StripPitchBend = true;
    bool StripModulation = true;
    bool StripChannelPressure = true;
    bool StripProgramChange = true;
    bool StripKeyPressure = true;
    bool StripControllers = true;
    bool StripOnlyController = false;
    int StripControllerNumber = 0;
    bool StripNotes = true;
    bool StripNotesBetween = false;
    int StripLowPitch = 0;
    int StripHighPitch = 127;
    friend bool operator==(const StripSettings&, const StripSettings&) = default;
};

// The settings the dialog opens with, kept after OK for the program's run.
StripSettings& CurrentStripSettings();

// What the test takes, fixed when Strip runs: the settings (without "Only notes &between" the
// pitches 0-127), the window kind that made the selection, the key-pressure graph's pitch and
// the Change Filter when "&Use" was ticked.
struct StripRules {
    StripSettings Settings;
    int Owner = kOwnerNone;
    int KeyPressurePitch = 0;
    bool UseFilter = false;
    ChangeFilterSettings Filter;
};

// Whether the rules take a live event by its own bytes. A note's tied pieces go with it: they
// carry its status, pitch and velocities. The filter's pitch, velocity and channel tests apply
// here; the selection's test adds its measure, sub-beat and length tests at the event's place (a
// tied piece's at its head's, so a note goes whole or stays whole).
bool StripTakes(const StripRules& rules, const Selection& selection, const std::uint8_t* event);

// The command: commits the pending change, makes the rules the selection's test (notes as its
// kind of events when notes are stripped, its owner none) and cuts or copies the selection.
// Events counts the events taken, a tied note once. Result NoBuffer when the cut or copy did
// nothing (a question cancelled, or no memory).
CollectOutcome RunStripData(const StripSettings& s, const ChangeRegion& region);

// The dialog's controls.
inline constexpr int kStripChannelOnId = 503;
inline constexpr int kStripChannelId = 504;
inline constexpr int kStripPitchBendId = 505;
inline constexpr int kStripModulationId = 506;
inline constexpr int kStripChannelPressureId = 507;
inline constexpr int kStripProgramChangeId = 508;
inline constexpr int kStripKeyPressureId = 509;
inline constexpr int kStripControllersId = 510;
inline constexpr int kStripOnlyControllerId = 511;
inline constexpr int kStripControllerNumberId = 512;
inline constexpr int kStripNotesId = 513;
inline constexpr int kStripNotesBetweenId = 514;
inline constexpr int kStripLowPitchId = 515;
inline constexpr int kStripHighPitchId = 516;
inline constexpr int kStripCutId = 517;
inline constexpr int kStripCopyId = 518;

struct StripTexts {
    std::string Channel, ControllerNumber, LowPitch, HighPitch;
};
StripTexts StripFieldTexts(const StripSettings& s);

// OK's checks: the channel 1-16, the controller 0-127 and, with "Only notes &between", both
// pitches (a name or key number 0-127, message 182). `boxes` holds the boxes; on success
// `result` gets them with the fields.
FieldCheck CheckStripInput(const StripSettings& boxes, const StripTexts& texts,
                           StripSettings& result);

}  // namespace velmora
