// The librarian with the program's devices: a dump played on a scripted record input comes in
// through the input buffers, and Send puts it out on the capture device of port A.
#include <gtest/gtest.h>

#include "SysexBytes.h"
#include "engine/player/EngineDevices.h"
#include "media/SysexDevices.h"
#include "media/SysexLibrarian.h"
#include "platform/midi/CaptureOutput.h"
#include "platform/midi/ScriptedInput.h"
#include "song/RecordBuffer.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

using test::SysexMessage;
using Bytes = std::vector<std::uint8_t>;

struct DeviceHost : SysexLibrarianHost {
    SysexDevices& devices;
    std::vector<std::string> messages;
    explicit DeviceHost(SysexDevices& d) : devices(d) {}
    void Message(const std::string& text) override { messages.push_back(text); }
    SysexAnswer AskSave(const std::string&) override { return SysexAnswer::No; }
    std::optional<std::string> AskOpenPath() override { return std::nullopt; }
    std::optional<std::string> AskSavePath() override { return std::nullopt; }
    int StartInput() override { return devices.StartInput(); }
    void StopInput() override { devices.StopInput(); }
    bool SendMessage(int port, std::span<const std::uint8_t> bytes) override {
        return devices.Send(port, bytes);
    }
};

TEST(SysexDevices, ReceivesFromTheRecordInputAndSendsOnPortA) {
    midi::MidiDeviceList list(midi::MidiDeviceOptions{"", false, false});
    auto* capture = new midi::CaptureOutput();
    auto* input = new midi::ScriptedInput();
    const int out = list.AddOutput(std::unique_ptr<midi::MidiOutput>(capture));
    const int in = list.AddInput(std::unique_ptr<midi::MidiInput>(input));
    SetEngineDeviceList(&list);
    // Port A is not open yet: the librarian opens the device the setup names for it.
    CloseOutputPort(kPortA);
    SetupBlock saved = GetSetupBlock();
    GetSetupBlock().RecordDevice = static_cast<std::uint8_t>(in);
    GetSetupBlock().PortADevice = static_cast<std::uint8_t>(out);
    GetSetupBlock().PortBDevice = kNoDevice;

    // A long dump arrives in pieces, as ALSA hands it over, with a clock byte between them.
    const Bytes dump = SysexMessage(0x43, 6000);
    input->Add(0, Bytes(dump.begin(), dump.begin() + 1000));
    input->Add(1, {0xF8});
    input->Add(2, Bytes(dump.begin() + 1000, dump.end()));
    input->Add(3, SysexMessage(0x41));

    int wakes = 0;
    SysexDevices devices([&wakes] { ++wakes; });
    SysexDevices::Enter();
    EXPECT_FALSE(SysexDevices::PortBUsable());
    DeviceHost host(devices);
    SysexLibrarian lib(host, SysexDevices::Store(), SysexDevices::PortBUsable());
    lib.StartReceive();
    ASSERT_TRUE(lib.Receiving()) << (host.messages.empty() ? "" : host.messages[0]);
    input->DeliverAll();
    for (Bytes b = devices.TakeFilled(); !b.empty(); b = devices.TakeFilled()) lib.OnSysexBuffer(b);
    lib.StopReceive();
    EXPECT_EQ(wakes, 3);  // a full buffer, the rest of the dump, then the short message
    EXPECT_EQ(lib.MessageCount(), 2);
    EXPECT_EQ(lib.Controls().Memo, "Yamaha, Roland");

    capture->Clear();
    lib.BeginSend();
    while (lib.SendNext()) {
    }
    const auto sent = capture->Messages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes, dump);
    EXPECT_EQ(sent[1].bytes, SysexMessage(0x41));
    EXPECT_EQ(sent[0].port, midi::MidiPort::A);

    SysexDevices::Leave();
    CloseInputPort(kRecordInput);
    CloseOutputPort(kPortA);
    GetSetupBlock() = saved;
    SetEngineDeviceList(nullptr);
    ResetRecordBufferForTests();
}

TEST(SysexDevices, ARecordPortWithoutADeviceIsSaidPlainly) {
    SetupBlock saved = GetSetupBlock();
    GetSetupBlock().RecordDevice = kNoDevice;
    SysexDevices devices({});
    EXPECT_EQ(devices.StartInput(), 3603);
    GetSetupBlock() = saved;
}

}  // namespace
}  // namespace velmora
