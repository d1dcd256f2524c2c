#pragma once
// MIDISET, "MIDI Setup": which devices play ports A and B, which one records and which one
// receives sync; the sync source and the ports that send it, the timer resolution, the SMPTE
// format, start and dropout. The dialog works on a copy; OK checks the fields in order, tests
// the four assignments, stores the copy in the setup block and opens the ports, putting back
// (and reporting) every assignment that would not open. Everything here runs without a window.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "resources/TextIds.h"
#include "song/SharedBlocks.h"
#include "transform/FieldCheck.h"

namespace velmora {

// The dialog's controls.
inline constexpr int kSetupPortAId = 310;
inline constexpr int kSetupPortBId = 311;
inline constexpr int kSetupRecordPortId = 312;
inline constexpr int kSetupSyncPortId = 313;
inline constexpr int kSetupTimerFirstId = 301;  // 300 + level, levels 1-4
inline constexpr int kSetupSendSyncAId = 350;
inline constexpr int kSetupSendSyncBId = 351;
inline constexpr int kSetupSyncInternalId = 380;  // 380 + SyncSource
inline constexpr int kSetupFormatFirstId = 390;   // 390 + SmpteFormat
inline constexpr int kSetupHourId = 395;
inline constexpr int kSetupMinuteId = 396;
inline constexpr int kSetupSecondId = 397;
inline constexpr int kSetupFrameId = 398;
inline constexpr int kSetupDropoutId = 399;

// The messages.

// The four assignments, in the order they are tested, opened and reported.
enum SetupAssignment : int { kAssignPortA = 0, kAssignPortB, kAssignRecord, kAssignSync };
inline constexpr int kSetupAssignments = 4;
int PortFailureText(int assignment);

// The dropout field shows 0, 1 or 2 for DropoutSeconds 2, 5 and 6.
inline constexpr std::uint16_t kDropoutSeconds[3] = {2, 5, 6};

// The dialog's working values. A device is a stored index (kNoDevice for "None"); a combo box
// shows it as row index + 1, and an index beyond its list as "None".
struct MidiSetupChoice {
    std::array<int, kSetupAssignments> Devices{0, kNoDevice, 0, 0};
    int SyncSource = kSyncInternal;
    int TimerResolution = 1;  // 1 "&Extra Hi" .. 4 "&Low"
    int SmpteFormat = kSmpte30;
    int SendSync = 1;  // bit 0 port A, bit 1 port B
    friend bool operator==(const MidiSetupChoice&, const MidiSetupChoice&) = default;
};

// The edit fields as typed.
struct MidiSetupTexts {
    std::string Hour, Minute, Second, Frame, Dropout;
};

// What the dialog shows at opening: the setup block's values, the engine's timer resolution and
// the song's SMPTE start; devices beyond the lists of `outputs` and `inputs` show as "None".
MidiSetupChoice MidiSetupChoiceOf(const SetupBlock& setup, int timerResolution, int outputs,
                                  int inputs);
MidiSetupTexts MidiSetupTextsOf(const SetupBlock& setup, std::uint32_t songSmpteStart);

// A combo box row for a device and back (row 0 is "None").
int DeviceRow(int device, int count);
int RowDevice(int row);

// What OK takes from the fields once they passed.
struct MidiSetupValues {
    MidiSetupChoice Choice;
    std::uint32_t SmpteStart = 0;  // packed
    std::uint16_t DropoutSeconds = 2;
    std::uint8_t FramesPerSecond = 30;
};

// OK's checks, in order: dropout 0-2, hour 0-23, minute 0-59, second 0-59, frame 0 to the
// format's rate - 1. In 30 drop-frame, frames 0 and 1 at second 0 of a minute not divisible by
// ten become frame 2. Nothing is stored here.
FieldCheck CheckMidiSetup(const MidiSetupChoice& choice, const MidiSetupTexts& texts,
                          MidiSetupValues& out);

// How the assignments reach the devices; the program's is the engine's ports, tests give their
// own. Test answers whether the device could be opened at all; Open opens it (kNoDevice closes
// the assignment) and answers whether it did.
class SetupPorts {
public:
    virtual ~SetupPorts() = default;
    virtual bool Test(int assignment, int device) = 0;
    virtual bool Open(int assignment, int device) = 0;
};

struct MidiSetupOutcome {
    bool Stored = false;            // false: the test failed and nothing changed
    std::vector<int> FailedPorts;   // assignments that failed (test or open), in order
    bool SongStartChanged = false;  // the song takes the new start (and is modified)
    bool MarkersToRetime = false;   // the start or the format changed
    bool ResetBeat = false;         // external sync: the play position's beat and clock go to 0
    int TimerResolution = 1;
};

// Steps 3 to 5 of OK: the test pass (a failure stores nothing and reports the failing
// assignments), then the values into `setup` and the changed assignments opened; an assignment that
// will not open gets back the device it had before the dialog and is reported, each one. The new
// SMPTE start and format are kept whatever the ports did.
MidiSetupOutcome ApplyMidiSetup(const MidiSetupValues& values, SetupBlock& setup, SetupPorts& ports,
                                std::uint32_t& songSmpteStart);

// The assignments of a setup block, in assignment order.
std::array<int, kSetupAssignments> SetupDevices(const SetupBlock& setup);
void SetSetupDevices(SetupBlock& setup, const std::array<int, kSetupAssignments>& devices);

}  // namespace velmora
