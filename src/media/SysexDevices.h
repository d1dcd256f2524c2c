#pragma once
// The sysex librarian's devices in the running program. While the librarian is open the engine
// is idle and its record input closed; the librarian opens the record device of the MIDI setup
// itself and gathers what arrives into input buffers, and sends on the engine's output ports.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/midi/SysexInputBuffers.h"

namespace velmora {

namespace midi {
class MidiInput;
}

class SysexDevices {
public:
    // `filled` runs on the device's thread when a buffer waits; it should only wake the
    // librarian's window.
    explicit SysexDevices(std::function<void()> filled);
    ~SysexDevices();

    // The librarian opens: the engine's record input is closed and the engine set idle, and the
    // record buffer is made as large as memory allows. Leave undoes all three.
    static void Enter();
    static void Leave();
    // Port B has an assigned device other than port A's.
    static bool PortBUsable();
    // The librarian's store: the record buffer.
    static std::span<std::uint8_t> Store();

    // 0, or the text number of why the record device cannot be used.
    int StartInput();
    void StopInput();
    bool Send(int port, std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> TakeFilled() { return buffers_->TakeFilled(); }
    [[nodiscard]] std::size_t Lost() const { return buffers_->Lost(); }

private:
    std::unique_ptr<midi::SysexInputBuffers> buffers_;
    midi::MidiInput* input_ = nullptr;
};

}  // namespace velmora
