#pragma once
// The Goodies menu's setup commands: "MIDI Setup..." (618) with the ports it opens, "Record
// Filter..." (622), "Chase Controllers..." (620), "Keyboard..." (617) and "Click Setup..." (619);
// the opening of the saved ports at start-up; and where the engine and the transport take those
// settings from: the click's sound, the chased data and the transport keys of the MIDI keyboard.
#include <functional>

#include "shell/IdleWork.h"
#include "shell/PlayedInput.h"

namespace velmora {

class Transport;

void InstallSetupCommands();

// The transport's chase, its click button's dialog and the click's sound follow the settings.
void ConnectInputSettings(Transport& transport);
// The click settings of the program's preferences handed to the engine.
void ApplyClickSettings();
// A chord played while the song is stopped: its first key runs the transport command of the
// keyboard setup (with external sync only the Record key); true when it did. Two Rewind or Fast
// forward keys within the double-click time act as a double click (`nowMs` on a steady clock).
bool RunTransportKey(Transport& transport, const PlayedInput& chord, std::int64_t nowMs);
// While the song runs: the keys played are looked at for the Stop and Pause keys; while the start
// waits for a chord (key start), they are that chord.
void ScanRunningKeys(Transport& transport);
// The bytes played at the record input while the song is stopped, one at a time (-1 when none),
// after those of the record ring.
int ReadPlayedByte();
// The idle work's MIDI input of the keyboard setup: the bytes played while stopped, the transport
// keys among their chords, and the keys played while the song runs or waits for its key start.
// `changed` runs after a key moved the transport.
void ConnectKeyboardInput(IdleCalls& calls, Transport& transport, std::function<void()> changed);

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
