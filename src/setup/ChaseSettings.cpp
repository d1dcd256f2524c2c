/*
 * Moves the chase settings between the preferences image, the dialog's texts and a plain
 * structure, and works out which controller, program and similar messages bring a MIDI device to
 * the state it would have at a given song position. CheckChase takes over the dialog's numbers
 * only when all of them pass. CollectChase scans the playing tracks up to the position, keeps the
 * last value per port, channel, kind and number, and asks Chases which kinds the settings let
 * through.
 */
#include "setup/ChaseSettings.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "song/MeasureBlock.h"
#include "song/Measures.h"
#include "song/MidiMessages.h"

namespace velmora {

namespace {

struct BoolField {
    const char* name;
    bool ChaseSettings::*member;
};
// Reading and writing both walk this table, so a flag added here is loaded and stored alike.
constexpr BoolField kFlags[] = {
    {"chase.On", &ChaseSettings::On},
    {"chase.PitchBend", &ChaseSettings::PitchBend},
    {"chase.ChannelPressure", &ChaseSettings::ChannelPressure},
    {"chase.ProgramChange", &ChaseSettings::ProgramChange},
    {"chase.KeyPressure", &ChaseSettings::KeyPressure},
    {"chase.Controllers", &ChaseSettings::Controllers},
};

// Builds the name of an array element in the preferences: base "chase.Only" and k = 2 give
// "chase.Only[2]".
std::string Numbered(const char* base, int k) {
    return std::string(base) + "[" + std::to_string(k) + "]";
}

// The number matters for control changes alone, where the Only and Except lists decide. Kinds not
// listed are not chased.
bool Chases(const ChaseSettings& s, std::uint8_t kind, std::uint8_t number) {
    switch (kind) {
        case kPitchBend:
            return s.PitchBend;
        case kChannelPressure:
            return s.ChannelPressure;
        case kProgramChange:
            return s.ProgramChange;
        case kKeyPressure:
            return s.KeyPressure;
        case kControlChange:
            return ChasesController(s, number);
        default:
            return false;
    }
}

}  // namespace

ChaseSettings ChaseSettingsOf(const PreferencesImage& image) {
    ChaseSettings s;
    for (const BoolField& f : kFlags) s.*f.member = PreferenceValue(image, f.name) != 0;
    // A stored value outside 1 to 3 is pulled to the nearer end, 0 to 1 and 9 to 3, so the cast
    // gets a number in that range.
    s.Which = static_cast<ChaseWhich>(
        std::clamp<int>(static_cast<int>(PreferenceValue(image, "chase.Which")), 1, 3));
    for (int k = 0; k < 4; ++k) {
        s.Only[static_cast<std::size_t>(k)] =
            static_cast<int>(PreferenceValue(image, Numbered("chase.Only", k)));
        s.Except[static_cast<std::size_t>(k)] =
            static_cast<int>(PreferenceValue(image, Numbered("chase.Except", k)));
    }
    return s;
}

void PutChaseSettings(PreferencesImage& image, const ChaseSettings& s) {
    for (const BoolField& f : kFlags) SetPreferenceValue(image, f.name, s.*f.member ? 1 : 0);
    SetPreferenceValue(image, "chase.Which", static_cast<int>(s.Which));
    for (int k = 0; k < 4; ++k) {
        SetPreferenceValue(image, Numbered("chase.Only", k), s.Only[static_cast<std::size_t>(k)]);
        SetPreferenceValue(image, Numbered("chase.Except", k),
                           s.Except[static_cast<std::size_t>(k)]);
    }
}

// The Controllers flag overrules the lists. With 7 in the list in use, controller 7 is chased
// under Only and held back under Except; any other Which chases them all.
bool ChasesController(const ChaseSettings& s, int number) {
    if (!s.Controllers) return false;
    const auto in = [number](const std::array<int, 4>& list) {
        return std::find(list.begin(), list.end(), number) != list.end();
    };
    switch (s.Which) {
        case ChaseWhich::Only:
            return in(s.Only);
        case ChaseWhich::Except:
            return !in(s.Except);
        default:
            return true;
    }
}

// Slots 0-3 hold the Only numbers and 4-7 the Except numbers, the order CheckChase reads them back
// in.
ChaseTexts ChaseTextsOf(const ChaseSettings& s) {
    ChaseTexts t;
    for (int k = 0; k < 4; ++k) {
        t[static_cast<std::size_t>(k)] = std::to_string(s.Only[static_cast<std::size_t>(k)]);
        t[static_cast<std::size_t>(k) + 4] = std::to_string(s.Except[static_cast<std::size_t>(k)]);
    }
    return t;
}

// The flags and Which come from boxes, the eight numbers from texts. Work is done on a copy, so
// out keeps its old content when a field fails, and the check of the first failing field is
// returned.
FieldCheck CheckChase(const ChaseSettings& boxes, const ChaseTexts& texts, ChaseSettings& out) {
    FieldCheck check;
    ChaseSettings s = boxes;
    for (int k = 0; k < 8; ++k) {
        // Field k = 6, for example, has the control number kChaseFirstNumberId + 6 and goes to
        // Except[2]. The value may be read only after the Ok test below.
        const auto v = CheckedField(check, kChaseFirstNumberId + k,
                                    texts[static_cast<std::size_t>(k)], 0, 127);
        if (!check.Ok()) return check;
        (k < 4 ? s.Only : s.Except)[static_cast<std::size_t>(k % 4)] = *v;
    }
    out = s;
    return check;
}

std::vector<ChasedMessage> CollectChase(const ChaseSettings& s, int firstMeasure, int measure,
                                        int clock, bool programs) {
    std::vector<ChasedMessage> out;
    // (port, channel, kind, number) -> the last data bytes.
    std::map<std::tuple<int, int, int, int>, std::pair<std::uint8_t, std::uint8_t>> last;
    const int from = std::max(firstMeasure, 0);
    for (int t = 0; t < kTrackCount; ++t) {
        const TrackRecord& track = Track(t);
        if ((track.Flags & kTrackPlay) == 0 || (track.Port & kPortMixerLine) != 0) continue;
        const int port = track.Port & 1;
        // Channel and program are stored from 1, with 0 for none: channel 10 and program 5 are
        // sent as 9 and 4. These messages enter the result before those found in the data, so a
        // program change event sent later overrides the track's setting.
        if (programs && s.ProgramChange && track.Channel != 0 && track.Program != 0)
            out.push_back({port,
                           {ChannelStatus(kProgramChange, track.Channel - 1),
                            static_cast<std::uint8_t>(track.Program - 1), 0},
                           2});
        // A track too short to have the first measure gets null, which skips the scan.
        const MeasureBlock* block = from < ListMeasureCount(t) ? MeasureAt(t, from) : nullptr;
        for (int n = from; block != nullptr && n <= measure; ++n, block = NextMeasure(block)) {
            for (const std::uint8_t* e = block->Data(); !IsEventEnd(e); e = NextEvent(e)) {
                // In the last measure, events at the clock itself are left out. Stopping at the
                // first such event relies on the events being in time order.
                if (n == measure && EventTime(e) >= clock) break;
                const std::uint8_t status = e[2];
                if (!IsLive(e) || IsNoteStatus(status)) continue;
                const auto* event = reinterpret_cast<const ShortEvent*>(e);
                const std::uint8_t kind = StatusKind(status);
                if (kind == kProgramChange && !programs) continue;
                if (!Chases(s, kind, event->Data1)) continue;
                // A channel set on the track replaces the event's own, so the key must use the
                // replaced one.
                const int channel = track.Channel != 0 ? track.Channel - 1 : StatusChannel(status);
                // Controllers and keys are remembered one by one; other kinds share -1 and so keep
                // one value per channel. If a track sets controller 7 to 100 and later to 80, just
                // 80 remains.
                const int number =
                    kind == kControlChange || kind == kKeyPressure ? event->Data1 : -1;
                last[{port, channel, kind, number}] = {event->Data1, event->Data2};
            }
        }
    }
    for (const auto& [key, data] : last) {
        const auto [port, channel, kind, number] = key;
        ChasedMessage m;
        m.Port = port;
        m.Bytes[0] = ChannelStatus(static_cast<std::uint8_t>(kind), channel);
        m.Bytes[1] = data.first;
        m.Bytes[2] = data.second;
        // Program change and channel pressure carry one data byte in MIDI, so the third byte,
        // though filled in, lies outside the length.
        m.Length = kind == kProgramChange || kind == kChannelPressure ? 2 : 3;
        out.push_back(m);
    }
    return out;
}

}  // namespace velmora
