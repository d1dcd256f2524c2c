// Sysex files from anywhere: what the reader accepts keeps its limits (at most 512 messages, a
// memo of at most 95 characters, data smaller than the store), is written back to a file that
// reads as the same messages, and goes through reception in pieces without leaving the store.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "media/SysexFile.h"
#include "media/SysexReception.h"

namespace {

using namespace velmora;

constexpr std::size_t kStore = 1 << 16;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_sysex_file: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SysexReadResult read = ReadSysexBytes(std::span<const std::uint8_t>(data, size), kStore);
    if (!read.Ok) {
        if (read.Message.empty()) Fail("a refusal without its message");
        return 0;
    }
    const SysexContents& c = read.Contents;
    if (c.MessageCount < 0 || c.MessageCount > kMaxSysexMessages) Fail("message count");
    if (c.Memo.size() > kSysexMemoLimit) Fail("memo length");
    if (c.Data.size() >= kStore) Fail("data beyond the store");

    const std::vector<std::uint8_t> file = SysexFileBytes(c.Memo, c.Data, c.MessageCount);
    const SysexReadResult back = ReadSysexBytes(file, kStore);
    if (!back.Ok || back.Contents.Data != c.Data || back.Contents.Memo != c.Memo ||
        back.Contents.MessageCount != c.MessageCount)
        Fail("a written file reads back differently");

    // The same bytes arriving as input, in pieces of a size the input chooses.
    std::vector<std::uint8_t> store(kStore / 4);
    SysexReception reception;
    reception.Start(store);
    std::string memo;
    const std::size_t piece = 1 + (size % 97);
    for (std::size_t at = 0; at < c.Data.size(); at += piece) {
        const std::size_t n = std::min(piece, c.Data.size() - at);
        if (reception.TakeBuffer(std::span(c.Data).subspan(at, n), memo) != ReceiveOutcome::Taken)
            break;
    }
    if (reception.DataLength() > reception.ReceivedLength() ||
        reception.ReceivedLength() > store.size() || memo.size() > kSysexMemoLimit)
        Fail("reception left its store");
    return 0;
}
