/*
 * Converts between packed time codes, milliseconds and song positions. Time codes first become
 * counts of real frames, so that start offsets can be added or subtracted even where drop-frame
 * labels skip numbers. Going from a position to a time code, the conductor gives seconds, which
 * become milliseconds and then a label; going back, the frame difference becomes seconds that are
 * used up measure by measure. The setup block supplies the rate, the drop-frame choice and the
 * time code at which the song starts.
 */
#include "song/Smpte.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "song/Conductor.h"
#include "song/TimeBase.h"

namespace velmora {

namespace {

constexpr double kDropRate = 29.97;
constexpr std::int64_t kNominalFramesPer10Minutes = 18000;
// Nine of every ten minutes skip two labels, so 18 of the 18000 labels have no frame.
constexpr std::int64_t kRealFramesPer10Minutes = 17982;
constexpr std::int64_t kNominalFramesPerMinute = 1800;
constexpr std::int64_t kRealFramesPerDroppedMinute = 1798;
constexpr std::int64_t kDroppedPer10Minutes = kNominalFramesPer10Minutes - kRealFramesPer10Minutes;
constexpr std::int64_t kNominalFramesPerSecond = 30;
constexpr std::int64_t kNominalFramesPerHour = 60 * kNominalFramesPerMinute;
constexpr int kSecondsPerHour = 60 * kSecondsPerMinute;
constexpr int kHoursPerDay = 24;
constexpr std::int64_t kMsPerSecond = 1000;

// Clamping to a byte keeps an oversized or negative field from spilling into its neighbours in the
// packed word.
std::uint32_t Field(int v) {
    return static_cast<std::uint32_t>(std::clamp(v, 0, 255));
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const SmpteTime& t) {
    return out << FormatSmpte(PackSmpte(t));
}

// Hours take the highest byte, so packed values compare in time order; 1:02:03:04 packs to
// 0x01020304.
std::uint32_t PackSmpte(SmpteTime t) {
    return Field(t.Hours) << 24 | Field(t.Minutes) << 16 | Field(t.Seconds) << 8 | Field(t.Frames);
}

SmpteTime UnpackSmpte(std::uint32_t packed) {
    return {static_cast<int>(packed >> 24), static_cast<int>((packed >> 16) & 0xFF),
            static_cast<int>((packed >> 8) & 0xFF), static_cast<int>(packed & 0xFF)};
}

// A nonzero FramesPerSecond wins over the format. The mask keeps any format value inside the
// four-entry table.
int SmpteFramesPerSecond(const SetupBlock& setup) {
    if (setup.FramesPerSecond != 0) return setup.FramesPerSecond;
    static constexpr int kRates[4] = {24, 25, 30, 30};
    return kRates[setup.SmpteFormat & 3];
}

bool IsDropFrame(const SetupBlock& setup) {
    return setup.SmpteFormat == kSmpte30Drop;
}

// Turns a label into the number of real frames before it. The drop-frame correction counts in
// labels of 30 per second, so it relies on SmpteFramesPerSecond giving 30 for that format.
std::int64_t FrameCount(std::uint32_t smpte, const SetupBlock& setup) {
    SmpteTime t = UnpackSmpte(smpte);
    std::int64_t n = (static_cast<std::int64_t>(t.Hours) * kSecondsPerHour +
                      t.Minutes * kSecondsPerMinute + t.Seconds) *
                         SmpteFramesPerSecond(setup) +
                     t.Frames;
    if (IsDropFrame(setup)) {
        std::int64_t dropped = kDroppedPer10Minutes * (n / kNominalFramesPer10Minutes);
        std::int64_t r = n % kNominalFramesPer10Minutes;
        if (r >= kNominalFramesPerMinute) {
            // The first minute of each ten skips nothing, and every later one skips two labels at
            // its start. For 00:01:00:02, n is 1802, r is 1802 and dropped is 2, giving frame
            // 1800, right after 1799 for 00:00:59:29.
            dropped += 2 * ((r - kNominalFramesPerMinute) / kNominalFramesPerMinute + 1);
        }
        n -= dropped;
    }
    return n;
}

std::uint32_t SmpteAtMilliseconds(std::int64_t ms, const SetupBlock& setup) {
    if (ms < 0) ms = 0;
    const int fps = SmpteFramesPerSecond(setup);
    std::int64_t startFrames = FrameCount(setup.SmpteStart, setup);
    if (IsDropFrame(setup)) {
        // The start is turned into milliseconds at the real rate and added to the elapsed time
        // before rounding, so the sum is rounded to the nearest frame only once.
        auto start = static_cast<std::int64_t>(
            std::llround(static_cast<double>(startFrames * kMsPerSecond) / kDropRate));
        auto n = (static_cast<std::int64_t>(static_cast<double>(ms + start) * kDropRate) +
                  kMsPerSecond / 2) /
                 kMsPerSecond;
        std::int64_t label = n + kDroppedPer10Minutes * (n / kRealFramesPer10Minutes);
        std::int64_t r = n % kRealFramesPer10Minutes;
        if (r >= kNominalFramesPerMinute) {
            // The inverse of the correction in FrameCount: r now counts real frames, so minutes
            // after the first of each ten are 1798 long. With a zero start, 60060 ms gives n =
            // 1800, label 1802 and the time code 00:01:00:02.
            label += 2 * ((r - kNominalFramesPerMinute) / kRealFramesPerDroppedMinute + 1);
        }
        return PackSmpte(
            {static_cast<int>(std::min<std::int64_t>(label / kNominalFramesPerHour, 255)),
             static_cast<int>((label % kNominalFramesPerHour) / kNominalFramesPerMinute),
             static_cast<int>((label % kNominalFramesPerMinute) / kNominalFramesPerSecond),
             static_cast<int>(label % kNominalFramesPerSecond)});
    }
    std::int64_t start = (startFrames * kMsPerSecond + fps / 2) / fps;
    std::int64_t total = ms + start;
    std::int64_t wholeSeconds = total / kMsPerSecond;
    std::int64_t frames = ((total % kMsPerSecond) * fps + kMsPerSecond / 2) / kMsPerSecond;
    // Rounding can reach a full second: at 30 frames, 990 ms gives (29700 + 500) / 1000 = 30,
    // which must carry to frame 0 of the next second.
    if (frames >= fps) {
        frames -= fps;
        ++wholeSeconds;
    }
    // Hours do not wrap at 24; they stop at 255, the most their byte can hold.
    return PackSmpte({static_cast<int>(std::min<std::int64_t>(wholeSeconds / kSecondsPerHour, 255)),
                      static_cast<int>((wholeSeconds / kSecondsPerMinute) % kSecondsPerMinute),
                      static_cast<int>(wholeSeconds % kSecondsPerMinute),
                      static_cast<int>(frames)});
}

std::uint32_t SmpteAt(ConductorSource& conductor, SongPosition position, const SetupBlock& setup,
                      int tempoOffset) {
    double seconds = SongSeconds(conductor, position, tempoOffset);
    return SmpteAtMilliseconds(static_cast<std::int64_t>(seconds * kMsPerSecond), setup);
}

SongPosition PositionAtSmpte(ConductorSource& conductor, std::uint32_t smpte,
                             const SetupBlock& setup, int tempoOffset) {
    constexpr int kMeasureLimit = 32767;
    // Subtracting real frame counts, not labels, keeps skipped numbers out of the elapsed time. A
    // time code at or before the start gives the song's first clock.
    std::int64_t frames = FrameCount(smpte, setup) - FrameCount(setup.SmpteStart, setup);
    double secs = IsDropFrame(setup) ? frames / kDropRate
                                     : static_cast<double>(frames) / SmpteFramesPerSecond(setup);
    if (secs <= 0) return {0, 0};

    const int count = conductor.Count();
    MeasureBlock* block = conductor.At(0);
    int m = 0;
    // Without a tempo offset the stored length serves; with one, the whole measure is timed again
    // at the shifted tempo.
    auto lengthOf = [tempoOffset](const MeasureBlock* b) {
        const ConductorMeasure* c = ConductorData(b);
        return tempoOffset == 0 ? static_cast<double>(c->Seconds)
                                : MeasureSeconds(b, c->ClocksPerMeasure, tempoOffset);
    };
    // The walk never steps past the last block, so time beyond the song stays in secs and is
    // measured out below with the last measure's length and tempo.
    for (MeasureBlock* next = conductor.Next(block); next != nullptr && secs >= lengthOf(block);
         next = conductor.Next(block)) {
        secs -= lengthOf(block);
        block = next;
        ++m;
    }
    const ConductorMeasure* c = ConductorData(block);
    const int length = std::max<int>(1, c->ClocksPerMeasure);
    double step = PointClockSeconds(block, 0, tempoOffset);
    if (m < count && c->HasTempoChanges) {
        // Step clock by clock through the tempo changes to the clock nearest the time.
        const TempoChange* pair = TempoChangesOf(block);
        const int changes = TempoChangeCount(block);
        int point = 0;
        for (int clock = 0; clock < length; ++clock) {
            // A change takes effect on its own clock, so the step is updated before that clock's
            // time is compared or subtracted.
            while (point < changes && pair[point].Clock <= clock) {
                ++point;
                step = PointClockSeconds(block, point, tempoOffset);
            }
            if (secs < step) return {m, secs >= step / 2 ? clock + 1 : clock};
            secs -= step;
        }
        // Time left past this measure carries on at the tempo in force at its end.
        ++m;
        // When a measure follows, the walk had already found secs shorter than this one, so a
        // remainder here is just the difference between that length and the summed clocks, and the
        // next measure's start is the answer.
        if (conductor.Next(block) != nullptr) return {m, 0};
    }
    // Rounding to whole clocks may fill the measure, and the division then carries into later
    // ones. With 960 clocks to a measure, 2000 clocks from measure 10 give measure 12, clock 80.
    auto clocks = static_cast<std::int64_t>(std::llround(secs / step));
    std::int64_t measure = m + clocks / length;
    if (measure > kMeasureLimit) return {kMeasureLimit, 0};
    return {static_cast<int>(measure), static_cast<int>(clocks % length)};
}

void TransportSmpte(ConductorSource& conductor, TransportState& transport,
                    const SetupBlock& setup) {
    int measure = transport.Measure.load();
    int perBeat = ConductorData(conductor.At(measure))->ClocksPerBeat;
    // The beat is scaled by the current measure's own beat length: with 240 clocks per beat, beat
    // 2 and clock 30 make clock 510.
    SongPosition position{measure, transport.Beat.load() * perBeat + transport.BeatClock.load()};
    transport.Smpte.store(SmpteAt(conductor, position, setup));
}

std::string FormatSmpte(std::uint32_t smpte) {
    SmpteTime t = UnpackSmpte(smpte);
    char text[16];  // four fields of at most 3 digits and three colons
    int n = std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", t.Hours, t.Minutes, t.Seconds,
                          t.Frames);
    return std::string(text, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof text) - 1)));
}

std::optional<std::uint32_t> ParseSmpte(std::string_view text, const SetupBlock& setup) {
    int fields[4];
    if (!ParseColonFields(text, fields, 4)) return std::nullopt;
    if (std::any_of(fields, fields + 4, [](int v) { return v < 0; })) return std::nullopt;
    SmpteTime t{fields[0], fields[1], fields[2], fields[3]};
    if (t.Hours >= kHoursPerDay || t.Minutes >= kSecondsPerMinute ||
        t.Seconds >= kSecondsPerMinute || t.Frames >= SmpteFramesPerSecond(setup)) {
        return std::nullopt;
    }
    // Refuses labels that drop-frame counting skips: 00:01:00:00 has no frame, while 00:10:00:00
    // does.
    if (IsDropFrame(setup) && t.Seconds == 0 && t.Frames < 2 && t.Minutes % 10 != 0) {
        return std::nullopt;
    }
    return PackSmpte(t);
}

}  // namespace velmora
