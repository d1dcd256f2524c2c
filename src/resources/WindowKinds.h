#pragma once
// The twelve window kinds, what a redraw of a kind repaints, and the style bits of their windows.
// Other parts of the program address windows only by kind. The style values are the ones stored
// in the preferences file.
#include <cstdint>

namespace velmora {

inline constexpr int kNoKind = -1;
inline constexpr int kMainWindow = 0;
inline constexpr int kTrackEditor = 1;
inline constexpr int kEventEditor = 2;
inline constexpr int kPianoRoll = 3;
inline constexpr int kTransportWindow = 4;
inline constexpr int kConductorWindow = 5;
inline constexpr int kMemoryWindow = 6;
inline constexpr int kMarkersWindow = 7;
inline constexpr int kGraphWindow = 8;  // continuous data graph
inline constexpr int kNotepadWindow = 9;
inline constexpr int kMciLogWindow = 10;
inline constexpr int kNotationEditor = 11;
inline constexpr int kKindCount = 12;

// The caption of kind k is string-table text 300 + k.
inline constexpr int kFirstCaptionText = 300;
constexpr int CaptionText(int kind) {
    return kFirstCaptionText + kind;
}

inline constexpr bool ValidKind(int kind) {
    return kind >= 0 && kind < kKindCount;
}

// What InvalidateKind repaints; other numbers repaint nothing.
enum class InvalidateHow : int {
    Client = 0,            // the whole client area
    DataHeadersOff = 1,    // the data area; the header refresh goes off
    DataHeadersOn = 2,     // the data area; the header refresh goes on
    Headers = 3,           // the headers of the open Piano Roll, graph and Event Editor, at once
    Data = 4,              // the data area; the header refresh stays as it is
    TrackMeasures = 5,     // the measure area of the Track Editor
    TrackMeasuresToo = 6,  // the same as TrackMeasures
};

// Window style bits.
inline constexpr std::uint32_t kStyleOverlapped = 0x00000000;
inline constexpr std::uint32_t kStylePopup = 0x80000000;
inline constexpr std::uint32_t kStyleMaximised = 0x01000000;
inline constexpr std::uint32_t kStyleCaption = 0x00C00000;
inline constexpr std::uint32_t kStyleVScroll = 0x00200000;
inline constexpr std::uint32_t kStyleHScroll = 0x00100000;
inline constexpr std::uint32_t kStyleSystemMenu = 0x00080000;
inline constexpr std::uint32_t kStyleSizingFrame = 0x00040000;
inline constexpr std::uint32_t kStyleMinimiseBox = 0x00020000;
inline constexpr std::uint32_t kStyleMaximiseBox = 0x00010000;

// The program's own notification messages. 1025-1029 are direct calls of the kind's routine;
// 1030 and 1033 are queued and carry copies of what they refer to.
inline constexpr int kMsgPlayPosition = 1025;  // the play position moved
inline constexpr int kMsgSelectAll = 1026;     // select everything the window shows
inline constexpr int kMsgMidiInput = 1027;     // MIDI input for step entry or MIDI learn
inline constexpr int kMsgBecomeSelectionOwner = 1029;
inline constexpr int kMsgRestoreOrder = 1030;  // restore the window order
inline constexpr int kMsgMciMarker = 1033;     // playback reached an MCI marker

}  // namespace velmora
