/*
 * Converts between song positions, running clocks, seconds and measure:beat:clock text by walking
 * the conductor's chain of measures from its template. ConductorCursor steps along the chain for
 * the clock arithmetic, while SongSeconds adds up MeasureSeconds block by block. Past the last
 * block both carry on with that block's length, so a position beyond the song's end still has an
 * answer.
 */
#include "song/TimeBase.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

#include "song/Conductor.h"
#include "song/ExactTempo.h"
#include "song/SongRef.h"

namespace velmora {

std::ostream& operator<<(std::ostream& out, const SongPosition& p) {
    return out << "(measure " << p.Measure << ", clock " << p.Clock << ")";
}

std::ostream& operator<<(std::ostream& out, const MbcTime& t) {
    return out << FormatMbc(t);
}

// At(0) takes one step from the template to the first measure. When the chain ends early the last
// block reached is returned, which is the template itself for an empty song.
MeasureBlock* ConductorSource::At(int n) {
    MeasureBlock* block = Template();
    for (int i = 0; i <= n; ++i) {
        MeasureBlock* next = Next(block);
        if (next == nullptr) break;
        block = next;
    }
    return block;
}

MeasureBlock* SongConductor::Next(const MeasureBlock* block) {
    return RefTo<MeasureBlock>(block->Next);
}

// ---- MemoryConductor ----------------------------------------------------------------------

MemoryConductor::MemoryConductor() {
    // A block's index doubles as its Next link. The template takes index 0, so no link to a
    // measure is 0 and 0 can end the chain.
    blocks_.emplace_back(sizeof(MeasureBlock) + kConductorDataLength, 0);
    MeasureBlock* t = Block(0);
    t->Next = 0;
    t->DataLength = kConductorDataLength;
    ConductorMeasure* c = ConductorData(t);
    c->Tempo = kDefaultTempo;
    c->ClocksPerBeat = kClocksPerQuarter;
    c->ClocksPerMeasure = kClocksPerWholeNote;
    c->MeterTop = 4;
    c->MeterBottom = 4;
    c->Seconds = static_cast<float>(kClocksPerWholeNote) / kClocksPerQuarter * kSecondsPerMinute /
                 kDefaultTempo;  // a 4/4 measure
}

MeasureBlock* MemoryConductor::Block(std::size_t i) {
    return reinterpret_cast<MeasureBlock*>(blocks_[i].data());
}

MeasureBlock* MemoryConductor::Next(const MeasureBlock* block) {
    std::uint32_t next = block->Next;
    return next == 0 || next >= blocks_.size() ? nullptr : Block(next);
}

void MemoryConductor::Add(int count, int top, int bottom, int tempo, int clocksPerBeat,
                          const std::vector<TempoChange>& changes) {
    int length = MeterClocks(top, bottom);
    // Without a given beat, a measure of whole quarters gets quarter beats, as in 3/4 or 6/8; one
    // such as 7/8 becomes a single beat as long as the measure.
    if (clocksPerBeat <= 0) {
        clocksPerBeat = length % kClocksPerQuarter == 0 ? kClocksPerQuarter : length;
    }
    // Each change takes 4 bytes and the end mark 2, so three changes add 14 bytes.
    std::size_t dataLength = kConductorDataLength + (changes.empty() ? 0 : 4 * changes.size() + 2);
    for (int k = 0; k < count; ++k) {
        std::size_t index = blocks_.size();
        blocks_.emplace_back(sizeof(MeasureBlock) + dataLength, 0);
        MeasureBlock* b = Block(index);
        b->Next = 0;
        b->DataLength = static_cast<std::uint16_t>(dataLength);
        ConductorMeasure* c = ConductorData(b);
        c->Tempo = static_cast<std::uint16_t>(tempo);
        c->ClocksPerBeat = static_cast<std::uint16_t>(clocksPerBeat);
        c->ClocksPerMeasure = static_cast<std::uint16_t>(length);
        c->MeterTop = static_cast<std::uint8_t>(top);
        c->MeterBottom = static_cast<std::uint8_t>(bottom);
        c->HasTempoChanges = changes.empty() ? 0 : 1;
        if (!changes.empty()) {
            TempoChange* pairs = TempoChanges(b);
            std::memcpy(pairs, changes.data(), 4 * changes.size());
            // The room ends after this Clock, so the end mark has no Tempo that may be written.
            pairs[changes.size()].Clock = kEventEnd;
        }
        // MeasureSeconds reads the tempo changes from the block, so they must be in place by now.
        c->Seconds = static_cast<float>(MeasureSeconds(b, length));
        Block(index - 1)->Next = static_cast<std::uint32_t>(index);
    }
}

// ---- ConductorCursor ----------------------------------------------------------------------

ConductorCursor::ConductorCursor(ConductorSource& conductor)
    : conductor_(&conductor), block_(conductor.Template()), blockIndex_(-1) {
    // In an empty song the cursor stays on the template with blockIndex_ at -1, so AdvanceTo
    // treats every measure as past the end.
    if (MeasureBlock* first = conductor_->Next(block_)) {
        block_ = first;
        blockIndex_ = 0;
    }
}

int ConductorCursor::Length() const {
    // At least 1, since a length of 0 would divide by zero in AdvanceTo and keep the loop in
    // AddClocks from ending.
    return std::max<int>(1, ConductorData(block_)->ClocksPerMeasure);
}

void ConductorCursor::Advance() {
    start_ += Length();
    ++measure_;
    // The next block is taken only if block_ belonged to the measure just left. Once the chain has
    // ended, blockIndex_ stays behind measure_ and the last block stands for every further
    // measure.
    if (blockIndex_ + 1 == measure_) {
        if (MeasureBlock* next = conductor_->Next(block_)) {
            block_ = next;
            blockIndex_ = measure_;
        }
    }
}

void ConductorCursor::AdvanceTo(std::int64_t absoluteClock) {
    while (absoluteClock >= start_ + Length()) {
        if (blockIndex_ < measure_) {
            // Past the song's end every measure has the same length: jump.
            std::int64_t skip = (absoluteClock - start_) / Length();
            // From start 1000 with 100-clock measures, clock 1250 skips 2 measures and the start
            // becomes 1200.
            start_ += skip * Length();
            measure_ +=
                static_cast<int>(std::min<std::int64_t>(skip, std::numeric_limits<int>::max() / 2));
            return;
        }
        Advance();
    }
}

// ---- Meter and tempo ----------------------------------------------------------------------

int MeterClocks(int top, int bottom) {
    // Multiplying before dividing keeps meters such as 6/8 from losing their fraction of a whole
    // note.
    return bottom == 0 ? 0 : top * kClocksPerWholeNote / bottom;
}

int ClampTempo(int tempo) {
    return std::clamp(tempo, kMinTempo, kMaxTempo);
}

int BeatTempo(int tempo, int clocksPerBeat) {
    // With a beat of one and a half quarters, 120 quarters a minute become 80 beats.
    return clocksPerBeat <= 0 ? tempo : tempo * kClocksPerQuarter / clocksPerBeat;
}

int QuarterTempo(int shownTempo, int clocksPerBeat) {
    // The reverse of BeatTempo, but both cut off fractions: with a beat of one and a half
    // quarters, 100 is shown as 66 and comes back as 99.
    return ClampTempo(shownTempo * clocksPerBeat / kClocksPerQuarter);
}

int EffectiveTempo(int tempo, int tempoOffset) {
    // The offset is added after clamping and only the lower limit is applied again, so the result
    // may exceed kMaxTempo.
    return std::max(kMinTempo, ClampTempo(tempo) + tempoOffset);
}

namespace {

// Seconds of `clocks` clocks at a tempo.
double ClockSeconds(std::int64_t clocks, int tempo) {
    constexpr double kClocksPerBeatSecond =  // at one beat a minute
        static_cast<double>(kClocksPerQuarter) / kSecondsPerMinute;
    // One quarter at tempo 120 gives 0.5 seconds.
    return static_cast<double>(clocks) / (kClocksPerBeatSecond * tempo);
}

}  // namespace

double PointClockSeconds(const MeasureBlock* block, int point, int tempoOffset) {
    // Without an offset a tempo plays as exactly as it is kept; an offset acts on whole tempos.
    if (tempoOffset == 0) return ClockSecondsAt(TempoPointMicros(block, point));
    return ClockSeconds(1, EffectiveTempo(TempoPointTempo(block, point), tempoOffset));
}

// Adds up the stretches between tempo changes. Point 0 is the tempo before the first change and
// point n the one after the nth. A 4/4 measure that starts at 120 and drops to 60 halfway lasts 1
// + 2 = 3 seconds.
double MeasureSeconds(const MeasureBlock* block, int toClock, int tempoOffset) {
    int t = 0;
    int point = 0;
    double sum = 0.0;
    const TempoChange* p = TempoChangesOf(block);
    // A change exactly at toClock is left out, as no time has passed at its tempo yet.
    for (const int k = TempoChangeCount(block); point < k && p[point].Clock < toClock; ++point) {
        sum += (p[point].Clock - t) * PointClockSeconds(block, point, tempoOffset);
        t = p[point].Clock;
    }
    return sum + (toClock - t) * PointClockSeconds(block, point, tempoOffset);
}

void RecomputeSeconds(ConductorSource& conductor) {
    MeasureBlock* t = conductor.Template();
    ConductorMeasure* tc = ConductorData(t);
    // The template is timed from its single tempo, clamped; the measures below go through
    // MeasureSeconds so that their changes count.
    tc->Seconds = static_cast<float>(ClockSeconds(tc->ClocksPerMeasure, ClampTempo(tc->Tempo)));
    for (MeasureBlock* b = conductor.Next(t); b != nullptr; b = conductor.Next(b)) {
        ConductorMeasure* c = ConductorData(b);
        c->Seconds = static_cast<float>(MeasureSeconds(b, c->ClocksPerMeasure));
    }
}

double SongSeconds(ConductorSource& conductor, SongPosition position, int tempoOffset) {
    const int count = conductor.Count();
    MeasureBlock* block = conductor.At(0);
    // The tempo in force: a point of `block` (the last one once a measure has been passed).
    const MeasureBlock* tempoBlock = block;
    int tempoPoint = 0;
    double sum = 0.0;
    int i = 0;
    while (i < position.Measure && i < count) {
        sum += MeasureSeconds(block, ConductorData(block)->ClocksPerMeasure, tempoOffset);
        tempoBlock = block;
        // The last point of the measure just passed stays in force if no block follows; otherwise
        // the next block's own first tempo replaces it.
        tempoPoint = TempoPointCount(block) - 1;
        if (MeasureBlock* next = conductor.Next(block)) {
            block = next;
            tempoBlock = block;
            tempoPoint = 0;
        }
        ++i;
    }
    // The second test catches a position in the first measure past the end. There i equals
    // position.Measure, yet the clocks must run at the final tempo, not from the last block's
    // first one. In a song of 2 measures, measure 5 adds 3 measure lengths here.
    if (i < position.Measure || (count > 0 && position.Measure >= count)) {
        // Beyond the song's end (or template measures of an empty song): the last measure's
        // length at the tempo left in force.
        std::int64_t clocks = static_cast<std::int64_t>(position.Measure - i) *
                                  ConductorData(block)->ClocksPerMeasure +
                              position.Clock;
        return sum + clocks * PointClockSeconds(tempoBlock, tempoPoint, tempoOffset);
    }
    if (position.Clock > 0) sum += MeasureSeconds(block, position.Clock, tempoOffset);
    return sum;
}

// ---- Clock arithmetic ---------------------------------------------------------------------

namespace {

// A cursor standing on measure m.
ConductorCursor CursorAt(ConductorSource& conductor, int m) {
    ConductorCursor cursor(conductor);
    while (cursor.Measure() < m) cursor.Advance();
    return cursor;
}

}  // namespace

SongPosition AddClocks(ConductorSource& conductor, SongPosition position, std::int64_t delta) {
    // A negative delta counts as 0, so the position never moves back. In 100-clock measures, clock
    // 90 plus 120 makes 210, which ends two measures later at clock 10.
    if (delta < 0) delta = 0;
    ConductorCursor cursor = CursorAt(conductor, position.Measure);
    std::int64_t total = position.Clock + delta;
    while (total >= cursor.Length()) {
        total -= cursor.Length();
        cursor.Advance();
    }
    return {cursor.Measure(), static_cast<int>(total)};
}

std::int64_t ClocksBetween(ConductorSource& conductor, SongPosition a, SongPosition b) {
    // Both end clocks are counted, so equal positions give 1. From clock 90 of a 100-clock measure
    // to clock 5 of the next is 10 + 5 + 1 = 16. Position b is expected at or after a, as the walk
    // only goes forward.
    if (a.Measure == b.Measure) return b.Clock - a.Clock + 1;
    ConductorCursor cursor = CursorAt(conductor, a.Measure);
    std::int64_t sum = cursor.Length() - a.Clock;
    cursor.Advance();
    while (cursor.Measure() < b.Measure) {
        sum += cursor.Length();
        cursor.Advance();
    }
    return sum + b.Clock + 1;
}

std::int64_t AbsoluteClock(ConductorSource& conductor, SongPosition position) {
    ConductorCursor cursor(conductor);
    while (cursor.Measure() < position.Measure) {
        if (cursor.Measure() >= conductor.Count()) {
            // Past the end the length repeats.
            return cursor.StartClock() +
                   static_cast<std::int64_t>(position.Measure - cursor.Measure()) *
                       cursor.Length() +
                   position.Clock;
        }
        cursor.Advance();
    }
    return cursor.StartClock() + position.Clock;
}

SongPosition PositionAtClock(ConductorSource& conductor, std::int64_t absoluteClock) {
    // Times before the song count as its start. In 100-clock measures, clock 250 gives measure 2,
    // clock 50, both counted from 0.
    if (absoluteClock < 0) absoluteClock = 0;
    ConductorCursor cursor(conductor);
    cursor.AdvanceTo(absoluteClock);
    return {cursor.Measure(), static_cast<int>(absoluteClock - cursor.StartClock())};
}

// ---- Measure:beat:clock -------------------------------------------------------------------

MbcTime MbcOf(ConductorSource& conductor, SongPosition position) {
    // Measures and beats are shown from 1 but clocks from 0: with 96 clocks to the beat, clock 100
    // of measure 0 becomes 1:2:4.
    int perBeat = std::max<int>(1, ConductorData(conductor.At(position.Measure))->ClocksPerBeat);
    int clock = std::max(0, position.Clock);
    return {position.Measure + 1, clock / perBeat + 1, clock % perBeat};
}

std::optional<SongPosition> PositionOfMbc(ConductorSource& conductor, MbcTime mbc) {
    if (mbc.Measure < 1 || mbc.Measure > kMaxMeasures) return std::nullopt;
    // Past the song's end At returns the last block, so such a measure is checked against the last
    // measure's beats.
    const ConductorMeasure* c = ConductorData(conductor.At(mbc.Measure - 1));
    int perBeat = std::max<int>(1, c->ClocksPerBeat);
    // One beat is allowed even where the beat is longer than the measure.
    int beats = std::max(1, c->ClocksPerMeasure / perBeat);
    if (mbc.Beat < 1 || mbc.Beat > beats || mbc.Clock < 0 || mbc.Clock >= perBeat) {
        return std::nullopt;
    }
    return SongPosition{mbc.Measure - 1, (mbc.Beat - 1) * perBeat + mbc.Clock};
}

std::string FormatMbc(int measure, int beat, int clock) {
    // Three ints need at most 3 * 11 + 2 characters, so the text is never cut.
    constexpr std::size_t kTextLimit = 3 * 11 + 2 + 1;
    char text[kTextLimit];
    // The widths are minimums: measure 1, beat 2, clock 4 gives 0001:02:004, while a five-digit
    // measure is printed in full.
    int n = std::snprintf(text, sizeof text, "%04d:%02d:%03d", measure, beat, clock);
    return std::string(text, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof text) - 1)));
}

std::optional<int> ParseWholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts a minus sign but no plus sign or leading blank, and reports a number too
    // large for int. Comparing ptr with end refuses trailing text such as "12a".
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Blanks are dropped only at the two ends, so " 12 " gives 12 and "1 2" gives nothing.
std::optional<int> ParseFieldNumber(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return ParseWholeNumber(text);
}

bool ParseColonFields(std::string_view text, int* out, int count) {
    for (int i = 0; i < count; ++i) {
        // The last field takes all the remaining text, so a surplus field fails as a number: with
        // count 3, "1:2:3:4" leaves "3:4".
        std::size_t colon = i + 1 < count ? text.find(':') : text.size();
        if (colon == std::string_view::npos) return false;
        std::optional<int> v = ParseWholeNumber(text.substr(0, colon));
        if (!v) return false;
        // Fields already read stay in out when a later one fails, so out counts only if the result
        // is true.
        out[i] = *v;
        // After the last field colon + 1 lies one past the text, and remove_prefix must not go
        // beyond its size.
        text.remove_prefix(std::min(text.size(), colon + 1));
    }
    return true;
}

std::optional<MbcTime> ParseMbc(std::string_view text) {
    int fields[3];
    if (!ParseColonFields(text, fields, 3)) return std::nullopt;
    // Ranges are not checked here, since they depend on the measure's meter; PositionOfMbc checks
    // them.
    return MbcTime{fields[0], fields[1], fields[2]};
}

}  // namespace velmora
