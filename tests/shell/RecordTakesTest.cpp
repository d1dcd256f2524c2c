// A take in the desktop program: a track armed, Record pressed, notes and controllers played on a
// scripted keyboard into the running engine, Stop; the take is in the track and Undo takes it
// out again.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/Engine.h"
#include "engine/player/EngineDevices.h"
#include "engine/transport/Transport.h"
#include "platform/midi/CaptureOutput.h"
#include "platform/midi/MidiDeviceList.h"
#include "platform/midi/ScriptedInput.h"
#include "shell/ProgramPreferences.h"
#include "shell/RecordTakes.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/RecordBuffer.h"
#include "song/SongLayoutFixture.h"
#include "song/Undo.h"

namespace velmora {
namespace {

class RecordTakes : public testing::SongLayoutTest {
protected:
    midi::MidiDeviceList devices{midi::MidiDeviceOptions{"", false, false, false}};
    midi::ScriptedInput* keyboard = nullptr;
    std::unique_ptr<Transport> transport;

    void SetUp() override {
        SongLayoutTest::SetUp();
        ResetEditStateForTests();
        auto in = std::make_unique<midi::ScriptedInput>();
        keyboard = in.get();
        const int input = devices.AddInput(std::move(in));
        const int output = devices.AddOutput(std::make_unique<midi::CaptureOutput>());
        SetEngineDeviceList(&devices);
        ASSERT_NE(OpenInputPort(kRecordInput, input), 0);
        ASSERT_NE(OpenOutputPort(kPortA, output), 0);
        ProgramPreferences() = DefaultPreferences();
        ASSERT_TRUE(EnsureMeasure(0, 3));
        GetTransportState().SongMeasureCount.store(4);
        transport = std::make_unique<Transport>(EngineTransport(), GetTransportState(),
                                                GetSetupBlock(), GetTrackTable());
        ConnectTakes(*transport);
    }
    void TearDown() override {
        if (transport->EngineRunning()) transport->StopAll();
        transport.reset();
        CloseInputPort(kRecordInput);
        CloseOutputPort(kPortA);
        SetEngineDeviceList(nullptr);
        ResetEditStateForTests();
        SongLayoutTest::TearDown();
    }

    static int Count(int track, bool notes) {
        int n = 0;
        for (MeasureBlock* b = MeasureAt(track, 0); b != nullptr; b = NextMeasure(b))
            for (const std::uint8_t* e = b->Data(); !IsEventEnd(e); e = NextEvent(e))
                if (IsLive(e) && IsNoteStatus(e[2]) == notes) ++n;
        return n;
    }
};

TEST_F(RecordTakes, ATakePlayedIntoTheArmedTrackIsKeptAndUndoTakesItOut) {
    Track(0).Flags |= kTrackRecord | kTrackPlay;
    transport->TransportCommand(kTransportRecord);
    ASSERT_TRUE(transport->EngineRunning());
    ASSERT_EQ(GetTransportState().Mode.load(), kModeRecording);
    // The take has the large buffer, not the fixed one the song keeps between takes.
    ASSERT_GT(RecordBufferSize(), kFixedRecordBufferBytes);
    // More than the fixed buffer holds: 120 notes and 300 volume changes.
    const std::int64_t now = EngineNowMicros();
    for (int k = 0; k < 120; ++k) {
        keyboard->Add(now, {0x90, static_cast<std::uint8_t>(k), 100});
        keyboard->Add(now, {0x80, static_cast<std::uint8_t>(k), 0});
    }
    for (int k = 0; k < 300; ++k) keyboard->Add(now, {0xB0, 7, static_cast<std::uint8_t>(k % 128)});
    keyboard->DeliverAll();
    ASSERT_GT(RecordBufferDescriptor().ByteCount.load(), kFixedRecordBufferBytes);
    ASSERT_LT(RecordBufferDescriptor().ByteCount.load(), RecordBufferSize()) << "no overflow";
    // The song plays on for a moment after the last message before Stop, as a player's would:
    // the take ends there (4/4, 240 clocks a beat).
    const TransportState& state = GetTransportState();
    const auto position = [&state] {
        return state.Measure.load() * 960 + state.Beat.load() * 240 + state.BeatClock.load();
    };
    const int played = position();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (position() < played + 10 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    transport->TransportCommand(kTransportStop);
    EXPECT_FALSE(transport->EngineRunning());
    EXPECT_EQ(Count(0, true), 120);
    EXPECT_EQ(Count(0, false), 300);
    EXPECT_TRUE(Track(0).Flags & kTrackPlay);
    EXPECT_FALSE(LargeRecordBufferExists()) << "the large buffer goes back after the take";
    ASSERT_TRUE(UndoItemEnabled());
    UndoRedo();
    EXPECT_EQ(Count(0, true), 0);
    EXPECT_EQ(Count(0, false), 0);
    UndoRedo();
    EXPECT_EQ(Count(0, true), 120) << "and redo brings it back";
}

}  // namespace
}  // namespace velmora
