#include "notation/Voices.h"

#include <algorithm>
#include <vector>

#include "notation/Transcription.h"

namespace velmora {

namespace {

// Steps a rest of a two-voice staff stands at least away from its normal place.
constexpr int kRestShiftSteps = 4;
// Steps between a rest's outer edge and the nearest head of the other voice (a head reaches a
// step above and below its own).
constexpr int kRestClearance = 3;

// Steps an accidental reaches above and below its head beyond the head itself (a flat's stem
// rises highest, a sharp's and a natural's reach down).
constexpr int kSignAbove = 3;
constexpr int kSignBelow = 2;

// Half the height of a rest glyph in steps, by value code (whole, half ... 128th).
int RestHalfHeight(int valueCode) {
    switch (valueCode) {
        case 0:
        case 1:
        case 2:
            return 1;
        case 3:
            return 3;
        case 4:
            return 2;
        case 5:
            return 3;
        default:
            return 4;
    }
}

int End(const ScoreItem& n) {
    return n.Time + n.Duration;
}

// True when another note of the line starts under n and ends before n does: n is held while the
// line moves on. A note that starts and ends a grid step or more inside n is under it; one that
// ends with n must overlap it by more than the legato the reading allows (a grid step, or a
// quarter of n's length), else n is succession, not a held note; a note that outlasts n belongs
// to an overlapping line, not under it.
bool Held(const ScoreMeasure& m, const std::vector<int>& notes, const ScoreItem& n, int res) {
    for (int idx : notes) {
        const ScoreItem& o = m.Items[static_cast<std::size_t>(idx)];
        if (o.Time <= n.Time + res / 2 || o.Time >= End(n)) continue;
        if (End(o) > End(n) + res) continue;
        // A note that starts and ends well inside n is under it, however short.
        if (End(o) + res <= End(n)) return true;
        const int overlap = End(n) - o.Time;
        if (overlap <= res || overlap * 4 < n.Duration) continue;
        return true;
    }
    return false;
}

}  // namespace

void AssignVoices(ScoreMeasure& m, int transcribeValue) {
    const int res = ValidTranscribeValue(transcribeValue) ? transcribeValue : 60;
    for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
        m.SecondVoiceSide[static_cast<std::size_t>(staff)] = 0;
        std::vector<int> notes;
        for (int idx = 0; idx < static_cast<int>(m.Items.size()); ++idx) {
            ScoreItem& it = m.Items[static_cast<std::size_t>(idx)];
            if (!it.Live() || it.StaffIndex() != staff) continue;
            if (it.IsTie()) it.SetVoice(kFirstVoice);
            if (it.Kind() != kItemImportedNote) continue;
            it.SetVoice(kFirstVoice);
            notes.push_back(idx);
        }
        // The held notes, earliest first, each taken unless it overlaps one taken before it
        // (other than as a note of its chord).
        std::vector<int> second;
        for (int idx : notes) {
            const ScoreItem& n = m.Items[static_cast<std::size_t>(idx)];
            if (!Held(m, notes, n, res)) continue;
            const bool clear = std::all_of(second.begin(), second.end(), [&](int a) {
                const ScoreItem& s = m.Items[static_cast<std::size_t>(a)];
                return std::abs(s.Time - n.Time) <= res / 2 || End(s) - n.Time <= res ||
                       End(n) - s.Time <= res;
            });
            if (clear) second.push_back(idx);
        }
        if (second.empty()) continue;
        long firstSum = 0, secondSum = 0;
        for (int idx : second) {
            ScoreItem& n = m.Items[static_cast<std::size_t>(idx)];
            n.SetVoice(kSecondVoice);
            secondSum += n.DisplayPitch;
            if (n.Has(kRTie)) {
                const int t = FindTie(m, staff, n.XPos, n.YPos, TieLookup::Starting);
                if (t >= 0) m.Items[static_cast<std::size_t>(t)].SetVoice(kSecondVoice);
            }
        }
        const long firstCount = static_cast<long>(notes.size() - second.size());
        for (int idx : notes) {
            const ScoreItem& n = m.Items[static_cast<std::size_t>(idx)];
            if (n.VoiceIndex() == kFirstVoice) firstSum += n.DisplayPitch;
        }
        // The voices' mean pitches decide which stands higher: firstSum / firstCount against
        // secondSum / second.size(), compared without dividing.
        const bool secondHigher =
            secondSum * firstCount > firstSum * static_cast<long>(second.size());
        m.SecondVoiceSide[static_cast<std::size_t>(staff)] =
            static_cast<std::int8_t>(secondHigher ? 1 : -1);
    }
}

int VoiceStemSide(const ScoreMeasure& m, int staff, int voice) {
    if (staff < kUpperStaff || staff > kLowerStaff) return 0;
    const std::int8_t stored = m.SecondVoiceSide[static_cast<std::size_t>(staff)];
    const int side = stored > 0 ? 1 : stored < 0 ? -1 : 0;
    return voice == kSecondVoice ? side : -side;
}

void PlaceVoiceRests(ScoreMeasure& m, int staff) {
    if (VoiceStemSide(m, staff, kSecondVoice) == 0) return;
    for (ScoreItem& rest : m.Items) {
        if (!rest.Live() || !rest.IsRest() || rest.StaffIndex() != staff) continue;
        const int voice = rest.VoiceIndex();
        const int side = VoiceStemSide(m, staff, voice);
        const int start = rest.WrittenTime;
        const int end = start + ValueClocks(rest);
        // The other voice's heads sounding under the rest, and the signs before them.
        int low = 32767, high = -32768;
        for (const ScoreItem& n : m.Items) {
            if (!n.Live() || !n.IsWrittenNote() || !n.InVoice(staff, 1 - voice)) continue;
            if (n.WrittenTime >= end || n.WrittenTime + ValueClocks(n) <= start) continue;
            const bool sign = n.Accidental() != kNoAccidental && !n.Has(kLTie);
            low = std::min(low, n.YPos - (sign ? kSignBelow : 0));
            high = std::max(high, n.YPos + (sign ? kSignAbove : 0));
        }
        const int normal = RestStep(rest.Value());
        int step = normal + side * kRestShiftSteps;
        if (low <= high) {
            const int reach = RestHalfHeight(rest.Value()) + kRestClearance;
            step = side > 0 ? std::max(step, high + reach) : std::min(step, low - reach);
        }
        // Whole and half rests keep to the lines they hang from or sit on.
        if (rest.Value() <= 2 && (step - normal) % 2 != 0) step += side;
        rest.YPos = static_cast<std::int8_t>(std::clamp(step, -40, 50));
    }
}

}  // namespace velmora
