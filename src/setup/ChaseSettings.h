#pragma once
// CHASE_CTRLR, "Chase Controllers": which kinds of data are sent as they stand at the start
// point when playback starts in the middle of the song, and which controllers. The settings are
// bytes 18-34 of the preferences' general block.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "files/PreferencesLayout.h"
#include "transform/FieldCheck.h"

namespace velmora {

inline constexpr int kChaseOnId = 1704;
inline constexpr int kChaseChannelPressureId = 1705;
inline constexpr int kChaseProgramChangeId = 1706;
inline constexpr int kChasePitchBendId = 1707;
inline constexpr int kChaseKeyPressureId = 1708;
inline constexpr int kChaseControllersId = 1709;
inline constexpr int kChaseAllId = 1710;  // 1710 + Which - 1
inline constexpr int kChaseOnlyId = 1711;
inline constexpr int kChaseExceptId = 1712;
inline constexpr int kChaseFirstNumberId = 1713;  // 1713-1716 "only", 1717-1720 "except"

enum class ChaseWhich : int { All = 1, Only = 2, Except = 3 };

struct ChaseSettings {
    bool On = false;
    bool PitchBend = true;
    bool ChannelPressure = true;
    bool ProgramChange = true;
    bool KeyPressure = true;
    bool Controllers = true;
    ChaseWhich Which = ChaseWhich::All;
    std::array<int, 4> Only{};
    std::array<int, 4> Except{};
    friend bool operator==(const ChaseSettings&, const ChaseSettings&) = default;
};

ChaseSettings ChaseSettingsOf(const PreferencesImage& image);
void PutChaseSettings(PreferencesImage& image, const ChaseSettings& s);

// Whether controller `number` is chased.
bool ChasesController(const ChaseSettings& s, int number);

// The eight number fields, "only" then "except".
using ChaseTexts = std::array<std::string, 8>;
ChaseTexts ChaseTextsOf(const ChaseSettings& s);
// OK: the boxes as they are, then the eight numbers checked in order, each 0-127.
FieldCheck CheckChase(const ChaseSettings& boxes, const ChaseTexts& texts, ChaseSettings& out);

// What a start from (measure, clock) sends first: for every play-enabled track, from
// `firstMeasure` up to the position, the last value of each chased kind per channel (and per
// controller number or key), a track with both a channel and a program contributing its program
// first. Each message with the port it goes out on (0 A, 1 B).
struct ChasedMessage {
    int Port = 0;
    std::uint8_t Bytes[3] = {0, 0, 0};
    int Length = 0;
};
std::vector<ChasedMessage> CollectChase(const ChaseSettings& s, int firstMeasure, int measure,
                                        int clock, bool programs);

}  // namespace velmora
