// velmora: the desktop sequencer.
#include "shell/Startup.h"
#include "shell/tracks/TrackEditorInstall.h"

int main(int argc, char** argv) {
    velmora::InstallTrackEditor();
    return velmora::Main(argc, argv);
}
