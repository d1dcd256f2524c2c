#include "notation/ScoreImport.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "notation/HandSplit.h"
#include "notation/PitchSpelling.h"
#include "notation/Transcription.h"

namespace velmora {

namespace {

// The events of a measure, walked within its DataLength so a damaged block is never overrun.
template <typename Fn>
void ForEachEvent(const MeasureBlock& measure, Fn fn) {
    const std::uint8_t* data = measure.Data();
    std::size_t at = 0;
    const std::size_t length = measure.DataLength;
    while (at + 2 <= length) {
        const std::uint8_t* e = data + at;
        if (IsEventEnd(e)) return;
        if (at + 3 > length) return;
        std::size_t size = static_cast<std::size_t>(EventSize(e));
        if (at + size > length) return;
        if (!fn(e, at)) return;
        at += size;
    }
}

NoteEvent ReadNote(const std::uint8_t* e) {
    NoteEvent n;
    std::memcpy(&n, e, sizeof n);
    return n;
}

bool IsNoteAt(const std::uint8_t* e) {
    return IsNoteStatus(e[2]);
}

// Accidental memory of one staff: the sign last written at each staff step of the measure.
class AccidentalMemory {
public:
    int& At(int step) {
        int k = step - kLowest;
        if (k < 0 || k >= static_cast<int>(entries_.size())) return spare_ = 0;
        return entries_[static_cast<std::size_t>(k)];
    }

private:
    static constexpr int kLowest = -40;
    std::array<int, 100> entries_{};  // steps -40 ... 59 cover every display pitch on either staff
    int spare_ = 0;
};

int Column(int time, int cpm) {
    long c = (static_cast<long>(time) * 256 + cpm / 2) / cpm;
    return c > 255 ? 255 : c < 0 ? 0 : static_cast<int>(c);
}

bool ShortTie(int startColumn) {
    return 256 - startColumn < 64;
}

}  // namespace

bool StartsOnBarLine(int time, int cpm, int transcribeValue) {
    if (!ValidTranscribeValue(transcribeValue) || cpm <= 0 || time <= 0 || time >= cpm)
        return false;
    const int lastGrid = ((cpm - 1) / transcribeValue) * transcribeValue;
    return time > lastGrid && cpm - time < time - lastGrid;
}

void SetMeasureHeader(ScoreMeasure& node, const ConductorMeasure& c) {
    node.Tempo = c.Tempo;
    node.ClocksPerBeat = c.ClocksPerBeat;
    node.ClocksPerMeasure = c.ClocksPerMeasure;
    node.MeterTop = c.MeterTop;
    node.MeterBottom = c.MeterBottom;
    node.KeySignature = static_cast<std::uint8_t>(ValidKey(c.KeySignature));
    if (node.ClocksPerMeasure == 0 || node.MeterTop == 0 || node.MeterBottom == 0) {
        node.ClocksPerMeasure = 960;
        node.MeterTop = 4;
        node.MeterBottom = 4;
    }
    if (node.ClocksPerBeat == 0 || node.ClocksPerBeat > node.ClocksPerMeasure) {
        node.ClocksPerBeat =
            static_cast<std::uint16_t>(node.ClocksPerMeasure < 240 ? node.ClocksPerMeasure : 240);
    }
}

bool NeedsChordOrder(const MeasureBlock& measure) {
    bool needed = false;
    const std::uint8_t* prev = nullptr;
    ForEachEvent(measure, [&](const std::uint8_t* e, std::size_t) {
        if (prev != nullptr && IsNoteAt(prev) && IsNoteAt(e) && EventTime(prev) == EventTime(e) &&
            prev[3] < e[3]) {
            needed = true;
            return false;
        }
        prev = e;
        return true;
    });
    return needed;
}

void OrderChordNotes(MeasureBlock& measure) {
    std::uint8_t* data = measure.Data();
    for (bool swapped = true; swapped;) {
        swapped = false;
        std::vector<std::size_t> offsets;
        ForEachEvent(measure, [&](const std::uint8_t*, std::size_t at) {
            offsets.push_back(at);
            return true;
        });
        for (std::size_t k = 0; k + 1 < offsets.size(); ++k) {
            std::uint8_t* a = data + offsets[k];
            std::uint8_t* b = data + offsets[k + 1];
            if (IsNoteAt(a) && IsNoteAt(b) && EventTime(a) == EventTime(b) && a[3] < b[3]) {
                std::uint8_t tmp[kNoteEventSize];
                std::memcpy(tmp, a, kNoteEventSize);
                std::memcpy(a, b, kNoteEventSize);
                std::memcpy(b, tmp, kNoteEventSize);
                swapped = true;
            }
        }
    }
}

bool ImportMeasure(ScoreList& score, int i, const MeasureBlock& measure,
                   const MeasureBlock* previous, int key, const ImportSettings& settings,
                   bool carryToNext) {
    ScoreMeasure* node = score.ScoreMeasureAt(i);
    if (node == nullptr) return false;
    ScoreMeasure* before = score.ScoreMeasureAt(i - 1);
    key = ValidKey(key);
    const int cpm = node->ClocksPerMeasure > 0 ? node->ClocksPerMeasure : 960;
    std::vector<ScoreItem> items;
    AccidentalMemory memory[2];

    auto displayPitch = [&](int pitch) {
        return ClampDisplayPitch(pitch + 12 * settings.OctaveView);
    };
    auto live = [](const NoteEvent& n) {
        return n.Flag != kFlagRemoved && n.Flag != kFlagRemovedLater;
    };
    const bool carrying = settings.TranscribeValue > 0 && previous != nullptr && before != nullptr;
    const int beforeCpm =
        before != nullptr && before->ClocksPerMeasure > 0 ? before->ClocksPerMeasure : 960;
    // A piece of the measure before that was carried to this downbeat.
    auto carried = [&](const NoteEvent& n) {
        return carrying && !(n.Attribute & kContinuedFromPrevious) &&
               StartsOnBarLine(n.Time, beforeCpm, settings.TranscribeValue);
    };

    // Notes that start on the bar line of the measure before: they sound at this downbeat.
    // Each takes its tied continuation in this measure (the first one of its pitch) into itself.
    std::vector<NoteEvent> events;
    std::vector<std::size_t> joined;  // offsets of the continuations taken
    if (carrying) {
        ForEachEvent(*previous, [&](const std::uint8_t* p, std::size_t) {
            if (!IsNoteAt(p)) return true;
            NoteEvent n = ReadNote(p);
            if (!live(n) || !carried(n)) return true;
            n.Time = 0;
            if (n.Attribute & kContinuesToNext) {
                n.Attribute = 0;
                ForEachEvent(measure, [&](const std::uint8_t* e, std::size_t at) {
                    if (!IsNoteAt(e)) return true;
                    NoteEvent c = ReadNote(e);
                    if (!live(c) || c.Pitch != n.Pitch || !(c.Attribute & kContinuedFromPrevious) ||
                        std::find(joined.begin(), joined.end(), at) != joined.end()) {
                        return true;
                    }
                    joined.push_back(at);
                    n.Duration =
                        static_cast<std::uint16_t>(std::min(65535, n.Duration + c.Duration));
                    n.Attribute = c.Attribute & kContinuesToNext;
                    return false;
                });
            }
            events.push_back(n);
            return true;
        });
    }
    const std::size_t carriedCount = events.size();
    ForEachEvent(measure, [&](const std::uint8_t* e, std::size_t at) {
        if (!IsNoteAt(e) || std::find(joined.begin(), joined.end(), at) != joined.end())
            return true;
        NoteEvent ev = ReadNote(e);
        if (!live(ev)) return true;
        if (carryToNext && !(ev.Attribute & kContinuedFromPrevious) &&
            StartsOnBarLine(ev.Time, cpm, settings.TranscribeValue)) {
            return true;  // shown at the next measure's downbeat
        }
        events.push_back(ev);
        return true;
    });
    // Carried notes come first, high to low as simultaneous notes stand.
    std::stable_sort(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(carriedCount),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.Pitch > b.Pitch; });

    // The staff of each note: by line near the split point, a tie's continuation on the staff of
    // the note it continues. The lines run in from the song measure before, read on its own, so
    // that a measure's staves depend on that measure and the one before only (a partial build
    // gives what a whole build gives).
    std::vector<int> staves;
    {
        SplitHistory history;
        std::vector<std::pair<int, int>> tiedOn;  // pitch and staff of the notes tied into this one
        if (previous != nullptr) {
            std::vector<SplitNote> earlier;
            std::vector<bool> continues;
            ForEachEvent(*previous, [&](const std::uint8_t* p, std::size_t) {
                if (!IsNoteAt(p)) return true;
                const NoteEvent n = ReadNote(p);
                if (live(n) && !carried(n)) {
                    earlier.push_back({n.Time - beforeCpm, displayPitch(n.Pitch), n.Duration, -1});
                    continues.push_back((n.Attribute & kContinuesToNext) != 0);
                }
                return true;
            });
            const std::vector<int> earlierStaves = ChooseStaves(earlier, settings.SplitPoint, {});
            for (std::size_t k = 0; k < earlier.size(); ++k) {
                const SplitNote& n = earlier[k];
                const int staff = earlierStaves[k];
                if (history.Last[staff].empty() || n.Time > history.LastTime[staff]) {
                    history.Last[staff].clear();
                    history.LastTime[staff] = n.Time;
                }
                if (n.Time == history.LastTime[staff]) history.Last[staff].push_back(n.Pitch);
                history.HeldUntil[staff] = std::max(history.HeldUntil[staff], n.Time + n.Duration);
                if (continues[k]) tiedOn.emplace_back(n.Pitch, staff);
            }
        }
        std::vector<SplitNote> split;
        for (const NoteEvent& ev : events) {
            SplitNote n{ev.Time, displayPitch(ev.Pitch), ev.Duration, -1};
            if (ev.Attribute & kContinuedFromPrevious) {
                for (auto [pitch, staff] : tiedOn) {
                    if (pitch == n.Pitch) n.Staff = staff;
                }
            }
            split.push_back(n);
        }
        staves = ChooseStaves(split, settings.SplitPoint, history);
    }

    // The direction a single note of a staff's line moves in: rising or falling by a step
    // (one or two semitones) from the note before to the note after it, 0 otherwise.
    auto lineDirection = [&](std::size_t k, int dp, int staff) {
        // Only a note the key writes with a sign of its own can be spelled otherwise.
        if (DisplayAccidental(dp, key) == kNoAccidental) return 0;
        const NoteEvent* prev = nullptr;
        const NoteEvent* next = nullptr;
        const int time = events[k].Time;
        for (std::size_t j = 0; j < events.size(); ++j) {
            const NoteEvent& o = events[j];
            if (j == k || staves[j] != staff) continue;
            const int d = o.Time - time;
            if (std::abs(d) < 30) return 0;  // a chord note
            if (d < 0 && (prev == nullptr || o.Time >= prev->Time)) prev = &o;
            if (d > 0 && (next == nullptr || o.Time < next->Time)) next = &o;
        }
        if (prev == nullptr || next == nullptr) return 0;
        const int in = dp - displayPitch(prev->Pitch);
        const int out = displayPitch(next->Pitch) - dp;
        if (in >= 1 && in <= 2 && out >= 1 && out <= 2) return 1;
        if (in <= -1 && in >= -2 && out <= -1 && out >= -2) return -1;
        return 0;
    };

    for (std::size_t k = 0; k < events.size(); ++k) {
        const NoteEvent& ev = events[k];
        const int dp = displayPitch(ev.Pitch);
        const int staff = staves[k];
        const Spelling spelling = SpellInLine(dp, staff, key, lineDirection(k, dp, staff));
        const int step = spelling.Step;
        bool ltie = (ev.Attribute & kContinuedFromPrevious) != 0;

        // A short continuation is not shown: the note before the bar line takes its length.
        if (ltie && ev.Duration <= 60) {
            if (before != nullptr) {
                for (ScoreItem& it : before->Items) {
                    if (!it.Live() || it.Kind() != kItemImportedNote || !it.Has(kRTie) ||
                        it.DisplayPitch != dp)
                        continue;
                    int t =
                        FindTie(*before, it.StaffIndex(), it.XPos, it.YPos, TieLookup::Starting);
                    if (t >= 0) before->Items[static_cast<std::size_t>(t)].ItemMarks = kMarkDeleted;
                    it.Duration = static_cast<std::uint16_t>(it.Duration + ev.Duration);
                    it.Set(kRTie, false);
                    break;
                }
            }
            continue;
        }
        // A short piece before the bar line is dropped instead: this note starts the sound.
        if (ltie && previous != nullptr) {
            bool shortPiece = false;
            ForEachEvent(*previous, [&](const std::uint8_t* p, std::size_t) {
                if (IsNoteAt(p)) {
                    NoteEvent pn = ReadNote(p);
                    if (pn.Flag < kFlagRemoved && pn.Pitch == ev.Pitch &&
                        (pn.Attribute & kContinuesToNext) && pn.Duration <= 60 && !carried(pn)) {
                        shortPiece = true;
                        return false;
                    }
                }
                return true;
            });
            if (shortPiece) {
                ltie = false;
                if (before != nullptr) {
                    for (ScoreItem& it : before->Items) {
                        if (!it.Live() || !it.IsNote() || !it.Has(kRTie) || it.DisplayPitch != dp ||
                            it.Duration > 60) {
                            continue;
                        }
                        int t = FindTie(*before, it.StaffIndex(), it.XPos, it.YPos,
                                        TieLookup::Starting);
                        if (t >= 0)
                            before->Items[static_cast<std::size_t>(t)].ItemMarks = kMarkDeleted;
                        it.ItemMarks = kMarkDeleted;
                        break;
                    }
                }
            }
        }

        ScoreItem n;
        n.Status = kItemImportedNote;
        n.Time = ev.Time;
        n.ImportTime = ev.Time;
        n.ValueCode = 3;
        n.XPos = static_cast<std::uint8_t>(Column(ev.Time, cpm));
        n.DisplayPitch = static_cast<std::uint8_t>(dp);
        n.SetStaff(staff);
        n.YPos = static_cast<std::int8_t>(step);
        n.Duration = ev.Duration;
        n.OnVelocity = ev.OnVelocity;
        n.OffVelocity = ev.OffVelocity;
        n.Set(kRTie, (ev.Attribute & kContinuesToNext) != 0);
        n.Set(kLTie, ltie);

        // The accidental against the key and what this staff's notes at this step carried
        // before in the measure. A tie continuation shows no sign and changes nothing.
        if (!ltie) {
            int& entry = memory[staff].At(step);
            int v = spelling.Accidental;
            if (v == entry) {
                n.SetAccidental(kNoAccidental);
            } else if (v != kNoAccidental) {
                n.SetAccidental(v);
                entry = v;
            } else {
                int s = SignatureAccidental(step, key, staff);
                n.SetAccidental(s != kNoAccidental ? s : kNatural);
                entry = kNoAccidental;
            }
        }
        items.push_back(n);

        if (n.Has(kRTie)) {
            ScoreItem t;
            t.Status = kItemTie;
            t.Time = n.Time;
            t.XPos = n.XPos;
            t.YPos = n.YPos;
            t.SetStaff(staff);
            t.RedFlags = kTieIntoNext;
            t.EndX = 0;
            t.EndY = n.YPos;
            t.EndTime = 0;
            int size = ShortTie(n.XPos) ? 2 : 4;
            t.Curve = static_cast<std::int8_t>(n.YPos < 7 ? -size : size);
            items.push_back(t);
        }
    }
    node->Items = std::move(items);
    return true;
}

}  // namespace velmora
