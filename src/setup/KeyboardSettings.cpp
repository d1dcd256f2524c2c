/*
 * Keeps the keyboard settings in step with named fields of the preferences image, maps a played
 * pitch to a transport command, and checks the dialog's text before it becomes settings. The
 * dialog helpers and the check share one function numbering, transport 0-5 and then step 6-16, so
 * an index converts directly to a control id or a slot in the text array. The check works on a
 * copy and hands it over only after the last test.
 */
#include "setup/KeyboardSettings.h"

#include "resources/StringTable.h"
#include "song/Pitch.h"

namespace velmora {

namespace {

// The names the preferences layout gives the transport functions, in the dialog's order.
constexpr const char* kTransportNames[kTransportKeys] = {"Play",        "Stop",   "Pause",
                                                         "FastForward", "Record", "Rewind"};
// Message 1027's numbers: 0 Play, 1 Stop, 2 Record, 3 Rewind, 4 Fast forward, 5 Pause.
constexpr int kActions[kTransportKeys] = {0, 1, 5, 4, 2, 3};

// The name parts join without a separator: k = 3 with "Key" gives "keyboard.FastForwardKey".
std::string TransportField(int k, const char* what) {
    return std::string("keyboard.") + kTransportNames[k] + what;
}

// Step fields are array elements in the layout: k = 2 with "StepKeyOn" gives
// "keyboard.StepKeyOn[2]".
std::string StepField(int k, const char* what) {
    return std::string("keyboard.") + what + "[" + std::to_string(k) + "]";
}

}  // namespace

// The key must be 0-5, as the table is indexed unchecked. Key order and command order differ:
// kKeyPause is 2 but sends 5.
int TransportKeyAction(int key) {
    return kActions[key];
}

int KeyBoxId(int function) {
    return function < kTransportKeys ? 1600 + function : 1800 + function - kTransportKeys;
}

// Function 5 gives 1621, and function 6, the first step function, starts the second block at 1816.
int KeyFieldId(int function) {
    return function < kTransportKeys ? 1616 + function : 1816 + function - kTransportKeys;
}

KeyboardSettings KeyboardSettingsOf(const PreferencesImage& image) {
    KeyboardSettings s;
    s.UseInTransport = PreferenceValue(image, "keyboard.RemoteOn") != 0;
    s.UseInStepInput = PreferenceValue(image, "keyboard.StepEntryOn") != 0;
    for (int k = 0; k < kTransportKeys; ++k) {
        auto& f = s.Transport[static_cast<std::size_t>(k)];
        f.On = PreferenceValue(image, TransportField(k, "On")) != 0;
        f.Pitch = static_cast<int>(PreferenceValue(image, TransportField(k, "Key")));
    }
    for (int k = 0; k < kStepKeys; ++k) {
        auto& f = s.Step[static_cast<std::size_t>(k)];
        f.On = PreferenceValue(image, StepField(k, "StepKeyOn")) != 0;
        f.Pitch = static_cast<int>(PreferenceValue(image, StepField(k, "StepKey")));
    }
    return s;
}

// Uses the same field names as KeyboardSettingsOf. A name changed in one must change in the other,
// or settings will not survive a save and load.
void PutKeyboardSettings(PreferencesImage& image, const KeyboardSettings& s) {
    SetPreferenceValue(image, "keyboard.RemoteOn", s.UseInTransport ? 1 : 0);
    SetPreferenceValue(image, "keyboard.StepEntryOn", s.UseInStepInput ? 1 : 0);
    for (int k = 0; k < kTransportKeys; ++k) {
        const auto& f = s.Transport[static_cast<std::size_t>(k)];
        SetPreferenceValue(image, TransportField(k, "On"), f.On ? 1 : 0);
        SetPreferenceValue(image, TransportField(k, "Key"), f.Pitch);
    }
    for (int k = 0; k < kStepKeys; ++k) {
        const auto& f = s.Step[static_cast<std::size_t>(k)];
        SetPreferenceValue(image, StepField(k, "StepKeyOn"), f.On ? 1 : 0);
        SetPreferenceValue(image, StepField(k, "StepKey"), f.Pitch);
    }
}

// The first enabled function with the pitch wins, in transport order. Step keys are not looked at
// here.
std::optional<int> TransportKeyCommand(const KeyboardSettings& s, int pitch) {
    if (!s.UseInTransport) return std::nullopt;
    for (int k = 0; k < kTransportKeys; ++k) {
        const auto& f = s.Transport[static_cast<std::size_t>(k)];
        if (f.On && f.Pitch == pitch) return kActions[k];
    }
    return std::nullopt;
}

// Takes command numbers, not key indices. With a 500 ms limit, Rewind at 1000 and again at 1300
// returns true and clears the memory, so a press at 1500 returns false and starts a new pair. A
// different command in between also breaks the pair.
bool TransportKeyPresses::Press(int command, std::int64_t nowMs, int doubleClickMs) {
    const bool repeats = command == kActions[kKeyRewind] || command == kActions[kKeyFastForward];
    const bool twice = repeats && command == last_ && nowMs - at_ <= doubleClickMs;
    // A double click is complete: a third press begins the next one.
    last_ = twice ? -1 : command;
    at_ = nowMs;
    return twice;
}

KeyboardTexts KeyboardTextsOf(const KeyboardSettings& s) {
    KeyboardTexts t;
    for (int k = 0; k < kTransportKeys; ++k)
        t[static_cast<std::size_t>(k)] =
            FormatPitch(s.Transport[static_cast<std::size_t>(k)].Pitch);
    for (int k = 0; k < kStepKeys; ++k)
        t[static_cast<std::size_t>(kTransportKeys) + static_cast<std::size_t>(k)] =
            FormatPitch(s.Step[static_cast<std::size_t>(k)].Pitch);
    return t;
}

// On failure `out` is left untouched and the result names the field to highlight.
FieldCheck CheckKeyboard(const KeyboardSettings& boxes, const KeyboardTexts& texts,
                         KeyboardSettings& out) {
    FieldCheck check;
    KeyboardSettings s = boxes;
    // Returns a reference into the copy, so assigning through it changes `s`.
    const auto function = [&s](int f) -> KeyFunction& {
        return f < kTransportKeys ? s.Transport[static_cast<std::size_t>(f)]
                                  : s.Step[static_cast<std::size_t>(f - kTransportKeys)];
    };
    constexpr int kFunctions = kTransportKeys + kStepKeys;
    for (int f = 0; f < kFunctions; ++f) {
        // Every field is checked, even for functions that are off, and the first bad one ends the
        // check. The pitch is dereferenced only once the check is known to have passed.
        const auto pitch =
            CheckedPitchField(check, KeyFieldId(f), texts[static_cast<std::size_t>(f)]);
        if (!check.Ok()) return check;
        function(f).Pitch = *pitch;
    }
    // A function whose own box or whose group is off cannot conflict, so its pitch may repeat
    // another's.
    const auto inUse = [&s, &function](int f) {
        const bool group = f < kTransportKeys ? s.UseInTransport : s.UseInStepInput;
        return group && function(f).On;
    };
    // Each function is compared with the earlier ones only, which covers each pair once. If Play
    // and the first step function both hold pitch 60 and are in use, f = 6 meets g = 0 and field
    // 1816 is reported.
    for (int f = 1; f < kFunctions; ++f) {
        if (!inUse(f)) continue;
        for (int g = 0; g < f; ++g) {
            if (inUse(g) && function(g).Pitch == function(f).Pitch) {
                check.FailedId = KeyFieldId(f);
                check.Message = std::string(LoadText(kTextPitchInUse));
                return check;
            }
        }
    }
    out = s;
    return check;
}

}  // namespace velmora
