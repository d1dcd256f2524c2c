#include "notation/Transcription.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

#include "notation/Beams.h"
#include "notation/ChordLayout.h"
#include "notation/Voices.h"

namespace velmora {

int Quantize(int t, int res) {
    if (res <= 0) return t;
    int off = res / 2 - 1;
    return (t + off) - ((t + off) % res);
}

MeasureGrid::MeasureGrid(const ScoreMeasure& measure, int transcribeValue)
    : Res(ValidTranscribeValue(transcribeValue) ? transcribeValue : 60),
      Off(Res / 2 - 1),
      Length(measure.ClocksPerMeasure > 0 ? measure.ClocksPerMeasure : 960),
      Beat(measure.ClocksPerBeat > 0 ? measure.ClocksPerBeat : 240) {}

int MeasureGrid::Quantize(int t) const {
    int q = velmora::Quantize(t, Res);
    int lastGrid = ((Length - 1) / Res) * Res;
    return q > lastGrid ? lastGrid : q;
}

int MeasureGrid::Column(int t) const {
    if (t < 0) return 0;
    long c = static_cast<long>(t) * 256 / Length;
    return c > 255 ? 255 : static_cast<int>(c);
}

int ChooseValue(ScoreItem& item, int length) {
    // The 128th is the shortest written value; shorter lengths are written as one.
    int code = 1;
    while (code < 8 && kNoteValueTable[code] > length) ++code;
    if (length >= kNoteValueTable[0]) code = 0;
    item.ValueCode = static_cast<std::uint8_t>(code);
    int base = kNoteValueTable[code];
    int value = base;
    int dots = 0;
    if (base < length) {
        dots = 1;
        value = base * 3 / 2;
        if (value < length) {
            dots = 2;
            value = base * 3 / 2 + (base * 3 / 2) / 6;
        }
    }
    item.SetDots(dots);
    item.SetDotOffset(6);
    return value;
}

int GroupingBeat(const ScoreMeasure& measure) {
    const int beat = measure.ClocksPerBeat > 0 ? measure.ClocksPerBeat : 240;
    const bool compound =
        measure.MeterBottom >= 8 && measure.MeterTop > 3 && measure.MeterTop % 3 == 0;
    // Only a beat of the meter's own unit is grouped by three.
    return compound && beat * measure.MeterBottom == 960 ? 3 * beat : beat;
}

int RestLength(int start, int end, const ScoreMeasure& measure) {
    int beat = GroupingBeat(measure);
    int mlen = measure.ClocksPerMeasure > 0 ? measure.ClocksPerMeasure : 960;
    int r = start % beat;
    int gap = end - start;
    if (r > 0 && gap + r > beat) gap = beat - r;
    if (gap < beat) return gap;
    int half = mlen / 2;
    if ((start == 0 || start == half) && measure.MeterTop == measure.MeterBottom && half <= gap)
        return half;
    return beat - r;
}

bool KeepWhole(int pos, int k, int val, int qt, int mlen) {
    if (pos == 0 && (qt + val == mlen || (qt == 0 && val == 480) || val == 120 || val == 240 ||
                     val == 480 || val == 720)) {
        return true;
    }
    if (k % 2 == 1 && val == 360 && (pos == 0 || pos == 120)) return true;
    if (k % 2 == 1 && val == 240 && pos == 120) return true;
    return false;
}

int RestStep(int valueCode) {
    switch (valueCode) {
        case 4:
            return 7;
        case 5:
        case 6:
            return 5;
        case 7:
            return 3;
        case 8:
            return 2;
        default:
            return 6;
    }
}

int FindTie(const ScoreMeasure& m, int staff, int column, int step, TieLookup mode, int voice) {
    for (int idx = 0; idx < static_cast<int>(m.Items.size()); ++idx) {
        const ScoreItem& t = m.Items[static_cast<std::size_t>(idx)];
        if (!t.Live() || !t.IsTie() || (t.RedFlags & kTieIgnored) || t.StaffIndex() != staff)
            continue;
        if (voice >= 0 && t.VoiceIndex() != voice) continue;
        switch (mode) {
            case TieLookup::Starting:
                if (t.XPos == column && t.YPos == step) return idx;
                break;
            case TieLookup::Ending:
                if (t.EndX == column && t.EndY == step && t.XPos < column) return idx;
                break;
            case TieLookup::EndingAcross:
                if ((t.RedFlags & kTieIntoNext) && t.EndX == column && t.EndY == step) return idx;
                break;
        }
    }
    return -1;
}

namespace {

// Arc sign and size: below or above, halved when the tie spans fewer than 64 columns.
std::int8_t TieCurve(bool below, int startColumn, int endColumn, bool intoNext) {
    int span = intoNext ? endColumn + 256 - startColumn : endColumn - startColumn;
    int size = span < 64 ? 2 : 4;
    return static_cast<std::int8_t>(below ? -size : size);
}

}  // namespace

int AddTie(ScoreMeasure& m, int staff, int time, bool intoNext, int endTime, int startColumn,
           int endColumn, int step, bool below, int voice) {
    ScoreItem& t = InsertItemAt(m, time);
    t.Status = kItemTie;
    t.SetStaff(staff);
    t.SetVoice(voice);
    t.XPos = static_cast<std::uint8_t>(startColumn);
    t.YPos = static_cast<std::int8_t>(step);
    t.EndY = static_cast<std::int8_t>(step);
    t.EndX = static_cast<std::uint8_t>(endColumn);
    t.EndTime = static_cast<std::uint16_t>(endTime);
    t.RedFlags = intoNext ? kTieIntoNext : 0;
    t.Curve = TieCurve(below, startColumn, endColumn, intoNext);
    return static_cast<int>(&t - m.Items.data());
}

bool TieDirection(const ScoreMeasure& m, const ScoreItem& note) {
    // Of two voices, the higher ties above its notes, the lower below.
    const int side = VoiceStemSide(m, note.StaffIndex(), note.VoiceIndex());
    if (side != 0) return side < 0;
    int count = 0;
    int highest = -32768, lowest = 32767;
    for (const ScoreItem& it : m.Items) {
        if (!it.Live() || !it.IsWrittenNote() ||
            !it.InVoice(note.StaffIndex(), note.VoiceIndex()) || it.XPos != note.XPos)
            continue;
        ++count;
        highest = std::max(highest, static_cast<int>(it.YPos));
        lowest = std::min(lowest, static_cast<int>(it.YPos));
    }
    if (count <= 1 || highest == lowest) return note.YPos < kMiddleLine;
    if (note.YPos == highest) return false;
    if (note.YPos == lowest) return true;
    return note.YPos < kMiddleLine;
}

void ResetItem(ScoreMeasure& m, int index) {
    ScoreItem& it = m.Items[static_cast<std::size_t>(index)];
    if (!it.Live()) return;
    if (it.Kind() == kItemNote) {
        if (it.Has(kRTie)) {
            // Tied pieces made by an earlier split merge back into the note.
            bool merged = false;
            bool tiedOn = true;
            for (std::size_t k = static_cast<std::size_t>(index) + 1; k < m.Items.size(); ++k) {
                ScoreItem& next = m.Items[k];
                if (!next.Live() || !next.IsNote() || next.XPos <= it.XPos ||
                    next.DisplayPitch != it.DisplayPitch || next.StaffIndex() != it.StaffIndex()) {
                    continue;
                }
                if (!next.Has(kLTie)) break;
                it.Duration = static_cast<std::uint16_t>(it.Duration + next.Duration);
                next.ItemMarks = kMarkDeleted;
                merged = true;
                tiedOn = next.Has(kRTie);
                if (!tiedOn) break;
            }
            // The merged note is tied on only when its last piece was.
            if (merged) it.Set(kRTie, tiedOn);
        }
        it.Status = static_cast<std::uint8_t>(kItemImportedNote | (it.Status & 0x0F));
        it.DotField &= 0x3F;
        it.NoteFlags &= static_cast<std::uint8_t>(~0x38);
    } else if (it.IsRest() || it.IsBeam() || (it.IsTie() && !(it.RedFlags & kTieIntoNext))) {
        it.ItemMarks = kMarkDeleted;
        return;
    }
    if (it.Kind() == kItemImportedNote) it.ItemMarks = kMarkLayout;
}

std::vector<StaffColumn> StaffColumns(const ScoreMeasure& m, int staff, int voice) {
    std::map<int, int> values;  // column -> written value of its stem note or rest
    std::map<int, bool> fromStem;
    for (const ScoreItem& it : m.Items) {
        if (!it.Live() || !it.InVoice(staff, voice) || !(it.IsWrittenNote() || it.IsRest()))
            continue;
        bool stem = it.IsRest() || !it.Has(kStemless);
        auto at = values.find(it.XPos);
        if (at == values.end() || (stem && !fromStem[it.XPos])) {
            values[it.XPos] = ValueClocks(it);
            fromStem[it.XPos] = stem;
        }
    }
    std::vector<StaffColumn> columns;
    int onset = 0;
    for (const auto& [x, value] : values) {
        columns.push_back({x, onset, value});
        onset += value;
    }
    return columns;
}

namespace {

bool StaffEntry(const ScoreItem& it, int staff, int voice) {
    // Notes still waiting for a later pass are left alone, marks and all.
    return it.Live() && it.InVoice(staff, voice) && (it.IsWrittenNote() || it.IsRest());
}

// The notes and rests of a staff in written order: by column, then in item order. A note
// played well before its grid point stands in the items before rests written ahead of it.
std::vector<int> WrittenOrder(const ScoreMeasure& m, int staff, int voice) {
    std::vector<int> order;
    for (int idx = 0; idx < static_cast<int>(m.Items.size()); ++idx) {
        if (StaffEntry(m.Items[static_cast<std::size_t>(idx)], staff, voice)) order.push_back(idx);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return m.Items[static_cast<std::size_t>(a)].XPos <
               m.Items[static_cast<std::size_t>(b)].XPos;
    });
    return order;
}

struct Chord {
    std::vector<int> notes;
    long sum = 0;
    int start = 0;
};

// A chord writes at most kMaxChordNotes notes on each staff. Of a denser one the outer voices
// stay, the highest and the lowest half of that many; the notes between them are left out of
// the score (the song keeps them).
void CutChord(ScoreMeasure& m, Chord& chord) {
    for (int staff = kUpperStaff; staff <= kLowerStaff; ++staff) {
        std::vector<int> onStaff;
        for (int idx : chord.notes) {
            if (m.Items[static_cast<std::size_t>(idx)].StaffIndex() == staff)
                onStaff.push_back(idx);
        }
        if (static_cast<int>(onStaff.size()) <= kMaxChordNotes) continue;
        std::stable_sort(onStaff.begin(), onStaff.end(), [&](int a, int b) {
            return m.Items[static_cast<std::size_t>(a)].DisplayPitch >
                   m.Items[static_cast<std::size_t>(b)].DisplayPitch;
        });
        const std::size_t keep = kMaxChordNotes / 2;
        for (std::size_t k = keep; k + keep < onStaff.size(); ++k) {
            ScoreItem& it = m.Items[static_cast<std::size_t>(onStaff[k])];
            it.ItemMarks = kMarkDeleted;
            chord.sum -= it.Duration;
        }
    }
    std::erase_if(chord.notes,
                  [&](int idx) { return m.Items[static_cast<std::size_t>(idx)].Deleted(); });
}

// Closes a chord at T, the quantized start of the next chord or the measure's length.
void CloseChord(ScoreList& score, int i, ScoreMeasure& m, const MeasureGrid& g, Chord& chord, int T,
                std::array<bool, 256>& used) {
    if (chord.notes.empty()) return;
    CutChord(m, chord);
    auto note = [&](int k) -> ScoreItem& {
        return m.Items[static_cast<std::size_t>(chord.notes[static_cast<std::size_t>(k)])];
    };
    const int count = static_cast<int>(chord.notes.size());
    int avg = static_cast<int>(chord.sum / count);
    ScoreItem& first = note(0);
    int qt = g.Quantize(first.Time);
    int x = g.Column(qt);
    // The written length: to the next chord when the chord is held into it (legato playing
    // reads as succession, not as a chord) or ends within a grid step of it; else to its own
    // quantized end, taken on to the next beat when it ends a grid step or less before it. What
    // is left is silence, written as rests, never absorbed by lengthening the chord.
    int L;
    {
        const int end = qt + std::max(g.Res, velmora::Quantize(avg, g.Res));
        const int nextAfterEnd = end - (end % g.Beat) + (end % g.Beat == 0 ? 0 : g.Beat);
        const int target = std::min(T, nextAfterEnd);
        L = (end >= T || target - end <= g.Res) ? target - qt : end - qt;
    }
    // A chord shorter than the grid is written at the floor length, never hidden: a played note
    // always shows (a start on the last grid point or a beat finer than the grid gets here).
    if (L < g.Off) {
        L = g.Off;
    } else if (L < g.Res) {
        L = g.Res;
    }
    // Nor is it written past the bar line (a measure shorter than the grid, or the last grid
    // point).
    if (qt + L > g.Length) L = std::max(1, g.Length - qt);

    std::uint8_t mark = 0;
    std::vector<int> oldColumns(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        ScoreItem& it = note(k);
        oldColumns[static_cast<std::size_t>(k)] = it.XPos;
        it.DotField = 0;
        it.TupletRatio = 0;
        it.SetStemLength(0);
        it.Status = static_cast<std::uint8_t>(kItemNote | (it.Status & 0x0F));
        int v = ChooseValue(it, L);
        if (k == 0) {
            if ((it.Dots() == 2 && L >= 240) || qt + L > g.Length) mark = kMarkLayout;
            if (it.Dots() > 0 && qt + v > T && T < g.Length) {
                mark = 0;
                it.SetDots(it.Dots() - 1);
                L = ValueClocks(it);
            }
            // The dots that would carry the last chord past the bar line go too; rests fill up.
            while (it.Dots() > 0 && qt + ValueClocks(it) > g.Length) {
                it.SetDots(it.Dots() - 1);
                L = ValueClocks(it);
            }
        }
        it.ItemMarks = mark;
        const int side = VoiceStemSide(m, it.StaffIndex(), it.VoiceIndex());
        it.SetStemDown(side != 0 ? side < 0 : it.YPos >= kMiddleLine);
    }
    for (int k = 0; k < count; ++k) {
        ScoreItem& it = note(k);
        it.XPos = static_cast<std::uint8_t>(x);
        it.WrittenTime = static_cast<std::uint16_t>(qt);
        if (it.Duration == 0) it.Duration = 1;
    }
    // Ties move with their notes.
    for (int k = 0; k < count; ++k) {
        ScoreItem& it = note(k);
        int oldColumn = oldColumns[static_cast<std::size_t>(k)];
        if (it.Has(kRTie)) {
            int t = FindTie(m, it.StaffIndex(), oldColumn, it.YPos, TieLookup::Starting,
                            it.VoiceIndex());
            if (t >= 0) {
                ScoreItem& tie = m.Items[static_cast<std::size_t>(t)];
                tie.XPos = static_cast<std::uint8_t>(x);
                int size = std::abs(tie.Curve);
                tie.Curve = static_cast<std::int8_t>(TieDirection(m, it) ? -size : size);
                tie.ItemMarks &= static_cast<std::uint8_t>(~kMarkReevaluate);
            }
        }
        if (it.Has(kLTie)) {
            if (ScoreMeasure* prev = score.ScoreMeasureAt(i - 1)) {
                int t =
                    FindTie(*prev, it.StaffIndex(), oldColumn, it.YPos, TieLookup::EndingAcross);
                if (t >= 0) {
                    ScoreItem& tie = prev->Items[static_cast<std::size_t>(t)];
                    tie.EndX = static_cast<std::uint8_t>(x);
                    tie.ItemMarks &= static_cast<std::uint8_t>(~kMarkReevaluate);
                }
            }
        }
    }
    used[static_cast<std::size_t>(x)] = true;
    if (count == 1 && first.Dots() > 0) first.SetDotOffset(first.YPos % 2 == 0 ? 7 : 6);
    chord = Chord{};
}

void GatherChords(ScoreList& score, int i, ScoreMeasure& m, int staff, int voice,
                  const MeasureGrid& g, std::array<bool, 256>& used) {
    Chord chord;
    int tprev = 0;
    for (int idx = 0; idx < static_cast<int>(m.Items.size()); ++idx) {
        ScoreItem& it = m.Items[static_cast<std::size_t>(idx)];
        // Only notes still waiting for layout: a laid-out note of the other staff that carries
        // the split mark of its chord is not gathered again by that staff's pass.
        if (!it.Live() || it.Kind() != kItemImportedNote || it.ItemMarks != kMarkLayout) continue;
        // Each staff has its own chords: a left-hand chord held under a right-hand melody keeps
        // its own length.
        if (!it.InVoice(staff, voice)) continue;
        int t = it.Time;
        int qt = g.Quantize(t);
        const bool joins = !chord.notes.empty() &&
                           (std::abs(t - tprev) < g.Off || std::abs(qt - chord.start) < g.Off);
        it.ItemMarks = 0;
        it.SetHeadRight(false);
        it.SetHeadLeft(false);
        if (!joins) {
            CloseChord(score, i, m, g, chord, qt, used);
            chord.start = qt;
        }
        tprev = t;
        chord.sum += it.Duration;
        chord.notes.push_back(idx);
    }
    CloseChord(score, i, m, g, chord, g.Length, used);
}

// The lengths of a staff's notes as read: a note held into the next start of its staff by
// a little (a grid step or less, or under a quarter of its length) ends where that one begins.
std::vector<int> ReadLengths(const ScoreMeasure& m, int staff, int voice, const MeasureGrid& g) {
    std::vector<int> lengths(m.Items.size(), 0);
    std::vector<int> starts;
    for (const ScoreItem& it : m.Items) {
        if (StaffEntry(it, staff, voice)) starts.push_back(it.Time);
    }
    std::sort(starts.begin(), starts.end());
    for (std::size_t idx = 0; idx < m.Items.size(); ++idx) {
        const ScoreItem& it = m.Items[idx];
        if (!StaffEntry(it, staff, voice)) continue;
        int length = it.Duration;
        // The next start that is not one of the same chord.
        auto next = std::upper_bound(starts.begin(), starts.end(), it.Time + g.Off);
        if (next != starts.end()) {
            const int gap = *next - it.Time;
            const int overlap = length - gap;
            if (overlap > 0 && (overlap <= g.Res || overlap * 4 < length)) length = gap;
        }
        lengths[idx] = length;
    }
    return lengths;
}

void Triplets(ScoreMeasure& m, int staff, int voice, const MeasureGrid& g,
              std::array<bool, 256>& used) {
    const std::vector<int> readLengths = ReadLengths(m, staff, voice, g);
    int W = 960, code = 2, tolerance = 20;
    while (W > 60 && 4 * g.Res <= W) {
        const int grid = W / 3;
        const int qoff = grid / 2 - 1;
        int S = 0, E = W;
        int slots = 0;
        int last = -1;
        std::array<int, 3> slotItem{};
        std::array<int, 3> slotTime{};
        std::vector<std::pair<int, int>> window;  // item index, slot
        auto evaluate = [&]() {
            if (slots != 3) return;
            bool triplet = true;
            for (int s = 0; s < 3; ++s) {
                int d =
                    readLengths[static_cast<std::size_t>(slotItem[static_cast<std::size_t>(s)])];
                if (std::abs(d - W / 3) >= tolerance) triplet = false;
            }
            if (!triplet) {
                triplet = std::abs(slotTime[0] - S) < tolerance &&
                          std::abs(slotTime[1] - (S + W / 3)) < tolerance &&
                          std::abs(slotTime[2] - (E - W / 3)) < tolerance;
            }
            if (!triplet) return;
            // The whole column of each window item goes into the triplet: notes of one chord
            // whose played starts fell into different slots keep one rhythm.
            std::map<int, int> columnSlot;
            for (auto [idx, slot] : window)
                columnSlot.emplace(m.Items[static_cast<std::size_t>(idx)].XPos, slot);
            std::vector<std::pair<int, int>> members;
            for (int idx = 0; idx < static_cast<int>(m.Items.size()); ++idx) {
                const ScoreItem& it = m.Items[static_cast<std::size_t>(idx)];
                auto at = columnSlot.find(it.XPos);
                if (StaffEntry(it, staff, voice) && at != columnSlot.end())
                    members.push_back({idx, at->second});
            }
            // A triplet owns its window: a note written inside it that is no member of it
            // (one that fell outside the three slots) keeps the window in plain values.
            for (int idx = 0; idx < static_cast<int>(m.Items.size()); ++idx) {
                const ScoreItem& it = m.Items[static_cast<std::size_t>(idx)];
                if (!StaffEntry(it, staff, voice) || it.WrittenTime < S || it.WrittenTime >= E)
                    continue;
                if (columnSlot.find(it.XPos) == columnSlot.end()) return;
            }
            for (auto [idx, slot] : members) {
                ScoreItem& it = m.Items[static_cast<std::size_t>(idx)];
                it.TupletRatio = kTriplet;
                it.ValueCode = static_cast<std::uint8_t>(code);
                it.SetDots(0);
                it.WrittenTime = static_cast<std::uint16_t>(S + W * slot / 3);
                it.XPos = static_cast<std::uint8_t>(g.Column(it.WrittenTime));
                used[it.XPos] = true;
            }
        };
        auto empty = [&]() {
            window.clear();
            slots = 0;
        };
        for (int idx = 0; idx < static_cast<int>(m.Items.size()) && S < g.Length; ++idx) {
            ScoreItem& it = m.Items[static_cast<std::size_t>(idx)];
            if (!StaffEntry(it, staff, voice)) continue;
            it.ItemMarks = 0;
            int t = it.Time;
            int tq = (t + qoff) - ((t + qoff) % grid);
            if (tq < S) continue;
            if (tq >= E) {
                evaluate();
                empty();
                while (S + W <= tq) S += W;
                E = S + W;
                last = -1;
            }
            if (slots == 0) {
                slots = 1;
            } else if (last >= 0 && tq != last) {
                ++slots;
            }
            last = tq;
            if (slots == 4) {
                empty();
                S += W;
                E = S + W;
                last = -1;
                continue;
            }
            window.push_back({idx, slots - 1});
            slotItem[static_cast<std::size_t>(slots - 1)] = idx;
            slotTime[static_cast<std::size_t>(slots - 1)] = t;
        }
        evaluate();
        tolerance -= 3;
        W /= 2;
        ++code;
    }
}

// The longest single written value (plain, dotted or double-dotted) that does not exceed len,
// so that a length no one value can write becomes several rests or tied notes, not one too long.
int WritableLength(int len) {
    int best = 0;
    for (int code = 1; code <= 8; ++code) {
        int base = kNoteValueTable[code];
        for (int v : {base, base * 3 / 2, base * 3 / 2 + (base * 3 / 2) / 6}) {
            if (v <= len && v > best) best = v;
        }
    }
    return best > 0 ? best : len;
}

void InsertRest(ScoreMeasure& m, int staff, int voice, const MeasureGrid& g, int start, int len,
                std::array<bool, 256>& used) {
    ScoreItem& r = InsertItemAt(m, start);
    r.Status = kItemRest;
    r.SetStaff(staff);
    r.SetVoice(voice);
    r.Duration = static_cast<std::uint16_t>(ChooseValue(r, len));
    r.XPos = static_cast<std::uint8_t>(g.Column(start));
    r.WrittenTime = static_cast<std::uint16_t>(start);
    r.YPos = static_cast<std::int8_t>(RestStep(r.Value()));
    used[r.XPos] = true;
}

void Rests(ScoreMeasure& m, int staff, int voice, const MeasureGrid& g,
           std::array<bool, 256>& used) {
    std::vector<std::pair<int, int>> rests;  // length, start
    int cursor = 0;
    auto fill = [&](int until) {
        while (cursor < until) {
            int len = WritableLength(RestLength(cursor, until, m));
            if (len <= 0) break;
            rests.push_back({len, cursor});
            cursor += len;
        }
    };
    for (int idx : WrittenOrder(m, staff, voice)) {
        const ScoreItem& it = m.Items[static_cast<std::size_t>(idx)];
        if (it.Kind() != kItemNote || it.Has(kStemless)) continue;
        int qt = it.WrittenTime;
        // Every gap before a note is filled, however short, so the note is written at its own
        // start and a later rest never takes its column.
        if (qt > cursor) fill(qt);
        cursor += ValueClocks(it);
    }
    if (cursor == 0) {
        // A second voice silent all measure is no voice there.
        if (voice == kSecondVoice) return;
        rests.push_back({960, 0});
    } else {
        fill(g.Length);
    }
    for (auto [len, start] : rests) InsertRest(m, staff, voice, g, start, len, used);
}

struct SplitRecord {
    int column = 0;
    int step = 0;
    int time = 0;
    int remainderStart = 0;
    int remainderLength = 0;
    int tieEndColumn = -1;  // end column of the note's former outgoing tie
    int pieceTime = 0;      // start of the remainder's last piece written
    ScoreItem copy;
};

void SplitAtBeats(ScoreMeasure& m, int staff, int voice, const MeasureGrid& g,
                  std::array<bool, 256>& used) {
    const int b = GroupingBeat(m);
    const int lastBeatStart = g.Length - b;
    int sum = 0, prev = 0, column = -1, qt = 0;
    std::vector<SplitRecord> records;
    std::vector<std::pair<int, int>> freed;  // start, length of time a dot removal gave up
    int freedColumn = -1;
    for (int idx : WrittenOrder(m, staff, voice)) {
        ScoreItem& it = m.Items[static_cast<std::size_t>(idx)];
        if (it.XPos != column) {
            column = it.XPos;
            qt = it.WrittenTime;
            sum += prev;
        }
        int val = ValueClocks(it);
        prev = val;
        bool force = it.ItemMarks == kMarkLayout;
        it.ItemMarks = 0;
        int pos = qt % b;
        int nextBeat = qt - pos + b;
        if (it.Kind() == kItemNote && qt < lastBeatStart && it.TupletRatio == 0) {
            int end = qt + val;
            bool split = true;
            if (!force && end <= nextBeat) split = false;
            if (split && nextBeat == g.Length) force = true;
            if (split && !force && val <= g.Length &&
                KeepWhole(pos, nextBeat / b, val, qt, g.Length))
                split = false;
            int L = val;
            if (split) {
                if (g.Length < val) {
                    L = val > 960 ? 960 : val - g.Length;
                } else if (end >= nextBeat) {
                    L = (2 * b <= val && pos == 0) ? 2 * b : nextBeat - qt;
                } else {
                    it.SetDots(0);
                    L = val * 4 / 7;
                }
                // The first part is a value that can be written; what it cannot hold goes to the
                // remainder.
                if (L > 0) L = WritableLength(L);
                if (L == val || L <= 0) split = false;
            }
            if (split) {
                SplitRecord r;
                r.column = it.XPos;
                r.step = it.YPos;
                r.time = it.Time;
                if (it.Has(kRTie)) {
                    int t = FindTie(m, staff, it.XPos, it.YPos, TieLookup::Starting, voice);
                    if (t >= 0) {
                        m.Items[static_cast<std::size_t>(t)].ItemMarks = kMarkDeleted;
                        r.tieEndColumn = m.Items[static_cast<std::size_t>(t)].EndX;
                    }
                }
                r.remainderStart = qt + L;
                r.remainderLength = val - L;
                if (r.remainderStart + r.remainderLength > g.Length)
                    r.remainderLength = g.Length - r.remainderStart;
                if (r.remainderLength < 1) r.remainderLength = 1;
                r.copy = it;
                r.copy.Set(kLTie, true);
                records.push_back(r);
                it.Duration = static_cast<std::uint16_t>(L < 1 ? 1 : L);
                ChooseValue(it, L);
                it.Set(kRTie, true);
                used[it.XPos] = true;
            }
        }
        if (it.IsNote() && it.Dots() > 0 && sum + val > nextBeat && qt + val <= nextBeat) {
            it.SetDots(0);
            // The time the dots held is given to a rest, once per column, so the measure adds up.
            if (!it.Has(kStemless) && column != freedColumn) {
                freed.push_back({qt + ValueClocks(it), val - ValueClocks(it)});
                freedColumn = column;
            }
        }
    }

    for (auto [start, len] : freed) {
        for (int left = len; left > 0 && start < g.Length;) {
            int piece = std::min(left, WritableLength(left));
            InsertRest(m, staff, voice, g, start, piece, used);
            start += piece;
            left -= piece;
        }
    }
    for (SplitRecord& r : records) {
        if (r.remainderStart >= g.Length) continue;
        // The remainder is written as one value, or as tied values when no single one has its
        // length (600 clocks: a half and an eighth), so the measure still adds up.
        const bool tiedOn = r.copy.Has(kRTie);
        int start = r.remainderStart;
        int left = r.remainderLength > 0 ? r.remainderLength : g.Off;
        bool firstPiece = true;
        while (left > 0) {
            int piece = std::min(left, WritableLength(left));
            // A piece that would hide a beat is cut there too, as the note before it was.
            const int pos = start % b;
            const int next = start - pos + b;
            if (start + piece > next && start < lastBeatStart &&
                !KeepWhole(pos, next / b, piece, start, g.Length)) {
                piece = WritableLength((2 * b <= piece && pos == 0) ? 2 * b : next - start);
            }
            ScoreItem copy = r.copy;
            copy.Time = static_cast<std::uint16_t>(start);
            copy.WrittenTime = static_cast<std::uint16_t>(start);
            copy.Duration = static_cast<std::uint16_t>(piece);
            ChooseValue(copy, piece);
            copy.XPos = static_cast<std::uint8_t>(g.Column(start));
            copy.SetAccidental(kNoAccidental);
            copy.Set(kRTie, piece < left || tiedOn);
            InsertItemAt(m, start) = copy;
            used[copy.XPos] = true;
            if (firstPiece) {
                r.copy = copy;
                firstPiece = false;
            } else {
                // Tie from the piece before.
                AddTie(m, staff, r.pieceTime, false, start, g.Column(r.pieceTime), copy.XPos,
                       copy.YPos, TieDirection(m, copy), voice);
            }
            r.pieceTime = start;
            left -= piece;
            start += piece;
            if (left > 0 && start >= g.Length) break;
            if (left == 0 && tiedOn && r.tieEndColumn >= 0) {
                AddTie(m, staff, copy.Time, true, 0, copy.XPos, r.tieEndColumn, copy.YPos,
                       TieDirection(m, copy), voice);
            }
        }
    }
    for (const SplitRecord& r : records) {
        if (r.remainderStart >= g.Length) continue;
        AddTie(m, staff, r.time, false, r.remainderStart, r.column, g.Column(r.remainderStart),
               r.step, TieDirection(m, r.copy), voice);
    }
}

void Respace(ScoreList& score, int i, ScoreMeasure& m, int staff, int voice, const MeasureGrid& g) {
    for (ScoreItem& it : m.Items) {
        if (StaffEntry(it, staff, voice) && it.IsNote()) it.SetAccidentalColumn(0);
    }
    std::vector<StaffColumn> columns = StaffColumns(m, staff, voice);
    if (columns.empty()) return;
    for (const StaffColumn& c : columns)
        LayoutChord(m, staff, c.XPos, true, true, true, false, voice);
    if (columns.size() == 1) {
        for (ScoreItem& it : m.Items) {
            if (StaffEntry(it, staff, voice) && it.IsRest() && it.XPos == columns[0].XPos &&
                it.Value() == 1) {
                it.XPos = 128;
                return;
            }
        }
    }
    std::array<int, 256> moved;
    moved.fill(-1);
    for (const StaffColumn& c : columns)
        moved[static_cast<std::size_t>(c.XPos)] = g.Column(c.Onset);
    auto to = [&](int x) {
        return moved[static_cast<std::size_t>(x)] >= 0 ? moved[static_cast<std::size_t>(x)] : x;
    };
    ScoreMeasure* prev = score.ScoreMeasureAt(i - 1);
    for (ScoreItem& it : m.Items) {
        if (!it.Live() || !it.InVoice(staff, voice)) continue;
        if (it.IsTie()) {
            it.XPos = static_cast<std::uint8_t>(to(it.XPos));
            if (!(it.RedFlags & kTieIntoNext)) it.EndX = static_cast<std::uint8_t>(to(it.EndX));
        } else if (it.IsBeam()) {
            it.Segments[0].XPos = static_cast<std::uint8_t>(to(it.Segments[0].XPos));
            it.Segments[0].EndX = static_cast<std::uint8_t>(to(it.Segments[0].EndX));
            it.ItemMarks |= kMarkReevaluate;
        } else if (it.IsNote() || it.IsRest()) {
            int old = it.XPos;
            it.XPos = static_cast<std::uint8_t>(to(old));
            if (it.IsNote() && it.Has(kLTie) && prev != nullptr &&
                FindTie(m, staff, it.XPos, it.YPos, TieLookup::Ending, voice) < 0) {
                int t = FindTie(*prev, staff, old, it.YPos, TieLookup::EndingAcross);
                if (t >= 0) prev->Items[static_cast<std::size_t>(t)].EndX = it.XPos;
            }
        }
    }
    ReevaluateBeams(m);
}

}  // namespace

void LayoutMeasure(ScoreList& score, int i, int staff, const NotationSettings& settings) {
    ScoreMeasure* mp = score.ScoreMeasureAt(i);
    if (mp == nullptr) return;
    ScoreMeasure& m = *mp;
    const MeasureGrid g(m, settings.TranscribeValue);
    // Each voice of the staff is written on its own: its chords, rhythm and rests.
    for (int voice = kFirstVoice; voice < kVoiceCount; ++voice) {
        if (voice == kSecondVoice && VoiceStemSide(m, staff, voice) == 0) break;
        std::array<bool, 256> used{};
        GatherChords(score, i, m, staff, voice, g, used);
        ReevaluateBeams(m);
        for (int x = 0; x < 256; ++x) {
            if (!used[static_cast<std::size_t>(x)]) continue;
            for (int s = kUpperStaff; s <= kLowerStaff; ++s) {
                LayoutChord(m, s, x, false, true, false, false, kFirstVoice);
                if (VoiceStemSide(m, s, kSecondVoice) != 0)
                    LayoutChord(m, s, x, false, true, false, false, kSecondVoice);
            }
        }
        Triplets(m, staff, voice, g, used);
        Rests(m, staff, voice, g, used);
        SplitAtBeats(m, staff, voice, g, used);
        Respace(score, i, m, staff, voice, g);
    }
    PlaceVoiceRests(m, staff);
}

}  // namespace velmora
