#pragma once
// The song's tempo offset: a percentage from -100 to 100 by which every tempo of the song is
// raised or lowered while it plays, without changing the conductor. It is the TempoOffset of
// the song's header, so it is saved and loaded with the song and each open song keeps its own.
// The engine gets it as a difference in quarter notes per minute, worked out from the shown
// tempo at the play position (ApplyTempoOffset); the Conductor window shows and moves it.
#include <functional>
#include <string>

#include "song/TimeBase.h"

namespace velmora {

inline constexpr int kMinTempoOffset = -100;
inline constexpr int kMaxTempoOffset = 100;

// What the conductor says at the play position.
struct ConductorAtPosition {
    int ShownTempo = kDefaultTempo;  // the tempo in force in beats of ClocksPerBeat per minute
    int ClocksPerBeat = kClocksPerQuarter;
    int MeterTop = 4, MeterBottom = 4;
    int ClocksPerMeasure = kClocksPerWholeNote;
    friend bool operator==(const ConductorAtPosition&, const ConductorAtPosition&) = default;
};
ConductorAtPosition ConductorAtPlayPosition();

// The shown tempo t raised by offset o: e = t + t x o / 100, held within the shown tempos of 10
// and 300; the engine gets e x beat / 240 - t x beat / 240 quarter notes per minute.
struct AppliedTempoOffset {
    int Effective = kDefaultTempo;
    int EngineOffset = 0;
};
AppliedTempoOffset WorkOutTempoOffset(int shownTempo, int clocksPerBeat, int offset);

// The current song's offset, held within -100..100 (a value read from a file may be anything).
int SongTempoOffset();
// Stores the offset (held within -100..100); a new value marks the song modified, since it is
// saved with it. Does not tell the engine: ApplyTempoOffset does.
void SetSongTempoOffset(int offset);
// A value from outside (a song file's header) held within -100..100.
int HeldTempoOffset(int offset);

// Works out the offset at the play position and hands it to the engine; gives the effective
// tempo as the offset line shows it ("132").
std::string ApplyTempoOffset();
// Where ApplyTempoOffset sends the engine's offset (the engine's SetTempoOffset in the program;
// nothing until set).
void SetTempoOffsetSink(std::function<void(int quarterNotesPerMinute)> sink);
// The engine's offset for the song now, without sending it (fast forward gives it back).
int EngineTempoOffset();

// The scroll bar's actions.
enum class OffsetScroll {
    LineLeft,
    LineRight,
    PageLeft,
    PageRight,
    Thumb,
    LeftEnd,
    RightEnd,
    Other
};
// The position after an action from p (thumb: the thumb's position).
int ScrolledTempoOffset(int p, OffsetScroll action, int thumb = 0);

}  // namespace velmora
