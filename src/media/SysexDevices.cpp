/*
 * Lends the sysex librarian the engine's MIDI ports and record buffer between Enter and Leave.
 * StartInput opens the record device and feeds what arrives to the input buffers, from which
 * TakeFilled collects it; Send goes through the engine's output ports.
 */
#include "media/SysexDevices.h"

#include "engine/Engine.h"
#include "engine/player/EngineDevices.h"
#include "resources/TextIds.h"
#include "song/RecordBuffer.h"
#include "song/SharedBlocks.h"

namespace velmora {

namespace {
constexpr int kEngineIdle = 7;
constexpr int kEngineNormal = 3;
constexpr int kEngineRate = 120;
}  // namespace

SysexDevices::SysexDevices(std::function<void()> filled)
    : buffers_(std::make_unique<midi::SysexInputBuffers>(std::move(filled))) {}

SysexDevices::~SysexDevices() {
    StopInput();
}

void SysexDevices::Enter() {
    CloseInputPort(kRecordInput);
    SetEngineMode(kEngineIdle, kEngineRate);
    SizeRecordBuffer(kRecordBufferSysex, false);
    ResetRecordBuffer();
}

void SysexDevices::Leave() {
    // The buffer is given up before the engine returns to its normal mode and the record input
    // reopens, the reverse of Enter.
    ReleaseRecordBuffer();
    SetEngineMode(kEngineNormal, kEngineRate);
    const int device = GetSetupBlock().RecordDevice;
    if (device != kNoDevice) OpenInputPort(kRecordInput, device);
}

bool SysexDevices::PortBUsable() {
    const SetupBlock& setup = GetSetupBlock();
    return setup.PortBDevice != kNoDevice && setup.PortBDevice != setup.PortADevice;
}

std::span<std::uint8_t> SysexDevices::Store() {
    // The span does not own the memory, so it must not be kept past Leave, which releases the
    // buffer.
    return {RecordBufferStart(), RecordBufferSize()};
}

int SysexDevices::StartInput() {
    StopInput();
    midi::MidiInput* device = EngineDeviceList().Input(GetSetupBlock().RecordDevice);
    if (!device) return kTextNoRecordDevice;
    // The callback holds the buffers' own address, which stays valid because the destructor stops
    // input before buffers_ is destroyed.
    midi::SysexInputBuffers* buffers = buffers_.get();
    if (!device->Open(
            [buffers](std::int64_t, std::span<const std::uint8_t> bytes) { buffers->Feed(bytes); }))
        return kTextNoRecordDevice;
    // Set only after a successful open, so StopInput closes nothing that was not opened.
    input_ = device;
    return 0;
}

void SysexDevices::StopInput() {
    if (!input_) return;
    input_->Close();
    input_ = nullptr;
    buffers_->Flush();
}

bool SysexDevices::Send(int port, std::span<const std::uint8_t> bytes) {
    if (SendEngineMessage(port, bytes)) return true;
    // A port the engine has not opened yet gets the device the MIDI setup names for it; the
    // engine is idle while the librarian is open, so nothing else uses the port meanwhile.
    const SetupBlock& setup = GetSetupBlock();
    // Any port other than kPortA is treated as port B.
    const int device = port == kPortA ? setup.PortADevice : setup.PortBDevice;
    if (device == kNoDevice || OpenOutputPort(port, device) == 0) return false;
    return SendEngineMessage(port, bytes);
}

}  // namespace velmora
