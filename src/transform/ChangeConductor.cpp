/*
 * Turns the dialog's typed texts into a checked run and applies that run to the song's conductor
 * measures. The opening texts come from the play position, the selection and the settings kept
 * between openings; the check converts them, and the first field that fails decides the message.
 * The command edits drafts of the measures in a splice, meter first and tempos second, and commits
 * both together. Tempos live on two scales: the fields count in the chosen beat, while the song,
 * the limits and the Set value are stored in quarters.
 */
#include "transform/ChangeConductor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "resources/WindowKinds.h"
#include "song/Conductor.h"
#include "song/EditHooks.h"
#include "song/LockedMarkers.h"
#include "song/Measures.h"
#include "song/NoteValues.h"
#include "song/RedrawSink.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/SongHooks.h"
#include "song/TimeBase.h"
#include "song/Undo.h"

namespace velmora {

namespace {

constexpr int kMaxMeasureInput = 9999;
constexpr int kMaxPercent = 999;
constexpr std::array<int, 7> kBottoms{1, 2, 4, 8, 16, 32, 64};

void Fail(FieldCheck& check, int id, int text) {
    check.FailedId = id;
    check.Message = std::string(LoadText(text));
}

// A field's number, or the failure with its message.
std::optional<int> Number(FieldCheck& check, int id, const std::string& text, int message) {
    // After one failure the later fields are not even parsed, so the first bad field keeps its id
    // and message, and callers may read several fields before testing the check.
    if (!check.Ok()) return std::nullopt;
    const std::optional<int> n = ParseFieldNumber(text);
    if (!n) Fail(check, id, message);
    return n;
}

// A tempo field in shown units, given back stored when that lies in 10-300.
std::optional<int> StoredField(FieldCheck& check, int id, const std::string& text, int beat,
                               int message) {
    const std::optional<int> shown = Number(check, id, text, message);
    if (!shown) return std::nullopt;
    // The range is tested on the stored tempo, so what a user may type depends on the beat: with a
    // beat of 120 clocks a shown 20 is stored as 10 and passes, while 19 gives 9 and fails.
    const int stored = StoredTempo(*shown, beat);
    if (stored < kMinTempo || stored > kMaxTempo) {
        Fail(check, id, message);
        return std::nullopt;
    }
    return stored;
}

std::optional<int> PercentField(FieldCheck& check, int id, const std::string& text) {
    const std::optional<int> p = Number(check, id, text, kTextPercentageRange);
    if (p && (*p < 1 || *p > kMaxPercent)) {
        Fail(check, id, kTextPercentageRange);
        return std::nullopt;
    }
    return p;
}

int Held(std::int64_t tempo, int low, int high) {
    return static_cast<int>(std::clamp<std::int64_t>(tempo, low, high));
}

// The beats of a measure: its clocks over its beat's.
int BeatsOf(const MeasureDraft& d) {
    // Whole beats only, and never fewer than one: 960 clocks over a beat of 240 give 4, and a
    // measure shorter than its beat counts as 1. The inner guard keeps a zero beat from dividing.
    return std::max(1, d.Values.ClocksPerMeasure / std::max<int>(1, d.Values.ClocksPerBeat));
}

// Rewrites the tempo points of the range's drafts by the run's operation. The ramps are measured
// in beats, not measures, so a first pass adds up the beats of the range, and k then carries how
// many lie before the current measure.
void ChangeTempos(ConductorSplice& splice, const ConductorRun& run) {
    std::vector<MeasureDraft>& drafts = splice.Drafts();
    const int count = splice.RangeCount();
    const int lo = run.Low, hi = run.High;
    std::int64_t total = 0;  // B: the beats of the range
    for (int i = 0; i < count; ++i) total += BeatsOf(drafts[static_cast<std::size_t>(i)]);
    total = std::max<std::int64_t>(1, total);
    std::int64_t k = 0;  // beats before the measure
    for (int i = 0; i < count; ++i) {
        MeasureDraft& d = drafts[static_cast<std::size_t>(i)];
        const int cpb = std::max<int>(1, d.Values.ClocksPerBeat);
        switch (run.Operation) {
            case TempoOperation::Set:
                d.Points = {WholeTempoPoint(0, Held(run.Value, lo, hi))};
                break;
            case TempoOperation::Percent:
                for (TempoPoint& p : d.Points)
                    SetPointTempo(p, Held(std::int64_t{p.Tempo} * run.Value / 100, lo, hi));
                break;
            case TempoOperation::Smooth: {
                // The old points are dropped and one is written at each beat. From 60 to 120 over
                // 8 beats gives 60 at beat 0, 90 at beat 4 and 112 at beat 7 (60 + 420 / 8,
                // truncated); 120 itself belongs to the beat after the range.
                d.Points.clear();
                for (int beat = 0; beat < BeatsOf(d); ++beat) {
                    const std::int64_t shown = run.From + (k + beat) * (run.To - run.From) / total;
                    d.Points.push_back(WholeTempoPoint(
                        beat * cpb, Held(std::int64_t{shown} * run.BeatClocks / 240, lo, hi)));
                }
                break;
            }
            case TempoOperation::SmoothPercent:
                for (TempoPoint& p : d.Points) {
                    // The points stay where they are, and those within one beat share a
                    // percentage, since the division drops the clocks past the beat. From 100 to
                    // 200 over 4 beats, a point at beat 2 is scaled by 150.
                    const std::int64_t at = k + p.Clock / cpb;
                    const std::int64_t percent = at * (run.To - run.From) / total + run.From;
                    SetPointTempo(p, Held(percent * p.Tempo / 100, lo, hi));
                }
                break;
            case TempoOperation::Add:
                // Adding 0 must skip the loop, because the trip through shown units loses
                // fractions: with a beat of 480, a stored 121 shows as 60 and would come back as
                // 120.
                if (run.Value == 0) break;
                for (TempoPoint& p : d.Points) {
                    const int shown = ShownTempo(p.Tempo, run.BeatClocks);
                    SetPointTempo(p, Held(StoredTempo(shown + run.Value, run.BeatClocks), kMinTempo,
                                          kMaxTempo));
                }
                break;
        }
        k += BeatsOf(d);
    }
    // The ramp's end value goes on the first point of the measure after the range, which the
    // splice holds as its last draft. Without such a measure the ramp stops one step short.
    if (run.Operation == TempoOperation::Smooth && splice.HasFollowing()) {
        MeasureDraft& next = drafts.back();
        SetPointTempo(next.Points.front(), Held(Held(StoredTempo(run.To, run.BeatClocks), lo, hi),
                                                kMinTempo, kMaxTempo));
    }
}

}  // namespace

ConductorSettings& CurrentConductorSettings() {
    static ConductorSettings settings;
    return settings;
}

int ShownTempo(int stored, int beatClocks) {
    return beatClocks <= 0
               ? stored
               : static_cast<int>(std::int64_t{stored} * kClocksPerQuarter / beatClocks);
}

// Truncation makes this an inexact inverse of ShownTempo: 121 in beats of 120 clocks is stored as
// 60, which shows as 120.
int StoredTempo(int shown, int beatClocks) {
    return static_cast<int>(std::int64_t{shown} * beatClocks / kClocksPerQuarter);
}

int BeatIndexOfClocks(int clocks) {
    for (int i = kFirstNoteValue; i <= kLastNoteValue; ++i)
        if (NoteValueClocks(i) == clocks) return i;
    return kLastNoteValue;
}

ConductorTexts ConductorOpeningTexts() {
    ConductorSettings& s = CurrentConductorSettings();
    const TransportState& transport = GetTransportState();
    const int count = SongMeasureCount();
    const int play = std::min<int>(transport.Measure.load(), std::max(0, count - 1));
    SongConductor conductor(ConductorTrack());
    const MeasureBlock* here = conductor.At(play);
    const ConductorMeasure* values = ConductorData(here);
    const int clock = transport.Beat.load() * values->ClocksPerBeat + transport.BeatClock.load();
    const int tempo = PointAt(DraftOf(here), clock).Tempo;
    if (!s.Started) {
        s.Started = true;
        s.MeterTop = values->MeterTop;
        s.MeterBottom = values->MeterBottom;
        s.LastSetTempo = BeatTempo(tempo, values->ClocksPerBeat);
    }
    ConductorTexts t;
    const SelectionState& sel = CurrentSelection();
    const bool conductorSelected = sel.HasSelection && CoversAllTracks(sel.EditSelection);
    const int first = conductorSelected ? sel.EditSelection.M1 : play;
    const int last = conductorSelected ? sel.EditSelection.M2 : std::max(play, count - 1);
    t.From = std::to_string(first + 1);
    t.To = std::to_string(last + 1);
    t.SetMeter = s.SetMeterOn;
    t.Top = std::to_string(s.MeterTop);
    t.Bottom = std::to_string(s.MeterBottom);
    t.BeatIndex = BeatIndexOfClocks(s.BeatClocks);
    // The beat is chosen by the same rule as in CheckConductorInput, so that untouched fields are
    // read back in the unit they were written in.
    const int beat = s.SetMeterOn
                         ? s.BeatClocks
                         : std::max<int>(1, ConductorData(conductor.At(first))->ClocksPerBeat);
    const std::string current = std::to_string(ShownTempo(tempo, beat));
    t.SetTempo = std::to_string(s.LastSetTempo);
    t.SmoothFrom = t.SmoothTo = current;
    t.Low = std::to_string(ShownTempo(kMinTempo, beat));
    t.High = std::to_string(ShownTempo(kMaxTempo, beat));
    t.Operation = TempoOperation::Percent;
    return t;
}

void KeepConductorSettings(const ConductorTexts& texts, const ConductorRun& run) {
    ConductorSettings& s = CurrentConductorSettings();
    s.SetMeterOn = texts.SetMeter;
    // The run carries a checked meter only when the meter was to be set; otherwise its top and
    // bottom are just what the caller passed in, and the kept meter stays.
    if (run.SetMeter) {
        s.MeterTop = run.Top;
        s.MeterBottom = run.Bottom;
    }
    s.BeatClocks = NoteValueClocks(std::clamp(texts.BeatIndex, kFirstNoteValue, kLastNoteValue));
    s.Operation = run.Operation;
}

FieldCheck CheckConductorInput(const ConductorTexts& t, ConductorRun& run) {
    FieldCheck check;
    // All results go into a copy, and the caller's run is written only at the end, once every
    // check has passed.
    ConductorRun r = run;
    for (const auto& [id, text] :
         {std::pair{kConductorFromId, &t.From}, std::pair{kConductorToId, &t.To}}) {
        const std::optional<int> n = Number(check, id, *text, kTextMeasureInputRange);
        if (!check.Ok()) return check;
        if (*n < 1 || *n > kMaxMeasureInput) {
            Fail(check, id, kTextMeasureInputRange);
            return check;
        }
        (id == kConductorFromId ? r.First : r.Last) = *n - 1;
    }
    if (r.First > r.Last) std::swap(r.First, r.Last);

    r.SetMeter = t.SetMeter;
    if (t.SetMeter) {
        const std::optional<int> top = Number(check, kConductorTopId, t.Top, kTextTopOutOfRange);
        if (top && (*top < 1 || *top > 16)) Fail(check, kConductorTopId, kTextTopOutOfRange);
        const std::optional<int> bottom =
            Number(check, kConductorBottomId, t.Bottom, kTextBottomNotAllowed);
        if (bottom && std::find(kBottoms.begin(), kBottoms.end(), *bottom) == kBottoms.end())
            Fail(check, kConductorBottomId, kTextBottomNotAllowed);
        if (!check.Ok()) return check;
        r.Top = *top;
        r.Bottom = *bottom;
        r.BeatClocks = NoteValueClocks(std::clamp(t.BeatIndex, kFirstNoteValue, kLastNoteValue));
        const int clocks = MeterClocks(r.Top, r.Bottom);
        // This has to come before the remainder test, which a beat that is too long would also
        // fail, with the other message. For a measure of 720 clocks, a beat of 960 is too long,
        // while 480 fits but leaves 240 over.
        if (r.BeatClocks > clocks) {
            Fail(check, kConductorBeatBarId, kTextClickTooLong);
            return check;
        }
        if (clocks % r.BeatClocks != 0) {
            Fail(check, kConductorBeatBarId, kTextClickDoesNotDivide);
            return check;
        }
    } else {
        r.BeatClocks = std::max<int>(1, ConductorData(ConductorMeasureAt(r.First))->ClocksPerBeat);
    }

    r.Operation = t.Operation;
    const int beat = r.BeatClocks;
    switch (t.Operation) {
        case TempoOperation::Set:
            if (auto v = StoredField(check, kConductorSetTempoId, t.SetTempo, beat,
                                     kTextTempoOutOfRange))
                r.Value = *v;
            break;
        case TempoOperation::Percent:
            if (auto v = PercentField(check, kConductorPercentId, t.Percent)) r.Value = *v;
            break;
        case TempoOperation::Smooth: {
            const auto a = StoredField(check, kConductorSmoothFromId, t.SmoothFrom, beat,
                                       kTextTempoOutOfRange);
            const auto b =
                StoredField(check, kConductorSmoothToId, t.SmoothTo, beat, kTextTempoOutOfRange);
            if (a && b) {
                // The stored conversion served only as the range check. The run keeps the shown
                // numbers, because ChangeTempos interpolates in shown units and converts each beat
                // by itself.
                r.From = *ParseFieldNumber(t.SmoothFrom);
                r.To = *ParseFieldNumber(t.SmoothTo);
            }
            break;
        }
        case TempoOperation::SmoothPercent: {
            const auto p = PercentField(check, kConductorSmoothPercentFromId, t.SmoothPercentFrom);
            const auto q = PercentField(check, kConductorSmoothPercentToId, t.SmoothPercentTo);
            if (p && q) {
                r.From = *p;
                r.To = *q;
            }
            break;
        }
        case TempoOperation::Add:
            if (auto v = CheckedField(check, kConductorAddId, t.Add, -9999, 9999)) r.Value = *v;
            break;
    }
    if (!check.Ok()) return check;

    r.Low = kMinTempo;
    r.High = kMaxTempo;
    if (t.LowOn) {
        if (auto v = StoredField(check, kConductorLowId, t.Low, beat, kTextLowLimitOutOfRange))
            r.Low = *v;
    }
    if (t.HighOn) {
        if (auto v = StoredField(check, kConductorHighId, t.High, beat, kTextHighLimitOutOfRange))
            r.High = *v;
    }
    if (!check.Ok()) return check;
    run = r;
    return check;
}

ConductorOutcome RunChangeConductor(const ConductorRun& run) {
    ConductorOutcome outcome;
    const int count = SongMeasureCount();
    // A start past the end, or a song with no measures, returns before any question is asked, with
    // the result Done and 0 measures.
    if (count == 0 || run.First >= count) return outcome;
    const int last = std::min(run.Last, count - 1);
    if (!AskLockedMarkers(run.First, 0)) {
        outcome.Cancelled = true;
        return outcome;
    }
    // Selects every track from the first measure through the last clock of `to`, which is 959 for
    // a measure of 960 clocks. It is called again after the commit, since re-barring can change
    // both the number and the length of the measures.
    auto selectRange = [&](int to) {
        const int clocks = ConductorData(ConductorMeasureAt(to))->ClocksPerMeasure;
        SelectRegion(MakeSelection(0, run.First, 0, kTrackCount - 1, to, 0, 0, 127),
                     kOwnerTrackEditor);
        CurrentSelection().EditSelection.C2 = static_cast<std::uint16_t>(std::max(0, clocks - 1));
    };
    selectRange(last);
    WaitCursorScope wait;
    CommitPendingChange();

    ConductorSplice splice(run.First, last);
    if (run.SetMeter) {
        const std::vector<MeasureDraft>& drafts = splice.Drafts();
        // One measure with another meter is enough to re-bar the whole range. When all of them
        // match, only the beat unit is written and the bar lines stay.
        const bool differs = std::any_of(
            drafts.begin(), drafts.begin() + splice.RangeCount(), [&](const MeasureDraft& d) {
                return d.Values.MeterTop != run.Top || d.Values.MeterBottom != run.Bottom;
            });
        if (differs) {
            splice.Rebar(run.Top, run.Bottom, run.BeatClocks);
        } else {
            for (int i = 0; i < splice.RangeCount(); ++i)
                splice.Drafts()[static_cast<std::size_t>(i)].Values.ClocksPerBeat =
                    static_cast<std::uint16_t>(run.BeatClocks);
        }
    }
    // Must follow the meter step: the ramps count beats, and those depend on the drafts' new
    // measure and beat lengths.
    ChangeTempos(splice, run);
    outcome.Result = splice.Commit();
    if (outcome.Result != SpliceResult::Done) {
        ShowEditMessage(SpliceResultText(outcome.Result));
        RetimeMarkers();
        return outcome;
    }
    RetimeMarkers();
    outcome.Measures = splice.RangeCount();
    selectRange(run.First + splice.RangeCount() - 1);
    ConductorSettings& s = CurrentConductorSettings();
    if (run.Operation == TempoOperation::Set)
        s.LastSetTempo = ShownTempo(run.Value, run.BeatClocks);
    RedrawEditedKinds();
    RedrawKind(kMarkersWindow);
    RedrawKind(kConductorWindow);
    return outcome;
}

}  // namespace velmora
