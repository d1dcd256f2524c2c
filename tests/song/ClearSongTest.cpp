// Emptying the song for a new song, a load or a close.
#include <gtest/gtest.h>

#include <cstring>

#include "SongLayoutFixture.h"
#include "song/Markers.h"

namespace velmora::testing {
namespace {

// FillSong puts something into the song, the markers and the transport state, and ExpectEmpty
// checks that ClearSong has reset it all. ClearSong(true) also gives the blocks back to the heap.
// ClearSong(false) only drops the references, so whoever saved them beforehand has to free the
// blocks. Both ways must leave the same empty song.
class ClearSongTest : public SongLayoutTest {
protected:
    void FillSong() {
        // Long enough to cross two bar lines: from clock 10 it fills 950 clocks of measure 0 and
        // 960 of measure 1, and 90 are left for measure 2.
        ASSERT_TRUE(InsertNote(0, 0, Note(10), 2000, kFlagPlain, 0));
        ASSERT_TRUE(InsertNote(63, 1, Note(10), 20, kFlagPlain, 0));
        ASSERT_TRUE(SetTempoChange(1, 100, 90));
        std::strcpy(Track(0).Name, "Piano");
        Track(0).VolumeController = 11;
        Track(5).Flags = kTrackRecord;
        ConductorTrack().TemplateData.Tempo = 99;
        MarkerRecord m{};
        InsertMarker(m);
        CurrentSongState().Loaded = true;
        // These counters are set directly, without a matching action, just so that none is zero
        // before the clear.
        CurrentSongState().RecordEnabledTracks = 1;
        GetTransportState().SoloCount.store(2);
        GetTransportState().Measure.store(3);
        GetTransportState().Beat.store(2);
        GetTransportState().BeatClock.store(100);
    }
    static void ExpectEmpty() {
        EXPECT_EQ(SongMeasureCount(), 0);
        // The unary plus hands gtest a promoted copy of the field, so a one-byte field is printed
        // as a number and not as a character.
        EXPECT_EQ(+ConductorTrack().Template.Next, kNullRef);
        EXPECT_EQ(+ConductorTrack().TemplateData.Tempo, 120);
        EXPECT_EQ(GetTransportState().SongMeasureCount.load(), 0);
        EXPECT_EQ(GetTransportState().SoloCount.load(), 0);
        EXPECT_EQ(GetTransportState().Measure.load(), 0);
        EXPECT_EQ(GetTransportState().Beat.load(), 0);
        EXPECT_EQ(GetTransportState().BeatClock.load(), 0);
        EXPECT_EQ(MarkerCount(), 0);
        EXPECT_FALSE(CurrentSongState().Loaded);
        EXPECT_FALSE(CurrentSongState().Modified);
        EXPECT_EQ(CurrentSongState().RecordEnabledTracks, 0);
        for (int t = 0; t < kTrackCount; ++t) {
            SCOPED_TRACE(t);
            EXPECT_EQ(+Track(t).MeasureCount, 0);
            EXPECT_EQ(+Track(t).FirstMeasure, kNullRef);
            EXPECT_EQ(+Track(t).Flags, 0);
            EXPECT_EQ(Track(t).Name[0], 0);
            EXPECT_EQ(+Track(t).VolumeController, kDefaultVolumeController);
        }
    }
};

TEST_F(ClearSongTest, FreeingGivesEveryBlockBack) {
    FillSong();
    ClearSong(true);
    ExpectEmpty();
    // With the whole heap free again, the notes, the conductor measures and the marker array must
    // all have been returned.
    EXPECT_EQ(FreeBytes(), HeapBytes());
    EXPECT_EQ(punchOffs, 1);
    EXPECT_EQ(editStateClears, 1);
}

// A song parked in a slot keeps its blocks; the current song must not keep pointing at them.
TEST_F(ClearSongTest, KeepingTheDataDropsEveryReferenceToIt) {
    FillSong();
    // Taken before the clear, because afterwards nothing in the current song leads to these
    // blocks.
    const SongRef parkedConductor = ConductorTrack().Template.Next;
    const SongRef parkedTrack = Track(0).FirstMeasure;
    const SongRef parkedLast = Track(63).FirstMeasure;
    const SongRef parkedMarkers = CurrentSongState().MarkerArray;
    const std::uint32_t freeBefore = FreeBytes();
    ClearSong(false);
    ExpectEmpty();
    // The same amount free as before: this way of clearing neither releases a block nor takes one.
    EXPECT_EQ(FreeBytes(), freeBefore);
    // The parked lists are whole.
    EXPECT_EQ(+ConductorData(RefTo<MeasureBlock>(parkedConductor))->Tempo, 120);
    // The first part of the long note, 960 - 10 = 950 clocks, is still readable through the saved
    // reference.
    EXPECT_EQ(Events(RefTo<MeasureBlock>(parkedTrack)).at(0).Duration, 950);
    // A new song's first measure starts a list of its own.
    ASSERT_TRUE(EnsureMeasure(kConductorList, 0));
    EXPECT_EQ(ListLength(kConductorList), 1);
    // A leftover reference would have linked the new measure to the parked conductor list.
    EXPECT_EQ(NextMeasure(MeasureAt(kConductorList, 0)), nullptr);
    // Free the parked song as its slot would.
    for (SongRef head : {parkedConductor, parkedTrack, parkedLast}) {
        for (SongRef ref = head; ref != kNullRef;) {
            auto* b = RefTo<MeasureBlock>(ref);
            // The next reference is read before the block is freed, as it lies inside that block.
            ref = b->Next;
            HeapFree(b);
        }
    }
    // The marker array is a block of its own and hangs on none of the three lists.
    HeapFree(RefTo<void>(parkedMarkers));
    // Only the new song's first measure may still take space, counted in whole heap units, so
    // nothing of the parked song was lost on the way.
    EXPECT_EQ(FreeBytes(),
              HeapBytes() - HeapBlockUnits(MeasureAt(kConductorList, 0)) * kHeapUnitBytes);
}

TEST_F(ClearSongTest, TrackRecordsGetTheirDefaultsAndRecord65IsKept) {
    // An answer other than zero shows that the device comes from this hook and not from zeroing
    // the record.
    CurrentSongHooks().LastChosenDevice = [] { return std::uint8_t{4}; };
    TrackRecord& reserved = GetTrackTable()[65];
    // A pattern that zeroing or default values would disturb; the first byte and byte 63 are
    // checked after the clear.
    std::memset(&reserved, 0x5A, sizeof reserved);
    std::strcpy(ConductorTrack().Name, "Conductor");
    ClearSong(true);
    for (int t = 0; t < kTrackCount; ++t) {
        EXPECT_EQ(+Track(t).Device, 4);
        EXPECT_EQ(+Track(t).VolumeController, 7);
        EXPECT_EQ(+Track(t).ControllerValue, 0);
    }
    EXPECT_STREQ(ConductorTrack().Name, "Conductor");  // the conductor record is not zeroed
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(&reserved)[0], 0x5A);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(&reserved)[63], 0x5A);
    // ClearSong leaves this record and the conductor's name alone, so the test has to empty both
    // itself for those that follow.
    std::memset(&reserved, 0, sizeof reserved);
    ConductorTrack().Name[0] = 0;
}

}  // namespace
}  // namespace velmora::testing
