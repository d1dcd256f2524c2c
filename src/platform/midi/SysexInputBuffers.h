#pragma once
// Sysex input gathered into buffers for the sysex librarian. The device hands over sysex in
// pieces of any size (ALSA splits long dumps); the pieces are laid into a buffer of up to 4,080
// bytes, and a buffer is handed back when an 0xF7 is stored in it or when it is full. Four
// buffers take turns, so a long dump keeps coming in while one is being copied; when all four
// wait to be taken, what arrives is lost and counted. Channel and real-time messages are left
// out; a channel message in the middle of a sysex ends it, and what came of it is closed with
// an 0xF7.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace velmora::midi {

inline constexpr std::size_t kSysexInputBufferBytes = 4080;
inline constexpr int kSysexInputBufferCount = 4;

class SysexInputBuffers {
public:
    // `filled` runs on the device's thread whenever a buffer was handed back; it should only wake
    // the program's thread, which then calls TakeFilled.
    explicit SysexInputBuffers(std::function<void()> filled = {});

    // The device's handler: one message or piece of a message as it arrived.
    void Feed(std::span<const std::uint8_t> bytes);
    // Hands back the buffer being filled, even though it holds no 0xF7 yet (on Stop).
    void Flush();

    // The oldest filled buffer's bytes, and the buffer goes back to be filled again; empty when
    // none waits.
    std::vector<std::uint8_t> TakeFilled();
    // Bytes lost because no buffer was free.
    std::size_t Lost() const;

private:
    void HandBack(std::unique_lock<std::mutex>& hold);

    mutable std::mutex lock_;
    std::function<void()> filled_;
    std::vector<std::uint8_t> filling_;
    std::deque<std::vector<std::uint8_t>> waiting_;
    bool inSysex_ = false;
    std::size_t lost_ = 0;
};

}  // namespace velmora::midi
