/*
 * Converts the click settings between three forms: named values in the preferences image, the
 * ClickSettings struct and the ten dialog texts. Settings are read with ClickSettingsOf and shown
 * through ClickTextsOf; CheckClick turns edited texts back into a struct that PutClickSettings can
 * store. Bar and beat go through the same code, bar first. Channels count from 0 in the struct and
 * the image and from 1 only in the texts.
 */
#include "setup/ClickSettings.h"

#include "resources/StringTable.h"
#include "song/Pitch.h"

namespace velmora {

namespace {

// Key prefixes, bar click first; the helpers append the field, so "click.Accent" with "Port" reads
// the key "click.AccentPort".
constexpr const char* kVoices[2] = {"click.Accent", "click.Beat"};

ClickVoiceSettings VoiceOf(const PreferencesImage& image, const std::string& v) {
    ClickVoiceSettings s;
    s.Port = static_cast<int>(PreferenceValue(image, v + "Port"));
    s.Channel = static_cast<int>(PreferenceValue(image, v + "Channel"));
    s.Pitch = static_cast<int>(PreferenceValue(image, v + "Note"));
    s.Velocity = static_cast<int>(PreferenceValue(image, v + "Velocity"));
    s.Duration = static_cast<int>(PreferenceValue(image, v + "Length"));
    return s;
}

void PutVoice(PreferencesImage& image, const std::string& v, const ClickVoiceSettings& s) {
    SetPreferenceValue(image, v + "Port", s.Port);
    SetPreferenceValue(image, v + "Channel", s.Channel);
    SetPreferenceValue(image, v + "Note", s.Pitch);
    SetPreferenceValue(image, v + "Velocity", s.Velocity);
    SetPreferenceValue(image, v + "Length", s.Duration);
}

}  // namespace

ClickSettings ClickSettingsOf(const PreferencesImage& image) {
    ClickSettings s;
    s.Midi = PreferenceValue(image, "click.Midi") != 0;
    s.Bar = VoiceOf(image, kVoices[0]);
    s.Beat = VoiceOf(image, kVoices[1]);
    return s;
}

void PutClickSettings(PreferencesImage& image, const ClickSettings& s) {
    SetPreferenceValue(image, "click.Midi", s.Midi ? 1 : 0);
    PutVoice(image, kVoices[0], s.Bar);
    PutVoice(image, kVoices[1], s.Beat);
}

ClickTexts ClickTextsOf(const ClickSettings& s) {
    ClickTexts t;
    const ClickVoiceSettings* voices[2] = {&s.Bar, &s.Beat};
    for (int v = 0; v < 2; ++v) {
        const ClickVoiceSettings& c = *voices[v];
        // The beat click starts at text 5, so its channel is text 6; CheckClick indexes the texts
        // the same way, and the two must stay in step.
        const auto at = static_cast<std::size_t>(v) * 5;
        t[at] = std::string(1, c.Port == 1 ? 'B' : 'A');
        t[at + 1] = std::to_string(c.Channel + 1);
        t[at + 2] = FormatPitch(c.Pitch);
        t[at + 3] = std::to_string(c.Velocity);
        t[at + 4] = std::to_string(c.Duration);
    }
    return t;
}

// Works on a local copy, so `out` keeps its old contents when a check fails.
FieldCheck CheckClick(bool midi, const ClickTexts& texts, ClickSettings& out) {
    FieldCheck check;
    ClickSettings s;
    s.Midi = midi;
    ClickVoiceSettings* voices[2] = {&s.Bar, &s.Beat};
    for (int v = 0; v < 2; ++v) {
        ClickVoiceSettings& c = *voices[v];
        const int base = v == 0 ? kClickBarPortId : kClickBeatPortId;
        const auto text = [&texts, v](int k) -> const std::string& {
            return texts[static_cast<std::size_t>(v) * 5 + static_cast<std::size_t>(k)];
        };
        // Reports a bad letter only when no earlier field has failed, so the first failure keeps
        // its field id and message.
        const auto port = [&] {
            const std::optional<int> p = PortFromLetter(text(0));
            if (!p && check.Ok()) {
                check.FailedId = base;
                check.Message = std::string(LoadText(kTextPortMustBeAOrB));
            }
            return p;
        };
        // The bar click checks its channel before its port; the beat click its port first.
        std::optional<int> channel, letter;
        // The second field of each pair is looked at only if the first passed. An unset letter or
        // channel therefore goes with a failed check.
        if (v == 0) {
            channel = CheckedField(check, base + 1, text(1), 1, 16);
            if (check.Ok()) letter = port();
        } else {
            letter = port();
            if (check.Ok()) channel = CheckedField(check, base + 1, text(1), 1, 16);
        }
        const auto pitch = CheckedPitchField(check, base + 2, text(2));
        const auto velocity = CheckedField(check, base + 3, text(3), 0, 127);
        const auto duration = CheckedField(check, base + 4, text(4), 1, 8);
        // Must come before the assignment below, which dereferences the optionals without testing
        // them.
        if (!check.Ok()) return check;
        // The text "10" is stored as channel 9.
        c = {*letter, *channel - 1, *pitch, *velocity, *duration};
    }
    out = s;
    return check;
}

}  // namespace velmora
