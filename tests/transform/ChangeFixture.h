#pragma once
// A song for the Change commands: the editing fixture with the Change Filter, its "&Use" switch
// and the work buffer's budget reset for each test, and helpers that place events and read
// back what a walk collected.
#include <cstring>

#include "song/LiveSongImage.h"
#include "song/edit/EditFixture.h"
#include "transform/ChangeFilter.h"
#include "transform/Quantize.h"
#include "transform/RegionWalk.h"
#include "transform/Transpose.h"
#include "transform/WorkBuffer.h"

namespace velmora::testing {

class ChangeTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        ResetChangeSettings();
    }
    void TearDown() override {
        ResetChangeSettings();
        GetTransportState().Mode.store(kModeStopped);
        EditTest::TearDown();
    }
    static void ResetChangeSettings() {
        AppliedChangeFilter() = ChangeFilterSettings{};
        UseChangeFilter() = false;
        CurrentQuantizeSettings() = QuantizeSettings{};
        SetAllPitches() = false;
        SetWorkBufferBudget(0);
    }

    static void AddShort(int track, int measure, int time, int status, int data1, int data2 = 64) {
        std::uint8_t* gap = OpenEventGap(track, measure, time, kShortEventSize);
        ASSERT_NE(gap, nullptr);
        const ShortEvent e{static_cast<std::uint16_t>(time), static_cast<std::uint8_t>(status),
                           static_cast<std::uint8_t>(data1), static_cast<std::uint8_t>(data2), 0};
        std::memcpy(gap, &e, sizeof e);
    }
    static void AddNoteOn(int track, int measure, int time, int length, int pitch, int channel) {
        ASSERT_TRUE(InsertNote(track, measure, Note(time, pitch, channel), length, kFlagPlain, 0));
    }

    // After a change registered as `item` ("&Undo Quantize \tCtrl+Z/Alt+Bksp"): the song is
    // marked modified, undo gives `before` back and redo the change.
    static void ExpectUndoAndRedo(const std::vector<std::uint8_t>& before, const char* item) {
        EXPECT_TRUE(SongModified());
        EXPECT_EQ(UndoItemText(), item);
        const std::vector<std::uint8_t> changed = LiveSongImage();
        EXPECT_NE(changed, before);
        UndoRedo();
        EXPECT_EQ(LiveSongImage(), before);
        UndoRedo();
        EXPECT_EQ(LiveSongImage(), changed);
    }

    // The region of the current selection, with the filter in use when "&Use" is ticked.
    static ChangeRegion Region() { return CurrentChangeRegion(); }

    // Collects the selection and puts every event back unchanged, recording what was collected.
    struct Collected {
        int track, measure;
        WorkEntry entry;
    };
    std::vector<Collected> CollectAndPutBack(CollectOptions options = {}) {
        std::vector<Collected> seen;
        const CollectOutcome outcome = CollectSelection(
            [&](CollectedMeasure& m) {
                for (const WorkEntry& e : m.Entries) {
                    seen.push_back({m.Track, m.Measure, e});
                    if (IsNoteStatus(e.Status)) {
                        if (!PutBackNote(m, e)) return false;
                    } else {
                        const ShortEvent s{static_cast<std::uint16_t>(e.Time), e.Status, e.Pitch,
                                           e.OnVelocity, kFlagMarked};
                        if (!m.Inserter.InsertShort(m.Measure, s)) return false;
                    }
                }
                return true;
            },
            options, Region());
        lastOutcome = outcome;
        return seen;
    }
    CollectOutcome lastOutcome;
};

}  // namespace velmora::testing
