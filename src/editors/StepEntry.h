#pragma once
// Step entry with the keyboard tool: chords played on the MIDI keyboard go in at the step
// position, which then moves on by the step length; a rest only moves it; stepping back moves it
// back and takes out the notes step entry wrote in between. The eleven remote keys of the
// keyboard setup press the step value buttons, the dot and the tuplet, or rest or step back.
#include <array>
#include <vector>

#include "editors/EditContext.h"
#include "editors/TimeAxis.h"
#include "song/StepChord.h"

namespace velmora {

inline constexpr int kRemoteKeyCount = 11;
// The remote keys 1-11: 1-7 the values whole ... sixty-fourth, 8 the dot, 9 the tuplet, 10 a
// rest, 11 step back.
inline constexpr int kRemoteDot = 8;
inline constexpr int kRemoteTuplet = 9;
inline constexpr int kRemoteRest = 10;
inline constexpr int kRemoteStepBack = 11;

struct StepRemoteKeys {
    bool Use = false;  // "Use in Step Input"
    std::array<int, kRemoteKeyCount> Pitch{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // -1 off
};

// The remote key (1-11) the chord's first note plays, or 0.
int RemoteKeyOf(const StepRemoteKeys& keys, const StepChord& chord);
// Presses the step value buttons, dot or tuplet of remote keys 1-9 (without Shift).
void PressRemoteValue(EditorTools& tools, int remoteKey);

// The position `length` clocks on, into the following measures as needed.
AxisPoint StepForward(AxisPoint at, int length);
// The position `length` clocks back, into earlier measures, never before measure 0 clock 0.
AxisPoint StepBackward(AxisPoint at, int length);

// The step position of an editor and the notes its step entry wrote. Step entry marks its notes
// (Flag 1), but compaction clears such marks whenever another edit compacts the measure; the
// record of what was entered keeps them known to step back all the same.
class StepEntry {
public:
    AxisPoint Position() const { return position_; }
    void SetPosition(AxisPoint at);
    // A new track: what was entered in the old one is forgotten.
    void Forget() { entered_.clear(); }

    // Enters the played chord at the position with the channel and the entered length as one
    // edit that can be undone, sets the track's Play bit and moves on by `step`. False when
    // nothing went in (an empty chord, a length below 1, no memory); the position stays then.
    bool Enter(int track, int channel, const StepChord& played, int length, int step);
    // A rest: the position moves on by `step`.
    void Rest(int step) { position_ = StepForward(position_, step); }
    // Moves the position back by `step` and takes out the notes of the track that start from
    // there up to the old position, were entered by step entry and do not continue a tied note,
    // with all their pieces. The number of notes taken out.
    int Back(int track, int step);

private:
    struct Entered {
        int Measure, Time, Pitch;
    };
    bool WasEntered(int measure, int time, int pitch) const;

    AxisPoint position_;
    std::vector<Entered> entered_;
};

}  // namespace velmora
