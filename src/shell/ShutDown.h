#pragma once
// Shut-down, when the main window closes or the session ends.
namespace velmora {

// Stops the transport, closes every song with the save check and destroys the windows from the
// last kind down; false when the user cancelled (the program stays). Ends the main loop.
bool ShutDown();

}  // namespace velmora
