#pragma once
// The Goodies menu's setup commands: "MIDI Setup..." (618), with the ports it opens, and the
// opening of the saved ports at start-up.
namespace velmora {

void InstallSetupCommands();

// At start-up, after the preferences were read: the kept device names find their devices again,
// the four assignments are opened (each one that fails is reported and set to none) and the
// sync input follows the sync source. Without a preferences file port B plays on port A's
// device, so that every track of a song sounds on a new installation.
void OpenStartupPorts(bool preferencesFound, bool midiInput);

// The names of the assigned devices, kept with the preferences (PORTS.INI).
void SavePortNames();

// MIDISET, modal over the active window; true when its settings were stored.
bool OpenMidiSetup();

}  // namespace velmora
