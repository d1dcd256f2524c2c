// velmora: the desktop sequencer.
#include "shell/Startup.h"
#include "shell/editors/EventEditorInstall.h"
#include "shell/editors/NotationEditorInstall.h"
#include "shell/tracks/TrackEditorInstall.h"

int main(int argc, char** argv) {
    velmora::InstallTrackEditor();
    velmora::InstallNotationEditor();
    velmora::InstallEventEditor();
    return velmora::Main(argc, argv);
}
