// velmora: the desktop sequencer.
#include "shell/Startup.h"
#include "shell/editors/EventEditorInstall.h"
#include "shell/editors/GraphInstall.h"
#include "shell/editors/NotationEditorInstall.h"
#include "shell/editors/PianoRollInstall.h"
#include "shell/tracks/TrackEditorInstall.h"

// Installs the track, notation, event, piano roll and graph editors before velmora::Main gets the
// arguments; its result becomes the exit code of the process.
int main(int argc, char** argv) {
    velmora::InstallTrackEditor();
    velmora::InstallNotationEditor();
    velmora::InstallEventEditor();
    velmora::InstallPianoRoll();
    velmora::InstallGraphWindow();
    return velmora::Main(argc, argv);
}
