#pragma once
// NW_SETUP, "Notation Editor Setup": the track's split point as a note name (edit 8000, scroll
// bar 8001), the octave view (8002, 8003), the transcribe value (six value buttons, half ...
// sixty-fourth) and "Show" (8005) for the initial key and time signatures. The check on OK and
// the scroll bars' steps, without a window.
#include <string>

#include "transform/FieldCheck.h"

namespace velmora {

inline constexpr int kSetupSplitField = 8000;
inline constexpr int kSetupSplitBar = 8001;
inline constexpr int kSetupOctaveField = 8002;
inline constexpr int kSetupOctaveBar = 8003;
inline constexpr int kSetupUpdate = 8004;
inline constexpr int kSetupShow = 8005;

struct NotationSetupValues {
    int SplitPoint = 60;  // 1-127
    int OctaveView = 0;   // -2 ... +2
    int TranscribeValue = 60;
    bool ShowInitialSignatures = true;
    friend bool operator==(const NotationSetupValues&, const NotationSetupValues&) = default;
};

struct NotationSetupFields {
    std::string SplitPoint;  // "C3", "c#2" or a key number
    std::string OctaveView;
    int TranscribeValue = 60;
    bool ShowInitialSignatures = true;
};

NotationSetupFields NotationSetupFieldsOf(const NotationSetupValues& values);
// The split point (a name or number, 1-127, else message 182), then the octave view (-2 ... +2);
// the transcribe value is one of the six or stays as it was.
FieldCheck CheckNotationSetup(const NotationSetupFields& fields, NotationSetupValues& out);

// The split point's scroll bar: a line step of 1 within 1-127; a page step of 10 taken only
// while the value stays within 1-127 (from 11 down, from 117 up).
int ScrollSplitPoint(int value, int delta);
// The octave view's: a line step within -2 ... +2.
int ScrollOctaveView(int value, int delta);

}  // namespace velmora
