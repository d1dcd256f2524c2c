/*
 * Walks a conductor's measures once and keeps running totals of clocks and seconds, so that later
 * conversions are lookups instead of walks along the list. The constructor fills the tables, and
 * the conversions only read them. Clocks become positions by binary search, and positions become
 * seconds from a measure's start plus the time inside it. The block pointers are kept, so the
 * conductor's blocks must outlive the timeline, and a later edit does not reach the totals.
 */
#include "song/MeasureTimeline.h"

#include <algorithm>

namespace velmora {

MeasureTimeline::MeasureTimeline(ConductorSource& conductor, int tempoOffset)
    : tempoOffset_(tempoOffset) {
    MeasureBlock* b = conductor.Next(conductor.Template());
    if (b == nullptr) blocks_.push_back(conductor.Template());
    for (; b != nullptr; b = conductor.Next(b)) blocks_.push_back(b);
    // Each total is pushed after its measure, so two measures of 480 clocks give starts 0, 480 and
    // 960, the last being the song's end.
    startClock_.push_back(0);
    startSeconds_.push_back(0.0);
    for (const MeasureBlock* m : blocks_) {
        int length = std::max<int>(1, ConductorData(m)->ClocksPerMeasure);
        startClock_.push_back(startClock_.back() + length);
        startSeconds_.push_back(startSeconds_.back() + MeasureSeconds(m, length, tempoOffset_));
    }
    if (conductor.Next(conductor.Template()) == nullptr) {
        // An empty song: the template alone, and no measure in the count.
        startClock_.resize(1);
        startSeconds_.resize(1);
    }
    const MeasureBlock* last = blocks_.back();
    int length = std::max<int>(1, ConductorData(last)->ClocksPerMeasure);
    // The tempo in force at the end of the last measure goes on after it.
    lastTempoSecondsPerClock_ =
        MeasureSeconds(last, length, tempoOffset_) - MeasureSeconds(last, length - 1, tempoOffset_);
}

const MeasureBlock* MeasureTimeline::BlockOf(int measure) const {
    if (measure < 0) return blocks_.front();
    return blocks_[std::min<std::size_t>(static_cast<std::size_t>(measure), blocks_.size() - 1)];
}

std::int64_t MeasureTimeline::StartClock(int measure) const {
    if (measure <= Measures()) return startClock_[static_cast<std::size_t>(std::max(measure, 0))];
    int length = std::max<int>(1, ConductorData(blocks_.back())->ClocksPerMeasure);
    return startClock_.back() + static_cast<std::int64_t>(measure - Measures()) * length;
}

SongPosition MeasureTimeline::PositionAt(std::int64_t absoluteClock) const {
    if (absoluteClock <= 0) return {0, 0};
    if (absoluteClock < startClock_.back()) {
        // The first start beyond the clock lies one past the wanted measure: with starts 0, 480
        // and 960, clock 480 finds 960 and yields measure 1, clock 0.
        auto it = std::upper_bound(startClock_.begin(), startClock_.end(), absoluteClock);
        int measure = static_cast<int>(it - startClock_.begin()) - 1;
        return {measure,
                static_cast<int>(absoluteClock - startClock_[static_cast<std::size_t>(measure)])};
    }
    int length = std::max<int>(1, ConductorData(blocks_.back())->ClocksPerMeasure);
    std::int64_t past = absoluteClock - startClock_.back();
    return {Measures() + static_cast<int>(past / length), static_cast<int>(past % length)};
}

double MeasureTimeline::SecondsAt(SongPosition p) const {
    if (p.Measure < Measures()) {
        return startSeconds_[static_cast<std::size_t>(std::max(p.Measure, 0))] +
               MeasureSeconds(BlockOf(p.Measure), p.Clock, tempoOffset_);
    }
    // In an empty song the end is clock 0, so the whole distance is timed with the template's last
    // tempo.
    std::int64_t clocks = StartClock(p.Measure) + p.Clock - startClock_.back();
    return startSeconds_.back() + static_cast<double>(clocks) * lastTempoSecondsPerClock_;
}

}  // namespace velmora
