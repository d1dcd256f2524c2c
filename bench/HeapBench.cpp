// The song heap against the C library's malloc on the same pattern: blocks of measure sizes
// (2-600 bytes, mostly small), some kept for the whole run, the others freed in random order
// after random lifetimes. Each iteration is one allocation and, in the steady state, one free.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "song/Heap.h"

namespace {

struct Step {
    std::uint32_t slot;
    std::uint16_t bytes;
};

struct Pattern {
    std::vector<std::uint16_t> keptSizes;  // allocated first and kept
    std::vector<Step> steps;               // free the slot if it holds a block, then allocate
    std::uint32_t slots = 0;
};

const Pattern& TheMeasurePattern() {
    static const Pattern pattern = [] {
        Pattern p;
        std::mt19937 random(12345);
        auto measureSize = [&]() -> std::uint16_t {
            // Empty measures and short event lists dominate; a few measures are dense.
            const unsigned r = random() % 100;
            if (r < 30) return 2;
            if (r < 80) return static_cast<std::uint16_t>(2 + random() % 100);
            return static_cast<std::uint16_t>(100 + random() % 501);
        };
        for (int i = 0; i < 2000; ++i) p.keptSizes.push_back(measureSize());
        p.slots = 1500;
        for (int i = 0; i < 1 << 16; ++i) {
            // Skewed slot choice gives short and long lifetimes.
            const std::uint32_t slot =
                random() % 4 == 0 ? random() % p.slots : random() % (p.slots / 10);
            p.steps.push_back({slot, measureSize()});
        }
        return p;
    }();
    return pattern;
}

template <typename Alloc, typename Free>
void RunPattern(benchmark::State& state, Alloc alloc, Free release) {
    const Pattern& p = TheMeasurePattern();
    std::vector<void*> kept;
    for (std::uint16_t bytes : p.keptSizes) kept.push_back(alloc(bytes));
    std::vector<void*> slots(p.slots, nullptr);
    std::size_t next = 0;
    for (auto _ : state) {
        const Step& s = p.steps[next];
        next = (next + 1) % p.steps.size();
        if (slots[s.slot] != nullptr) release(slots[s.slot]);
        void* block = alloc(s.bytes);
        benchmark::DoNotOptimize(block);
        static_cast<std::uint8_t*>(block)[0] = 1;
        slots[s.slot] = block;
    }
    for (void* block : slots)
        if (block != nullptr) release(block);
    for (void* block : kept) release(block);
    state.SetItemsProcessed(state.iterations());
}

void BM_SongHeapAllocFree(benchmark::State& state) {
    velmora::ResetHeapForTests();
    RunPattern(
        state, [](std::uint16_t bytes) { return velmora::HeapAlloc(bytes); },
        [](void* block) { velmora::HeapFree(block); });
    velmora::ResetHeapForTests();
}

void BM_MallocFree(benchmark::State& state) {
    RunPattern(
        state, [](std::uint16_t bytes) { return std::malloc(bytes); },
        [](void* block) { std::free(block); });
}

BENCHMARK(BM_SongHeapAllocFree);
BENCHMARK(BM_MallocFree);

}  // namespace
