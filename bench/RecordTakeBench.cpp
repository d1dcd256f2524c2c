// A take at the full MIDI wire rate (3,125 bytes a second, note messages only) for ten minutes,
// played into the ring by a scripted keyboard while the player runs the song on a virtual clock,
// and turned into the measures of one track. The
// figures: bytes lost between the keyboard and the ring (none), notes in the track against notes
// played, and the time of the translation alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/player/VirtualTake.h"
#include "engine/record/RecordBufferConnection.h"
#include "engine/record/TranslateRecording.h"
#include "platform/FakeSystemMemory.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/Measures.h"
#include "song/MemoryEnvironment.h"
#include "song/RecordBuffer.h"
#include "song/Undo.h"

namespace {

using namespace velmora;

constexpr std::int64_t kTakeMicros = 600LL * 1000000;
constexpr std::int64_t kMicrosPerMessage = 960;  // three bytes at 3,125 bytes a second

int CountNotes(int track) {
    int notes = 0;
    for (MeasureBlock* b = MeasureAt(track, 0); b != nullptr; b = NextMeasure(b))
        for (const std::uint8_t* e = b->Data(); !IsEventEnd(e); e = NextEvent(e))
            if (IsNoteStatus(e[2]) && IsLive(e) && !(e[6] & kContinuedFromPrevious)) ++notes;
    return notes;
}

void BM_TakeAtWireRate(benchmark::State& state) {
    FakeSystemMemory memory;
    InstallSystemMemory(&memory);
    ConnectEngineRecordBuffer();
    std::int64_t lost = 0;
    int played = 0;
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetEditStateForTests();
        ClearSong(true);
        AppendConductorMeasures(320);  // ten minutes of 4/4 at 120
        Track(0).Flags = kTrackRecord;
        if (!SizeRecordBufferTo(8u << 20)) {
            state.SkipWithError("no record buffer");
            break;
        }
        ResetRecordBuffer();
        midi::ScriptedInput keyboard;
        played = 0;
        std::int64_t sent = 0;
        for (std::int64_t t = 0, i = 0; t < kTakeMicros; t += kMicrosPerMessage, ++i) {
            const auto pitch = static_cast<std::uint8_t>(36 + (i / 2) % 48);
            keyboard.Add(t, {static_cast<std::uint8_t>(i % 2 == 0 ? 0x90 : 0x80), pitch,
                             static_cast<std::uint8_t>(i % 2 == 0 ? 100 : 0)});
            sent += 3;
            if (i % 2 == 0) ++played;
        }
        const VirtualTakeResult result = PlayTakeIntoRing(keyboard, VirtualTake{});
        lost = sent - static_cast<std::int64_t>(result.Recorded) * 3;
        const std::int64_t last = result.LastClocks;
        SongConductor conductor(ConductorTrack());
        RecordTake take;
        take.Stop = PositionAtClock(conductor, last + 1);
        state.ResumeTiming();
        const RecordOutcome outcome = TranslateRecording(take, {});
        benchmark::DoNotOptimize(outcome.Kept);
        state.PauseTiming();
        written = CountNotes(0);
        state.ResumeTiming();
    }
    state.counters["bytes_lost"] = static_cast<double>(lost);
    state.counters["notes_played"] = played;
    state.counters["notes_in_track"] = written;
    ResetEditStateForTests();
    ClearSong(true);
    ResetRecordBufferForTests();
    InstallSystemMemory(nullptr);
}
BENCHMARK(BM_TakeAtWireRate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
