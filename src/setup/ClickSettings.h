#pragma once
// SETCLICK, "Click Settings": where the metronome sounds and what the bar click (the first beat
// of a measure) and the beat click send. The settings are bytes 17 and 49-59 of the
// preferences' general block.
#include <array>
#include <string>

#include "files/PreferencesLayout.h"
#include "resources/TextIds.h"
#include "transform/FieldCheck.h"

namespace velmora {

inline constexpr int kClickSpeakerId = 1620;  // "&Internal Speaker"
inline constexpr int kClickMidiId = 1621;     // "&MIDI"
// The fields: bar click port, channel, pitch, velocity, duration, then the beat click's.
inline constexpr int kClickBarPortId = 1605;
inline constexpr int kClickBarChannelId = 1606;
inline constexpr int kClickBarPitchId = 1607;
inline constexpr int kClickBarVelocityId = 1608;
inline constexpr int kClickBarDurationId = 1609;
inline constexpr int kClickBeatPortId = 1610;
inline constexpr int kClickBeatChannelId = 1611;
inline constexpr int kClickBeatPitchId = 1612;
inline constexpr int kClickBeatVelocityId = 1613;
inline constexpr int kClickBeatDurationId = 1614;

// Clocks of one step of "Dur(1-8)".
inline constexpr int kClickDurationClocks = 10;

struct ClickVoiceSettings {
    int Port = 0;     // 0 A, 1 B
    int Channel = 9;  // 0-15, shown 1-16
    int Pitch = 33;
    int Velocity = 127;
    int Duration = 3;  // 1-8
    friend bool operator==(const ClickVoiceSettings&, const ClickVoiceSettings&) = default;
};

struct ClickSettings {
    bool Midi = true;  // false: "&Internal Speaker"
    ClickVoiceSettings Bar{0, 9, 33, 127, 3};
    ClickVoiceSettings Beat{0, 9, 34, 64, 2};
    friend bool operator==(const ClickSettings&, const ClickSettings&) = default;
};

ClickSettings ClickSettingsOf(const PreferencesImage& image);
void PutClickSettings(PreferencesImage& image, const ClickSettings& s);

// The ten fields as shown: port letter, channel 1-16, pitch name, velocity, duration.
using ClickTexts = std::array<std::string, 10>;
ClickTexts ClickTextsOf(const ClickSettings& s);

// OK's checks in order: bar channel 1-16, bar port A or B (either case), bar pitch, bar
// velocity 0-127, bar duration 1-8, then beat port, channel, pitch, velocity, duration.
FieldCheck CheckClick(bool midi, const ClickTexts& texts, ClickSettings& out);

}  // namespace velmora
