// velmora: the desktop sequencer.
#include "shell/Startup.h"

int main(int argc, char** argv) {
    return velmora::Main(argc, argv);
}
