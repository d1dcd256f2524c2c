// A take recorded by the running engine from a keyboard's thread while the program edits another
// track: the ring and the song's measures are shared only through their own rules, and after the
// stop the take holds every note played, beside the edits.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/Engine.h"
#include "engine/player/EngineDevices.h"
#include "engine/record/RecordBufferConnection.h"
#include "engine/record/TranslateRecording.h"
#include "platform/midi/CaptureOutput.h"
#include "platform/midi/MidiDeviceList.h"
#include "platform/midi/ScriptedInput.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/RecordBuffer.h"
#include "song/SharedBlocks.h"
#include "song/Undo.h"

namespace velmora {
namespace {

// Counts each note once however many measures it spans: a note tied over two bar lines lies there
// as three pieces, and the last two carry kContinuedFromPrevious and are passed over.
int NoteStarts(int track) {
    int notes = 0;
    for (MeasureBlock* b = MeasureAt(track, 0); b != nullptr; b = NextMeasure(b))
        for (const std::uint8_t* e = b->Data(); !IsEventEnd(e); e = NextEvent(e))
            if (IsNoteStatus(e[2]) && IsLive(e) && !(e[6] & kContinuedFromPrevious)) ++notes;
    return notes;
}

TEST(RecordWhileEditing, TheTakeKeepsEveryNoteBesideTheEdits) {
    TransportState& ts = GetTransportState();
    ts.Mode.store(kModeStopped);
    ResetEditStateForTests();
    ClearSong(true);
    for (int m = 0; m < 4; ++m) ASSERT_TRUE(InsertConductorMeasure(m));
    // Only track 0 is armed, so the take lands there and the edits to track 1 lie outside what
    // translating it replaces.
    GetTrackTable()[0].Flags = kTrackRecord;
    GetTrackTable()[1].Flags = kTrackPlay;

    midi::MidiDeviceList devices{midi::MidiDeviceOptions{"", false, false}};
    const int output = devices.AddOutput(std::make_unique<midi::CaptureOutput>());
    auto owned = std::make_unique<midi::ScriptedInput>();
    // The device list takes ownership below; this raw pointer stays usable only as long as devices
    // keeps the input.
    midi::ScriptedInput* keyboard = owned.get();
    const int input = devices.AddInput(std::move(owned));
    constexpr int kNotes = 300;
    // Pitches run from 36 to 83 and start again at i = 48. Each note is released at its own stamp,
    // before its pitch comes round again.
    for (int i = 0; i < kNotes; ++i) {
        const auto pitch = static_cast<std::uint8_t>(36 + i % 48);
        keyboard->Add(i, {0x90, pitch, 100});
        keyboard->Add(i, {0x80, pitch, 0});
    }
    SetEngineDeviceList(&devices);
    ASSERT_NE(OpenOutputPort(kPortA, output), 0);
    ASSERT_NE(OpenInputPort(kRecordInput, input), 0);
    // The ring is connected, sized and emptied before the keyboard thread starts, so nothing
    // played can be lost to a reset.
    ConnectEngineRecordBuffer();
    ASSERT_TRUE(SizeRecordBufferTo(64 * 1024));
    ResetRecordBuffer();

    ts.Mode.store(kModeRecording);
    Locate(0, 0);
    ArmStart(0, 0);
    StartTransport();
    std::thread player([keyboard] { keyboard->DeliverAll(); });
    for (int i = 0; i < 200; ++i) {
        // 37 shares no factor with 960, so the 200 start times all differ and stay within a
        // measure's 0 to 959; i = 26 gives 962 % 960 = 2.
        NoteSpec n{(i * 37) % 960, 0x91, static_cast<std::uint8_t>(40 + i % 30), 70, 30};
        ASSERT_TRUE(InsertNote(1, i % 4, n, 120, 0, 0));
    }
    // Joined before the transport stops, so all 600 messages are delivered while the engine is
    // still recording.
    player.join();
    StopTransport();
    EndTransport();
    ResetEngine();
    ts.Mode.store(kModeStopped);

    RecordTake take;
    take.Stop = {3, 0};
    const RecordOutcome outcome = TranslateRecording(take, {});
    EXPECT_TRUE(outcome.Kept);
    EXPECT_FALSE(outcome.Overflowed);
    EXPECT_EQ(NoteStarts(0), kNotes);
    EXPECT_EQ(NoteStarts(1), 200);

    CloseInputPort(kRecordInput);
    CloseOutputPort(kPortA);
    // The list is a local of this test, so the engine must drop its pointer before the test
    // returns.
    SetEngineDeviceList(nullptr);
    ResetEditStateForTests();
    ClearSong(true);
    ResetRecordBufferForTests();
}

}  // namespace
}  // namespace velmora
