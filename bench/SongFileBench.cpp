// The song file readers and writers on a generated format-1 file of 64 tracks: reading it
// (ReadMidiSong), writing it as format 1 (BuildMidiFile), writing and reading the native file
// (BuildNativeSongFile, ReadNativeSong). The argument is the number of notes per track (one every
// sixteenth, a controller every fourth note), so a time per note that grows with the argument
// shows a walk along a measure list that should not be there.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "files/MidiFileReader.h"
#include "files/MidiFileWriter.h"
#include "files/MidiQuantity.h"
#include "files/NativeSongReader.h"
#include "files/NativeSongWriter.h"
#include "files/SongMarkers.h"
#include "platform/FakeSystemMemory.h"
#include "song/ClearSong.h"
#include "song/MemoryEnvironment.h"

namespace {

using namespace velmora;

void Chunk(std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& data) {
    const auto n = static_cast<std::uint32_t>(data.size());
    file.insert(file.end(), {'M', 'T', 'r', 'k', static_cast<std::uint8_t>(n >> 24),
                             static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8),
                             static_cast<std::uint8_t>(n)});
    file.insert(file.end(), data.begin(), data.end());
}

// 480 ticks per quarter; each note sounds for most of a sixteenth, so note-offs and note-ons
// alternate and the running status changes all the time.
std::vector<std::uint8_t> MidiFile(int notesPerTrack) {
    constexpr int kTracks = 64;
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0,           0,    0,
                                      6,   0,   1,   0,   kTracks + 1, 0x01, 0xE0};
    std::vector<std::uint8_t> conductor;
    AppendMidiQuantity(conductor, 0);
    conductor.insert(conductor.end(), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 120 per minute
    AppendMidiQuantity(conductor, 0);
    conductor.insert(conductor.end(), {0xFF, 0x2F, 0x00});
    Chunk(file, conductor);
    for (int t = 0; t < kTracks; ++t) {
        std::vector<std::uint8_t> d;
        const auto channel = static_cast<std::uint8_t>(t % 16);
        std::uint32_t seed = 7919u * static_cast<std::uint32_t>(t) + 1;
        for (int i = 0; i < notesPerTrack; ++i) {
            seed = seed * 1103515245u + 12345u;
            const auto pitch = static_cast<std::uint8_t>(36 + (seed >> 8) % 48);
            AppendMidiQuantity(d, 10);
            d.insert(d.end(), {static_cast<std::uint8_t>(0x90 | channel), pitch, 100});
            if (i % 4 == 0) {
                AppendMidiQuantity(d, 0);
                d.insert(d.end(), {static_cast<std::uint8_t>(0xB0 | channel), 1,
                                   static_cast<std::uint8_t>(i % 128)});
            }
            AppendMidiQuantity(d, 100);
            d.insert(d.end(), {static_cast<std::uint8_t>(0x80 | channel), pitch, 64});
        }
        AppendMidiQuantity(d, 0);
        d.insert(d.end(), {0xFF, 0x2F, 0x00});
        Chunk(file, d);
    }
    return file;
}

// The machine's free and lockable memory are not what is measured.
struct PlentyOfMemory {
    FakeSystemMemory memory;
    PlentyOfMemory() {
        memory.freeSpace = memory.largestFreeBlock = 1LL << 31;
        InstallSystemMemory(&memory);
    }
    ~PlentyOfMemory() {
        ClearSong(true);
        InstallSystemMemory(nullptr);
    }
};

bool Load(benchmark::State& state, const std::vector<std::uint8_t>& file) {
    ClearSong(true);
    if (ReadMidiSong(file).Result != MidiReadResult::Loaded) {
        state.SkipWithError("the generated file did not load");
        return false;
    }
    return true;
}

void Finish(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * 64 * state.range(0));
    state.SetLabel("items are notes");
}

void BM_ReadMidiSong(benchmark::State& state) {
    PlentyOfMemory memory;
    const std::vector<std::uint8_t> file = MidiFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ClearSong(true);
        state.ResumeTiming();
        if (ReadMidiSong(file).Result != MidiReadResult::Loaded) {
            state.SkipWithError("the generated file did not load");
            break;
        }
    }
    Finish(state);
}

void BM_BuildMidiFile(benchmark::State& state) {
    PlentyOfMemory memory;
    if (!Load(state, MidiFile(static_cast<int>(state.range(0))))) return;
    for (auto _ : state) benchmark::DoNotOptimize(BuildMidiFile(1, false, SongMarkers()));
    Finish(state);
}

void BM_BuildNativeSongFile(benchmark::State& state) {
    PlentyOfMemory memory;
    if (!Load(state, MidiFile(static_cast<int>(state.range(0))))) return;
    for (auto _ : state) benchmark::DoNotOptimize(BuildNativeSongFile("bench.vsg", SongMarkers()));
    Finish(state);
}

void BM_ReadNativeSong(benchmark::State& state) {
    PlentyOfMemory memory;
    if (!Load(state, MidiFile(static_cast<int>(state.range(0))))) return;
    const std::vector<std::uint8_t> native = BuildNativeSongFile("bench.vsg", SongMarkers());
    for (auto _ : state) {
        state.PauseTiming();
        ClearSong(true);
        state.ResumeTiming();
        NativeSongImage image;
        if (ReadNativeSong(native, image) != NativeReadResult::Loaded) {
            state.SkipWithError("the written song did not read back");
            break;
        }
    }
    Finish(state);
}

}  // namespace

BENCHMARK(BM_ReadMidiSong)->Arg(2000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMidiFile)->Arg(2000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildNativeSongFile)->Arg(2000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNativeSong)->Arg(2000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);
