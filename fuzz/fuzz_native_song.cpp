// Native song files from anywhere: whatever the reader accepts must be written back to a file
// that reads again, and that second song must write the very same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "files/NativeSongReader.h"
#include "files/NativeSongWriter.h"
#include "files/SongMarkers.h"
#include "song/ClearSong.h"
#include "song/Heap.h"

namespace {

using namespace velmora;

[[noreturn]] void Fail(const char* what, int result) {
    std::fprintf(stderr, "fuzz_native_song: %s (result %d)\n", what, result);
    std::abort();
}

// Frees the song and starts the heap again, so memory does not grow from one input to the next.
void FreshSong() {
    ClearSong(true);
    ResetHeapForTests();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FreshSong();
    NativeSongImage image;
    NativeReadResult result = ReadNativeSong(std::span<const std::uint8_t>(data, size), image);
    if (result == NativeReadResult::Loaded) {
        std::vector<std::uint8_t> written = BuildNativeSongFile("fuzz.vsg", SongMarkers());
        ClearSong(true);
        NativeSongImage again;
        NativeReadResult back = ReadNativeSong(written, again);
        if (back != NativeReadResult::Loaded)
            Fail("a written song does not read back", static_cast<int>(back));
        if (again.Truncated) Fail("a written song reads back cut short", 0);
        if (BuildNativeSongFile("fuzz.vsg", SongMarkers()) != written)
            Fail("a song read back writes other bytes", 0);
    }
    FreshSong();
    return 0;
}
