#pragma once
// What the windows and the start-up ask of the parts of the program built on them: close all
// songs with the save check, stop the transport, run the command of an MCI marker, show the
// about box, take transport keys, follow playback. Start-up installs the routines; an empty routine
// means the part is not there.
#include <functional>
#include <string>

namespace velmora {

struct ShellCalls {
    // Closes every song, asking to save changed ones; false when the user cancelled.
    std::function<bool()> CloseAllSongs;
    std::function<bool()> TransportRuns;
    std::function<void()> StopTransport;
    std::function<void(const std::string& command)> SendMciCommand;
    std::function<bool()> PlayMciOn;  // "P&lay MCI" is on
    std::function<void()> CloseMciDevices;
    std::function<void()> ShowAboutBox;
    // A key for the transport (Enter, Space, the period keys from every window; every key of
    // the Transport window and the main window); true when it was used.
    std::function<bool(int qtKey, bool ctrl, bool shift)> TransportKey;
    // A cell of the Markers window is being edited: its keys stay with it.
    std::function<bool()> EditingMarkerCell;
    // The transport, while stopped, moves to the start of a measure (when it may: internal sync,
    // no auto return).
    std::function<void(int measure)> LocateMeasure;
    // The transport, while stopped, moves to a clock of a measure (an editor's selection start).
    std::function<void(int measure, int clock)> LocatePosition;
    // The Track Editor: the Layout menu's follow setting, and its Val column following playback.
    std::function<bool()> FollowPlayback;
    std::function<void()> RefreshLiveValues;
    // A modeless dialog takes played notes and program changes (status 0x90 or 0xC0, with the
    // key or program number) while the transport is stopped.
    std::function<bool()> NoteEntryOpen;
    std::function<void(int status, int data)> TakeNoteEntry;
    // The wait box (WAITDIALOG) with a text while a long conversion runs: shown, then closed.
    std::function<void(const std::string& text, bool shown)> WaitBox;
    // Commands of the parts built on the shell, installed each time the command table is filled.
    std::function<void()> InstallPartCommands;
    // The transcribe value the Notation Editor lays its score out with, for the scores the
    // program writes.
    std::function<int()> NotationTranscribeValue;
};

ShellCalls& Calls();

// Offers a key pressed in a window of the kind to the transport; true when it was taken.
bool TakeTransportKey(int kind, int qtKey, int modifiers);

// Playback reached an MCI marker: its command (a copy) runs while "P&lay MCI" is on.
void ReachedMciMarker(const std::string& command);

}  // namespace velmora
