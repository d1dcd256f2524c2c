#pragma once
// KEYB_SETUP, "MIDI Keyboard Setup": keys of the MIDI keyboard that act as the transport's
// buttons and as the step-input commands. The settings are the keyboard block of the
// preferences.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "files/PreferencesLayout.h"
#include "resources/TextIds.h"
#include "transform/FieldCheck.h"

namespace velmora {

inline constexpr int kKeysTransportOnId = 1500;
inline constexpr int kKeysStepOnId = 1700;

// The transport functions in the dialog's order, with their boxes (1600 + k) and key fields
// (1616 + k), and the command number each sends (message 1027: 0 Play, 1 Stop, 2 Record,
// 3 Rewind, 4 Fast forward, 5 Pause).
inline constexpr int kTransportKeys = 6;
enum TransportKey : int { kKeyPlay, kKeyStop, kKeyPause, kKeyFastForward, kKeyRecord, kKeyRewind };
int TransportKeyAction(int key);
// The step functions: eight note values, tuplet, rest, backspace; boxes 1800 + k, keys 1816 + k.
inline constexpr int kStepKeys = 11;

struct KeyFunction {
    bool On = true;
    int Pitch = 0;
    friend bool operator==(const KeyFunction&, const KeyFunction&) = default;
};

struct KeyboardSettings {
    bool UseInTransport = false;
    bool UseInStepInput = false;
    std::array<KeyFunction, kTransportKeys> Transport{};
    std::array<KeyFunction, kStepKeys> Step{};
    friend bool operator==(const KeyboardSettings&, const KeyboardSettings&) = default;
};

KeyboardSettings KeyboardSettingsOf(const PreferencesImage& image);
void PutKeyboardSettings(PreferencesImage& image, const KeyboardSettings& s);

// The box and key field of a function: transport 0-5, then step 0-10 as 6-16.
int KeyBoxId(int function);
int KeyFieldId(int function);

// The transport command (the message 1027 number) of a played pitch, when the keys are in use
// and an enabled function has that key.
std::optional<int> TransportKeyCommand(const KeyboardSettings& s, int pitch);

// Two presses of the Rewind or the Fast forward key within the double-click time act as a double
// click, as on the window's buttons.
class TransportKeyPresses {
public:
    // The press of `command` at `nowMs`: true when it makes a double click.
    bool Press(int command, std::int64_t nowMs, int doubleClickMs);

private:
    int last_ = -1;
    std::int64_t at_ = 0;
};

// The key fields as pitch names, transport then step.
using KeyboardTexts = std::array<std::string, kTransportKeys + kStepKeys>;
KeyboardTexts KeyboardTextsOf(const KeyboardSettings& s);

// OK: every key field a pitch (name or number, 0-127); then no two enabled functions of the
// groups in use share a key, tested in function order: the later one fails with "Highlighted
// pitch is already being used!".
FieldCheck CheckKeyboard(const KeyboardSettings& boxes, const KeyboardTexts& texts,
                         KeyboardSettings& out);

}  // namespace velmora
