#pragma once
// An empty song over a clean song memory for each test, with the song's hooks collected and
// helpers that read measures back as plain values.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SongMemoryFixture.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/SharedBlocks.h"
#include "song/SongHooks.h"
#include "song/SongRecordPrinters.h"
#include "song/SongState.h"

namespace velmora::testing {

// One event of a measure as a value: the note fields, or Data1/Data2 in Pitch/OnVelocity.
struct EventValue {
    int Time = 0;
    int Status = 0;
    int Pitch = 0;
    int Attribute = 0;
    int Flag = 0;
    int Duration = 0;
    friend bool operator==(const EventValue&, const EventValue&) = default;
};
inline std::ostream& operator<<(std::ostream& out, const EventValue& e) {
    return out << "{" << e.Time << ", 0x" << std::hex << e.Status << std::dec << ", " << e.Pitch
               << ", attr " << e.Attribute << ", flag " << e.Flag << ", dur " << e.Duration << "}";
}

class SongLayoutTest : public SongMemoryTest {
protected:
    int beeps = 0;
    int punchOffs = 0;
    int editStateClears = 0;

    void SetUp() override {
        GetTransportState().Mode.store(kModeStopped);
        ClearSong(false);  // whatever an earlier test left goes with the heap below
        SongMemoryTest::SetUp();
        SongHooks& hooks = CurrentSongHooks();
        hooks = SongHooks{};
        hooks.Beep = [this] { ++beeps; };
        hooks.PunchOff = [this] { ++punchOffs; };
        hooks.ClearEditState = [this] { ++editStateClears; };
        ClearSong(true);
        beeps = punchOffs = editStateClears = 0;
    }
    void TearDown() override {
        GetTransportState().Mode.store(kModeStopped);
        ClearSong(true);
        CurrentSongHooks() = SongHooks{};
        SongMemoryTest::TearDown();
    }

    // Takes every free byte of the heap and stops it from growing; the blocks are to be given
    // back with HeapFree.
    std::vector<void*> ExhaustHeap() {
        system.freeSpace = 0;
        std::vector<void*> filler;
        for (std::uint16_t size : {std::uint16_t{600}, std::uint16_t{1}})
            while (void* p = HeapAlloc(size)) filler.push_back(p);
        return filler;
    }

    static std::vector<EventValue> Events(const MeasureBlock* b) {
        std::vector<EventValue> out;
        if (b == nullptr) return out;
        const std::uint8_t* d = b->Data();
        const std::uint32_t bytes = EventBytes(b);
        for (std::uint32_t o = 0; o < bytes; o += EventSize(d + o)) {
            const std::uint8_t* e = d + o;
            if (IsNoteStatus(e[2]))
                out.push_back({EventTime(e), e[2], e[3], e[6], e[7], e[8] | (e[9] << 8)});
            else
                out.push_back({EventTime(e), e[2], e[3], 0, e[5], 0});
        }
        return out;
    }
    static std::vector<EventValue> Events(int track, int n) { return Events(MeasureAt(track, n)); }

    static NoteSpec Note(int time, int pitch = 60, int channel = 1) {
        NoteSpec n;
        n.Time = time;
        n.Status = static_cast<std::uint8_t>(0x90 + channel - 1);
        n.Pitch = static_cast<std::uint8_t>(pitch);
        return n;
    }

    // The event at index i of measure n, as an address inside the block.
    static std::uint8_t* EventAt(int track, int n, int i) {
        MeasureBlock* b = MeasureAt(track, n);
        std::uint8_t* e = b->Data();
        for (int k = 0; k < i; ++k) e = NextEvent(e);
        return e;
    }

    static int ListLength(int list) {
        int count = 0;
        for (MeasureBlock* b = NextMeasure(ListHead(list)); b != nullptr; b = NextMeasure(b))
            ++count;
        return count;
    }

    // The song's invariants: counts match the lists, tracks no longer than the song, events in
    // time order and inside their measures, every event whole.
    static void ExpectSongConsistent() {
        const int songMeasures = SongMeasureCount();
        EXPECT_EQ(ListLength(kConductorList), songMeasures);
        EXPECT_EQ(GetTransportState().SongMeasureCount.load(), songMeasures);
        for (int t = 0; t < kTrackCount; ++t) {
            SCOPED_TRACE(t);
            EXPECT_EQ(ListLength(t), Track(t).MeasureCount);
            EXPECT_LE(Track(t).MeasureCount, songMeasures);
            int n = 0;
            for (MeasureBlock* b = NextMeasure(ListHead(t)); b != nullptr;
                 b = NextMeasure(b), ++n) {
                const int length = ConductorData(ConductorMeasureAt(n))->ClocksPerMeasure;
                EXPECT_EQ(EventBytes(b) + 2 <= b->DataLength, true);
                EXPECT_TRUE(IsEventEnd(b->Data() + EventBytes(b)));
                int last = 0;
                for (const EventValue& e : Events(b)) {
                    EXPECT_LE(last, e.Time) << "measure " << n;
                    EXPECT_LT(e.Time, length) << "measure " << n;
                    last = e.Time;
                }
            }
        }
    }
};

}  // namespace velmora::testing
