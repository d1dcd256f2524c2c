/*
 * Fits a stretch of the song to a target length by rewriting tempos in a ConductorSplice's drafts.
 * RunFitTime measures the stretch, asks its questions, scales the tempos, corrects the remaining
 * error in steps of one, and then commits. The song's tempo map stays untouched until Commit, so
 * leaving earlier simply drops the drafts. The dialog helpers turn the length into time code
 * fields and the typed fields back into milliseconds.
 */
#include "transform/FitTime.h"

#include <algorithm>
#include <cmath>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "resources/WindowKinds.h"
#include "song/Conductor.h"
#include "song/LockedMarkers.h"
#include "song/Measures.h"
#include "song/MemoryEnvironment.h"
#include "song/RedrawSink.h"
#include "song/Smpte.h"
#include "song/SongHooks.h"
#include "song/Undo.h"

namespace velmora {

namespace {

constexpr int kMaxPasses = kMaxTempo;  // a correction pass moves every tempo by one at most

// The stretch over the splice's drafts: for draft i, the clocks [From, To) that lie in it.
struct Span {
    int From = 0, To = 0;
};

// Pairs each draft of the splice's range with the clocks of it that are to change. It keeps a
// reference, so the splice must outlive it, and the spans are worked out once, so the range must
// keep its measures and meter afterwards.
class Stretch {
public:
    Stretch(ConductorSplice& splice, const FitRegion& region) : splice_(splice) {
        std::vector<MeasureDraft>& drafts = splice.Drafts();
        for (int i = 0; i < splice.RangeCount(); ++i) {
            const int measure = splice.First() + i;
            const int cpm = drafts[static_cast<std::size_t>(i)].Values.ClocksPerMeasure;
            // Only the end measures are cut. With measures of 768 clocks, a region from measure 4
            // clock 192 to measure 6 clock 96 gives [192, 768), [0, 768) and [0, 96).
            Span s{measure == region.Start.Measure ? region.Start.Clock : 0,
                   measure == region.End.Measure ? region.End.Clock : cpm};
            spans_.push_back(s);
        }
    }
    MeasureDraft& Draft(int i) { return splice_.Drafts()[static_cast<std::size_t>(i)]; }
    [[nodiscard]] const Span& SpanOf(int i) const { return spans_[static_cast<std::size_t>(i)]; }
    [[nodiscard]] int Count() const { return static_cast<int>(spans_.size()); }
    double Seconds(int i) { return DraftSeconds(Draft(i), SpanOf(i).From, SpanOf(i).To); }
    double Milliseconds() {
        double sum = 0.0;
        for (int i = 0; i < Count(); ++i) sum += Seconds(i);
        return sum * 1000.0;
    }
    // Calls visit(i, point) for each tempo point of the stretch in order.
    template <typename Visit>
    bool ForEachPoint(Visit&& visit) {
        for (int i = 0; i < Count(); ++i) {
            const Span& s = SpanOf(i);
            if (s.To <= 0) continue;
            // Points are handed out by reference during the loop, so visit may rewrite a point in
            // place but must not add or remove any in the draft.
            for (TempoPoint& p : Draft(i).Points)
                if (p.Clock >= s.From && p.Clock < s.To && !visit(i, p)) return false;
        }
        return true;
    }

private:
    ConductorSplice& splice_;
    std::vector<Span> spans_;
};

int HeldTempo(double x) {
    // The cast truncates, so 123.9 becomes 123; the scale pass relies on the lost part being 0 or
    // more.
    return std::clamp(static_cast<int>(x), kMinTempo, kMaxTempo);
}

// Tempo changes equal to the tempo before them go, within each measure.
void DropRepeatedTempos(MeasureDraft& d) {
    // The draft must have at least one point. The first stays even if the measure before ends on
    // the same tempo; after it, 120, 120, 121, 120 becomes 120, 121, 120.
    std::vector<TempoPoint> kept{d.Points.front()};
    for (std::size_t i = 1; i < d.Points.size(); ++i)
        if (d.Points[i].Micros != kept.back().Micros) kept.push_back(d.Points[i]);
    d.Points = std::move(kept);
}

}  // namespace

FitRegion FitRegionOf(const Selection& s) {
    FitRegion r;
    r.Start = {s.M1, s.C1};
    SongConductor conductor(ConductorTrack());
    r.End = AddClocks(conductor, {s.M2, s.C2}, 1);
    return r;
}

std::int64_t FitRegionMilliseconds(const FitRegion& region) {
    SongConductor conductor(ConductorTrack());
    const double seconds =
        SongSeconds(conductor, region.End) - SongSeconds(conductor, region.Start);
    return std::llround(seconds * 1000.0);
}

FitTimeTexts FitTimeOpeningTexts(const FitRegion& region, const SetupBlock& setup) {
    // The length as a time code counted from zero: the song's own start is not touched.
    SetupBlock fromZero = setup;
    fromZero.SmpteStart = 0;
    const SmpteTime t = UnpackSmpte(SmpteAtMilliseconds(FitRegionMilliseconds(region), fromZero));
    return {std::to_string(t.Hours), std::to_string(t.Minutes), std::to_string(t.Seconds),
            std::to_string(t.Frames)};
}

FieldCheck CheckFitTimeInput(const FitTimeTexts& t, const SetupBlock& setup, std::int64_t& target) {
    FieldCheck check;
    // A rate below 1 would make the frame limit negative and the division below unsafe; with 1,
    // the only frame accepted is 0.
    const int fps = std::max(1, SmpteFramesPerSecond(setup));
    const auto h = CheckedField(check, kFitHoursId, t.Hours, 0, 23);
    const auto m = CheckedField(check, kFitMinutesId, t.Minutes, 0, 59);
    const auto s = CheckedField(check, kFitSecondsId, t.Seconds, 0, 59);
    const auto f = CheckedField(check, kFitFramesId, t.Frames, 0, fps - 1);
    if (!check.Ok()) return check;
    // All four values are present here, since any failure has returned and left target alone. For
    // 0:03:25 and 15 frames at 30 per second this gives 205000 + 500 = 205500.
    target = ((std::int64_t{*h} * 60 + *m) * 60 + *s) * 1000 + std::int64_t{*f} * 1000 / fps;
    return check;
}

std::string TempoQuestionText(int measure) {
    return std::string(LoadText(kTextTempoQuestion)) + std::to_string(measure) +
           std::string(LoadText(kTextTempoQuestionMeasureEnd)) +
           std::string(LoadText(kTextTempoQuestionAsk));
}

FitOutcome RunFitTime(const FitRegion& region, std::int64_t target, const TempoQuestion& ask) {
    FitOutcome outcome;
    outcome.Milliseconds = FitRegionMilliseconds(region);
    const int count = SongMeasureCount();
    // An end at clock 0 takes nothing from its own measure, so the range stops one measure
    // earlier. The cap matters when the region ends at the very end of the song.
    const int last =
        std::min(region.End.Clock > 0 ? region.End.Measure : region.End.Measure - 1, count - 1);
    if (count == 0 || region.Start.Measure > last) return outcome;
    if (!AskLockedMarkers(region.Start.Measure, region.Start.Clock)) {
        outcome.Cancelled = true;
        return outcome;
    }
    WaitCursorScope wait;
    CommitPendingChange();
    const std::int64_t current = outcome.Milliseconds;
    if (target <= 0 || target == current) {
        RetimeMarkers();
        return outcome;
    }

    ConductorSplice splice(region.Start.Measure, last);
    Stretch stretch(splice, region);
    // The tempos in force at the stretch's ends stay there.
    if (region.Start.Clock > 0) AddPointAt(stretch.Draft(0), region.Start.Clock);
    // When the end lies beyond the last measure there is no draft to hold an end point, and no
    // later music whose tempo needs keeping.
    if (region.End.Clock > 0 && region.End.Measure <= last)
        AddPointAt(stretch.Draft(stretch.Count() - 1), region.End.Clock);

    // The scale pass, the truncation of each tempo carried to the next.
    const double ratio = static_cast<double>(current) / static_cast<double>(target);
    double carry = 0.0;
    bool asking = true;
    const bool finished = stretch.ForEachPoint([&](int i, TempoPoint& p) {
        // The carry keeps truncation from adding up. With ratio 1.5 and two tempos of 101, the
        // first gives 151.5, stored as 151 with 0.5 carried; the second gives 101.5 x 1.5 =
        // 152.25, stored as 152.
        double x = (p.Tempo + carry) * ratio;
        if (x > kMaxTempo || x < kMinTempo) {
            if (asking) {
                // Without a callback every out-of-range tempo is held at the limit, as if answered
                // Yes.
                const TempoAnswer a =
                    ask ? ask(TempoQuestionText(splice.First() + i + 1)) : TempoAnswer::Yes;
                if (a == TempoAnswer::Cancel) return false;
                if (a == TempoAnswer::No) asking = false;
            }
            // Limiting x itself leaves a carry of 0, so the excess is not pushed onto the next
            // tempo.
            x = x > kMaxTempo ? kMaxTempo : kMinTempo;
        }
        p = WholeTempoPoint(p.Clock, HeldTempo(x));
        carry = x - p.Tempo;
        return true;
    });
    if (!finished) {
        // Nothing of the change is kept: the song is as it was.
        outcome.Cancelled = true;
        RetimeMarkers();
        return outcome;
    }

    // The correction pass: a tempo at every beat, stepped by one until the length reaches the
    // target.
    double length = stretch.Milliseconds();
    if (std::llround(length) != target) {
        for (int i = 0; i < stretch.Count(); ++i) {
            MeasureDraft& d = stretch.Draft(i);
            // At least 1, or the loop below would never advance. With 192 clocks per beat and 768
            // per measure it adds points at 192, 384 and 576. They must all be in place before
            // ForEachPoint walks the drafts.
            const int cpb = std::max<int>(1, d.Values.ClocksPerBeat);
            for (int c = cpb; c < d.Values.ClocksPerMeasure; c += cpb)
                if (c >= stretch.SpanOf(i).From && c < stretch.SpanOf(i).To) AddPointAt(d, c);
        }
        const int step = length < static_cast<double>(target) ? -1 : 1;
        // Whole steps seldom land exactly on the target, so this tests for crossing it. Raising
        // tempos shortens the stretch: for a target of 60000, lengths 60010, 60004, 59998 stop at
        // the last.
        auto reached = [&] {
            return step > 0 ? length <= static_cast<double>(target)
                            : length >= static_cast<double>(target);
        };
        // Each pass moves every point by one before any moves again, which spreads the correction
        // evenly over the stretch.
        for (int pass = 0; pass < kMaxPasses && !reached(); ++pass) {
            bool moved = false;
            stretch.ForEachPoint([&](int i, TempoPoint& p) {
                // A point already at the limit is skipped; when a whole pass moves none, the
                // target is out of reach and the loop ends.
                const int tempo = std::clamp(p.Tempo + step, kMinTempo, kMaxTempo);
                if (tempo == p.Tempo) return true;
                const double before = stretch.Seconds(i);
                p = WholeTempoPoint(p.Clock, tempo);
                // Only the measure just changed is timed again. If it went from 2.000 to 1.996
                // seconds, the total drops by 4 ms.
                length += (stretch.Seconds(i) - before) * 1000.0;
                moved = true;
                // Stops in the middle of a pass, so earlier points may end one step further than
                // later ones.
                return !reached();
            });
            if (!moved) break;
        }
    }
    // The measure after the range, if drafted, is left out, since its tempos are not part of the
    // fit.
    for (int i = 0; i < splice.RangeCount(); ++i)
        DropRepeatedTempos(splice.Drafts()[static_cast<std::size_t>(i)]);

    outcome.Result = splice.Commit();
    RetimeMarkers();
    if (outcome.Result != SpliceResult::Done) {
        ShowMemoryMessage(SpliceResultText(outcome.Result));
        return outcome;
    }
    outcome.Changed = true;
    // Measured again from the song, because whole tempos may leave the length slightly off the
    // target.
    outcome.Milliseconds = FitRegionMilliseconds(region);
    for (int kind : {kTrackEditor, kPianoRoll, kGraphWindow, kEventEditor, kMarkersWindow,
                     kNotationEditor, kConductorWindow})
        RedrawKind(kind);
    return outcome;
}

}  // namespace velmora
