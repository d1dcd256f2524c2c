#pragma once
// Whether the user will hear anything. Until MIDI Setup chooses other devices, the program plays
// through the built-in synthesizer on port A (port B shares it on a new installation). When
// port A cannot sound (no device chosen, no SoundFont, no audio output, a device that would not
// open) the main window says so once in its status line, with what to do; MIDI Setup shows the
// same line.
#include <string>

#include "resources/TextIds.h"

namespace velmora {

// What start-up found out about the output.
struct SoundFacts {
    bool Assigned = true;        // port A has a device chosen
    bool Opened = false;         // and it opened
    bool Synthesizer = true;     // the device is the built-in synthesizer
    bool SoundFontFound = true;  // a SoundFont is there for it
    bool Audible = true;         // the synthesizer reaches an audio output
    std::string DeviceError;     // the device's own words when it did not open
};

// The status line for those facts; empty when the song will be heard.
std::string SoundStatusText(const SoundFacts& facts);

// Shows the status line for port A's device as the setup block names it, once it was opened
// (`opened`, with the device's words when it failed). Returns the line (empty when all is well).
std::string ShowPortASound(bool opened, const std::string& error);

// The last status line shown (empty when none): for MIDI Setup.
const std::string& SoundStatusLine();
// Shows a status line on the main window; an empty one takes it away.
void ShowSoundStatus(const std::string& line);

}  // namespace velmora
