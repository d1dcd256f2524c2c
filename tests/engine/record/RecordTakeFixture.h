#pragma once
// A song of 4/4 measures with track 1 armed, the record ring connected as the engine fills it,
// and the take's pieces read back measure by measure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineSongFixture.h"
#include "engine/record/RecordBufferConnection.h"
#include "engine/record/RecordStream.h"
#include "engine/record/TranslateRecording.h"
#include "song/RecordBuffer.h"
#include "song/RecordRing.h"
#include "song/Undo.h"

namespace velmora::testing {

class RecordTakeTest : public EngineSongTest {
protected:
    RecordStreamWriter writer;
    RecordTake take;
    RecordingHooks hooks;
    std::vector<int> errors;

    void SetUp() override {
        EngineSongTest::SetUp();
        ResetEditStateForTests();
        AddMeasures(4);
        ConnectEngineRecordBuffer();
        ASSERT_TRUE(SizeRecordBufferTo(4096));
        ResetRecordBuffer();
        Track(0).Flags = kTrackPlay | kTrackRecord;
        hooks.showError = [this](int text) { errors.push_back(text); };
    }
    void TearDown() override {
        ResetEditStateForTests();
        ResetRecordBufferForTests();
        EngineSongTest::TearDown();
    }
    // A message played at clocks since the take's start.
    void Play(std::int64_t clocks, std::vector<std::uint8_t> bytes) {
        ASSERT_TRUE(writer.Write(clocks, bytes));
    }
    RecordOutcome Stop(int measure, int clock) {
        take.Stop = {measure, clock};
        return TranslateRecording(take, hooks);
    }
    // Every live event of a track: "m:time note P len L [tie bits]" or "m:time XX d1 d2".
    std::vector<std::string> Events(int track) {
        std::vector<std::string> out;
        MeasureBlock* b = MeasureAt(track, 0);
        for (int n = 0; b != nullptr; ++n, b = NextMeasure(b)) {
            for (const std::uint8_t* e = b->Data(); !IsEventEnd(e); e = NextEvent(e)) {
                if (!IsLive(e)) continue;
                char line[64];
                if (IsNoteStatus(e[2])) {
                    const NoteEvent* note = reinterpret_cast<const NoteEvent*>(e);
                    std::snprintf(line, sizeof line, "%d:%d note %d len %d%s%s ch %d", n,
                                  note->Time, note->Pitch, note->Duration,
                                  (note->Attribute & kContinuedFromPrevious) ? " <" : "",
                                  (note->Attribute & kContinuesToNext) ? " >" : "",
                                  (note->Status & 15) + 1);
                } else {
                    std::snprintf(line, sizeof line, "%d:%d %02X %d %d", n, EventTime(e), e[2],
                                  e[3], e[4]);
                }
                out.push_back(line);
            }
        }
        return out;
    }
};

}  // namespace velmora::testing
