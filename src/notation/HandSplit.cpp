#include "notation/HandSplit.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "notation/Score.h"

namespace velmora {

namespace {

// What a choice costs, counted in semitones of distance.
constexpr int kImpossible = 100000;
constexpr int kChordTolerance = 30;   // clocks: notes struck together
constexpr int kLegato = 60;           // clocks a note may sound into the next without holding
constexpr int kHandSpan = 14;         // semitones one hand takes in a chord
constexpr int kNearSide = 4;          // semitones past the split point that cost two each
constexpr int kFarSide = 12;          // semitones past the split point no note is written at
constexpr int kLeapCap = 7;           // semitones: a leap of a fifth or more breaks the line
constexpr int kBusyStaff = 4;         // a staff still holding notes of its own
constexpr int kSharedRelease = 8;     // a division between two notes released together
constexpr int kMixedRelease = 4;      // neighbours of one part released apart
constexpr int kCloseHands = 5;        // semitones under which two hands' parts cost their gap
constexpr int kBeforeMeasure = -960;  // notes held from before the measure: struck this early
constexpr int kStaleStep = 60;        // clocks of silence that cost as much as a semitone
constexpr int kStaleCap = 12;         // a line silent that long is as good as none

// What writing a pitch on a staff costs for lying past the split point: a little just past it
// (ledger lines), twice as much further, never more than an octave past it.
int WrongSide(int pitch, int staff, int split) {
    const int d = staff == kUpperStaff ? split - pitch : pitch - split + 1;
    if (d <= 0) return 0;
    if (d > kFarSide) return kImpossible;
    return d <= kNearSide ? 2 * d : 2 * kNearSide + 4 * (d - kNearSide);
}

// The step from what a staff played last to a pitch, at most a leap that breaks the line.
int Step(int pitch, const std::vector<int>& last) {
    int best = kLeapCap;
    for (int q : last) best = std::min(best, std::abs(pitch - q));
    return best;
}

// What a part costs as the continuation of the staff's line: the step from what the staff played
// last to the part's nearest note (nearest), and the silence since. A leap of a fifth or more, or
// a staff that has played nothing yet, continues no line and costs the most.
int LineCost(int nearest, bool played, int time, int lastTime) {
    constexpr int kNoLine = 2 * kLeapCap + kStaleCap;
    if (!played || nearest >= kLeapCap) return kNoLine;
    return 2 * nearest + std::min(kStaleCap, (time - lastTime) / kStaleStep);
}

struct Sounding {
    int Start = 0;
    int End = 0;
};

// True when a note of the staff struck before time still sounds well past it.
bool Busy(const std::vector<Sounding>& sounding, int time) {
    return std::any_of(sounding.begin(), sounding.end(), [&](const Sounding& n) {
        return n.Start < time - kChordTolerance &&
               n.End - time > std::max(kLegato, (n.End - n.Start) / 4);
    });
}

bool SameRelease(const SplitNote& a, const SplitNote& b) {
    return std::abs((a.Time + a.Duration) - (b.Time + b.Duration)) <= kChordTolerance;
}

}  // namespace

std::vector<int> ChooseStaves(const std::vector<SplitNote>& notes, int split,
                              const SplitHistory& history) {
    std::vector<int> staves(notes.size(), kUpperStaff);
    std::vector<std::size_t> order(notes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return notes[a].Time < notes[b].Time; });
    std::vector<int> last[2] = {history.Last[0], history.Last[1]};
    int lastTime[2] = {history.LastTime[0], history.LastTime[1]};
    std::vector<Sounding> sounding[2];
    for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
        if (history.HeldUntil[staff] > 0)
            sounding[staff].push_back({kBeforeMeasure, history.HeldUntil[staff]});
    }

    for (std::size_t g = 0; g < order.size();) {
        // The notes struck together, low to high; those kept on a staff take it at once.
        const int time = notes[order[g]].Time;
        std::vector<std::size_t> group;
        std::size_t next = g;
        while (next < order.size() && notes[order[next]].Time - time <= kChordTolerance) {
            group.push_back(order[next]);
            ++next;
        }
        g = next;
        std::vector<std::size_t> free;
        std::vector<int> kept[2];
        for (std::size_t idx : group) {
            const int pinned = notes[idx].Staff;
            if (pinned == kUpperStaff || pinned == kLowerStaff) {
                staves[idx] = pinned;
                kept[pinned].push_back(notes[idx].Pitch);
            } else {
                free.push_back(idx);
            }
        }
        std::sort(free.begin(), free.end(),
                  [&](std::size_t a, std::size_t b) { return notes[a].Pitch < notes[b].Pitch; });
        // Each division of the free notes: the k lowest to the lower staff, the rest above.
        const int n = static_cast<int>(free.size());
        int bestK = 0;
        int bestCost = kImpossible * 4;
        // Notes more than an octave from the split point go by their pitch: no other division
        // is possible.
        const bool farOnly = std::all_of(free.begin(), free.end(), [&](std::size_t idx) {
            return std::abs(notes[idx].Pitch - split) > kFarSide + 1;
        });
        bool busy[2] = {false, false};
        for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
            std::erase_if(sounding[staff], [&](const Sounding& x) { return x.End <= time; });
            busy[staff] = Busy(sounding[staff], time);
        }
        // Each free note's step from each staff's line, and the kept notes' part of each staff.
        std::vector<int> steps[2];
        int keptLow[2] = {kImpossible, kImpossible};
        int keptHigh[2] = {-kImpossible, -kImpossible};
        int keptStep[2] = {kLeapCap, kLeapCap};
        for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
            if (farOnly) break;
            for (std::size_t idx : free)
                steps[staff].push_back(Step(notes[idx].Pitch, last[staff]));
            for (int p : kept[staff]) {
                keptLow[staff] = std::min(keptLow[staff], p);
                keptHigh[staff] = std::max(keptHigh[staff], p);
                keptStep[staff] = std::min(keptStep[staff], Step(p, last[staff]));
            }
        }
        for (int k = farOnly ? n + 1 : 0; k <= n; ++k) {
            int cost = 0;
            int low[2] = {keptLow[0], keptLow[1]};
            int high[2] = {keptHigh[0], keptHigh[1]};
            // Notes struck together but released apart belong to different lines: each part
            // of a staff (its notes sharing a release) must continue the staff's line, so the
            // staff's step is that of its part lying furthest from the line.
            int nearest[2] = {-1, -1};
            for (int j = 0; j < n; ++j) {
                const int staff = j < k ? kLowerStaff : kUpperStaff;
                const SplitNote& note = notes[free[static_cast<std::size_t>(j)]];
                cost += WrongSide(note.Pitch, staff, split);
                low[staff] = std::min(low[staff], note.Pitch);
                high[staff] = std::max(high[staff], note.Pitch);
                int part = steps[staff][static_cast<std::size_t>(j)];
                for (int i = staff == kLowerStaff ? 0 : k; i < (staff == kLowerStaff ? k : n);
                     ++i) {
                    if (SameRelease(note, notes[free[static_cast<std::size_t>(i)]]))
                        part = std::min(part, steps[staff][static_cast<std::size_t>(i)]);
                }
                nearest[staff] = std::max(nearest[staff], part);
                if (j > 0 && (j < k) == (j - 1 < k) &&
                    !SameRelease(note, notes[free[static_cast<std::size_t>(j - 1)]]))
                    cost += kMixedRelease;
            }
            for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
                nearest[staff] = nearest[staff] < 0 ? keptStep[staff]
                                                    : std::min(nearest[staff], keptStep[staff]);
                if (high[staff] < low[staff]) continue;  // nothing on this staff
                if (high[staff] - low[staff] > kHandSpan) cost += kImpossible;
                cost += LineCost(nearest[staff], !last[staff].empty(), time, lastTime[staff]);
                if (busy[staff]) cost += kBusyStaff;
            }
            if (k > 0 && k < n) {
                const SplitNote& below = notes[free[static_cast<std::size_t>(k - 1)]];
                const SplitNote& above = notes[free[static_cast<std::size_t>(k)]];
                if (SameRelease(below, above)) cost += kSharedRelease;
                cost += 2 * std::max(0, kCloseHands - (above.Pitch - below.Pitch));
            }
            // Of equal costs the division by pitch alone wins.
            const bool byPitch =
                (k == 0 || notes[free[static_cast<std::size_t>(k - 1)]].Pitch < split) &&
                (k == n || notes[free[static_cast<std::size_t>(k)]].Pitch >= split);
            if (cost < bestCost || (cost == bestCost && byPitch)) {
                bestCost = cost;
                bestK = k;
            }
        }
        for (int j = 0; j < n; ++j) {
            const std::size_t idx = free[static_cast<std::size_t>(j)];
            if (farOnly) {
                staves[idx] = notes[idx].Pitch < split ? kLowerStaff : kUpperStaff;
            } else {
                staves[idx] = j < bestK ? kLowerStaff : kUpperStaff;
            }
        }
        // What each staff played last, and until when it holds.
        std::vector<int> played[2];
        for (std::size_t idx : group) {
            const int staff = staves[idx];
            played[staff].push_back(notes[idx].Pitch);
            sounding[staff].push_back({notes[idx].Time, notes[idx].Time + notes[idx].Duration});
        }
        for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
            if (played[staff].empty()) continue;
            last[staff] = std::move(played[staff]);
            lastTime[staff] = time;
        }
    }
    return staves;
}

}  // namespace velmora
