/*
 * Turns elapsed microseconds into clocks by walking the tempo map one measure at a time and
 * searching within the measure reached.
 */
#include "engine/record/TakeClock.h"

#include "song/TrackRecord.h"

namespace velmora {

TakeClock::TakeClock(ConductorSource& conductor, SongPosition start) : cursor_(conductor) {
    for (int n = 0; n < start.Measure; ++n) cursor_.Advance();
    startClock_ = cursor_.StartClock() + start.Clock;
    // Negative when the take starts inside a measure, so that time 0 falls on the start clock.
    measureStartSeconds_ = -MeasureSeconds(cursor_.Block(), start.Clock);
}

std::int64_t TakeClock::ClocksAt(std::int64_t micros) {
    const double seconds = static_cast<double>(micros) / 1e6;
    for (;;) {
        const int length = cursor_.Length();
        const double end = measureStartSeconds_ + MeasureSeconds(cursor_.Block(), length);
        // At the measure limit the walk stops, and later times stay at that measure's last clock.
        if (seconds < end || cursor_.Measure() >= kMaxMeasures) {
            // The last clock of the measure reached by then.
            int lo = 0;
            int hi = length;
            // Clock lo has been reached and hi has not; the small tolerance counts a clock as
            // reached despite rounding.
            while (hi - lo > 1) {
                const int mid = (lo + hi) / 2;
                if (measureStartSeconds_ + MeasureSeconds(cursor_.Block(), mid) <= seconds + 1e-9)
                    lo = mid;
                else
                    hi = mid;
            }
            const std::int64_t clocks = cursor_.StartClock() + lo - startClock_;
            return clocks < 0 ? 0 : clocks;
        }
        measureStartSeconds_ = end;
        cursor_.Advance();
    }
}

}  // namespace velmora
