#pragma once
// Puts the Track Editor into the program: its view for window kind 1, its dialogs behind the
// column clicks, the Layout menu's items that act on it (511 markers, 512 device names, 514
// follow playback, 515 multi-track recording), the about box, and the follow-playback calls of
// the idle work. The desktop program calls it once before start-up.
namespace velmora {

class TrackEditorView;
class TrackEngine;

void InstallTrackEditor();
// The program's dialogs as the questions of a view.
void UseProgramDialogs(TrackEditorView& view, TrackEngine& engine);
// The Layout menu's commands (also run by InstallTrackEditor through the command table).
void InstallLayoutCommands();

}  // namespace velmora
