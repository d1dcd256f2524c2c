// Walking, creating and removing measures of the song's lists.
#include <gtest/gtest.h>

#include "SongLayoutFixture.h"

namespace velmora::testing {
namespace {

// Checks how measures are found, added and removed in the linked lists behind the tracks, the
// conductor and the clipboard. Most cases build a song with EnsureMeasure, which takes a
// zero-based index and grows the lists to reach it, then read the blocks back through MeasureAt.
// NewMeasureBlock and RemoveMeasureBlock work one level lower: they relink blocks but leave a
// track's MeasureCount as it was. The later cases write raw event bytes into blocks to test the
// event walkers and the size limit. The fixture's messages list records the message numbers raised
// by refused requests.
class MeasuresTest : public SongLayoutTest {};

TEST_F(MeasuresTest, MeasureAtWalksFromTheHeadSlot) {
    ASSERT_TRUE(EnsureMeasure(3, 4));
    // Measure -1 is the record's FirstMeasure seen as a block; the conductor's is its template.
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(MeasureAt(3, -1)),
              reinterpret_cast<std::uint8_t*>(&Track(3)) + 42);
    EXPECT_EQ(MeasureAt(kConductorList, -1), &ConductorTrack().Template);
    EXPECT_EQ(MeasureAt(3, 0), RefTo<MeasureBlock>(Track(3).FirstMeasure));
    EXPECT_NE(MeasureAt(3, 4), nullptr);
    // Indexes are zero-based: EnsureMeasure(3, 4) made five measures, so 4 is the last one and the
    // count itself, 5, is already past the end.
    EXPECT_EQ(MeasureAt(3, Track(3).MeasureCount), nullptr);
    EXPECT_EQ(MeasureAt(3, -2), nullptr);
    EXPECT_EQ(MeasureAt(4, 0), nullptr);    // a track without measures
    EXPECT_EQ(MeasureAt(99, -1), nullptr);  // not a list
}

TEST_F(MeasuresTest, BufferListsUseTheirRegisteredHeads) {
    SongRef heads[kListsPerBuffer] = {};
    // A buffer list has no head slot until an array is registered for its buffer; list
    // kClipboardLists + 2 then uses heads[2].
    EXPECT_EQ(ListHead(kClipboardLists + 2), nullptr);
    SetBufferListHeads(kClipboardLists, heads);
    MeasureBlock* b = NewMeasureBlock(kClipboardLists + 2, 0, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(heads[2], PointerToRef(b));
    EXPECT_EQ(MeasureAt(kClipboardLists + 2, 0), b);
    EXPECT_FALSE(SongModified());  // the clipboard is not the song
    RemoveMeasureBlock(kClipboardLists + 2, 0);
    EXPECT_EQ(heads[2], kNullRef);
    // The array is local to this test, so the registration must not outlive it.
    SetBufferListHeads(kClipboardLists, nullptr);
}

TEST_F(MeasuresTest, ConductorMeasureAtStaysInsideTheSong) {
    EXPECT_EQ(ConductorMeasureAt(0), &ConductorTrack().Template);  // no measures yet
    ASSERT_TRUE(EnsureMeasure(kConductorList, 9));
    struct Case {
        int n;
        int expected;  // -1 = the template
    };
    // Ten measures exist, 0 to 9. Negative indexes give the template, while 10 and 9998 are held
    // at the last measure, 9, instead of giving null as MeasureAt does.
    const Case cases[] = {{-5, -1}, {-1, -1}, {0, 0}, {5, 5}, {9, 9}, {10, 9}, {9998, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(ConductorMeasureAt(c.n), MeasureAt(kConductorList, c.expected));
    }
}

TEST_F(MeasuresTest, EnsureMeasureGrowsTheSongAndTheTrack) {
    ASSERT_TRUE(EnsureMeasure(7, 3));
    EXPECT_EQ(SongMeasureCount(), 4);
    EXPECT_EQ(GetTransportState().SongMeasureCount.load(), 4);
    EXPECT_EQ(+Track(7).MeasureCount, 4);
    EXPECT_EQ(Track(7).Flags & kTrackPlay, kTrackPlay);  // its first measure makes it play
    EXPECT_EQ(+Track(6).MeasureCount, 0);
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(MeasureAt(7, n)->DataLength, kEmptyMeasureLength);
        EXPECT_TRUE(Events(7, n).empty());
    }
    // A shorter request changes nothing; the conductor only grows the song.
    ASSERT_TRUE(EnsureMeasure(7, 1));
    // Index 5 makes the song six measures long while track 7 keeps its four, so a track may be
    // shorter than the song.
    ASSERT_TRUE(EnsureMeasure(kConductorList, 5));
    EXPECT_EQ(SongMeasureCount(), 6);
    EXPECT_EQ(+Track(7).MeasureCount, 4);
    EXPECT_TRUE(SongModified());
    ExpectSongConsistent();
}

TEST_F(MeasuresTest, NewSongMeasuresCopyTheTemplate) {
    ConductorTrack().TemplateData.MeterTop = 3;
    ConductorTrack().TemplateData.ClocksPerMeasure = 720;
    ConductorTrack().TemplateData.KeySignature = 9;
    // The template must be filled in before this call, because its values are copied when measures
    // are created. Growing track 0 creates the conductor's measures 0 and 1 as well.
    ASSERT_TRUE(EnsureMeasure(0, 1));
    for (int n = 0; n < 2; ++n) {
        const ConductorMeasure* c = ConductorData(MeasureAt(kConductorList, n));
        EXPECT_EQ(+c->MeterTop, 3);
        EXPECT_EQ(+c->ClocksPerMeasure, 720);
        EXPECT_EQ(+c->KeySignature, 9);
        EXPECT_EQ(MeasureAt(kConductorList, n)->DataLength, kConductorDataLength);
    }
}

TEST_F(MeasuresTest, The9999thMeasureIsTheLast) {
    ASSERT_TRUE(EnsureMeasure(kConductorList, kMaxMeasures - 1));
    EXPECT_EQ(SongMeasureCount(), kMaxMeasures);
    EXPECT_FALSE(EnsureMeasure(kConductorList, kMaxMeasures));
    EXPECT_FALSE(EnsureMeasure(2, kMaxMeasures));
    EXPECT_FALSE(InsertConductorMeasure(5));
    EXPECT_EQ(SongMeasureCount(), kMaxMeasures);
    EXPECT_EQ(+Track(2).MeasureCount, 0);
    // One message for each of the three refused calls; the growth up to the limit raised none.
    EXPECT_EQ(messages, (std::vector<int>{185, 185, 185}));
}

TEST_F(MeasuresTest, NewAndRemovedBlocksLeaveTheCountsAlone) {
    ASSERT_TRUE(EnsureMeasure(1, 2));
    MeasureBlock* second = MeasureAt(1, 1);
    MeasureBlock* b = NewMeasureBlock(1, 1, 12);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->DataLength, 12);
    EXPECT_EQ(MeasureAt(1, 1), b);
    EXPECT_EQ(MeasureAt(1, 2), second);
    // The list now holds four blocks but the count still says 3; removing the extra block brings
    // the two back into step.
    EXPECT_EQ(+Track(1).MeasureCount, 3);
    RemoveMeasureBlock(1, 1);
    EXPECT_EQ(MeasureAt(1, 1), second);
    RemoveMeasureBlock(1, 7);  // nothing there
    EXPECT_EQ(ListLength(1), 3);
    // A new block is linked behind its predecessor, and this list ends at measure 2.
    EXPECT_EQ(NewMeasureBlock(1, 9, 2), nullptr);  // the list does not reach measure 8
}

TEST_F(MeasuresTest, MeasureHasLiveEventsIgnoresRemovedOnes) {
    ASSERT_TRUE(InsertNote(0, 0, Note(10), 100, kFlagPlain, 0));
    EXPECT_TRUE(MeasureHasLiveEvents(MeasureAt(0, 0)));
    struct Case {
        std::uint8_t flag;
        bool live;
    };
    for (const Case& c :
         {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, false}, Case{4, false}}) {
        SCOPED_TRACE(int(c.flag));
        // Byte 7 of the stored note is its flag. Values 0 to 2 count as live, 3 and 4 as removed,
        // although the event's bytes stay in the block.
        EventAt(0, 0, 0)[7] = c.flag;
        EXPECT_EQ(MeasureHasLiveEvents(MeasureAt(0, 0)), c.live);
    }
    ASSERT_TRUE(EnsureMeasure(0, 1));
    EXPECT_FALSE(MeasureHasLiveEvents(MeasureAt(0, 1)));
    EXPECT_FALSE(MeasureHasLiveEvents(nullptr));
}

TEST_F(MeasuresTest, WalkersStayInsideADamagedBlock) {
    // A block from a file whose last event runs past its DataLength and has no terminator.
    ASSERT_TRUE(EnsureMeasure(0, 0));
    MeasureBlock* b = NewMeasureBlock(0, 0, 14);
    ASSERT_NE(b, nullptr);
    const NoteEvent note{5, 0x90, 60, 64, 64, 0, 0, 10};
    std::memcpy(b->Data(), &note, 10);
    const std::uint8_t partial[4] = {20, 0, 0x90, 61};  // a second note cut short
    std::memcpy(b->Data() + 10, partial, 4);
    // Status 0x90 announces a ten-byte note, but only 4 of the 14 bytes are left after the first
    // one, so the walk ends at 10.
    EXPECT_EQ(EventBytes(b), 10u);
    EXPECT_TRUE(MeasureHasLiveEvents(b));
    // An insertion rewrites the measure whole, with its terminator.
    ASSERT_NE(OpenEventGap(0, 0, 30, 6), nullptr);
    // The cut-off note is dropped: 10 bytes of whole events, the 6-byte gap and a 2-byte
    // terminator, which therefore starts at offset 16.
    EXPECT_EQ(MeasureAt(0, 0)->DataLength, 10 + 6 + 2);
    EXPECT_TRUE(IsEventEnd(MeasureAt(0, 0)->Data() + 16));
}

// A measure cannot grow past 65,529 data bytes: the 16-bit request would wrap and the block
// come out too small.
TEST_F(MeasuresTest, MeasureGrowthStopsAtTheSixteenBitLimit) {
    struct Case {
        int gap;
        bool fits;
    };
    // The full block holds 65,520 + 2 = 65,522 bytes. A gap of 6 gives 65,528, which fits under
    // 65,529; a gap of 10 gives 65,532, which does not.
    for (const Case& c : {Case{6, true}, Case{10, false}}) {
        SCOPED_TRACE(c.gap);
        messages.clear();
        ASSERT_TRUE(EnsureMeasure(0, 0));
        constexpr int kEvents = 10920;  // 65,520 bytes of controller events
        MeasureBlock* b = NewMeasureBlock(0, 0, kEvents * 6 + 2);
        ASSERT_NE(b, nullptr);
        for (int i = 0; i < kEvents; ++i) {
            // Times run from 0 to 899 and start over, so every event lies before the gap requested
            // at 950.
            const ShortEvent e{static_cast<std::uint16_t>(i % 900), 0xB0, 7, 100, 0};
            std::memcpy(b->Data() + i * 6, &e, 6);
        }
        std::memcpy(b->Data() + kEvents * 6, &kEventEnd, 2);
        // The new block pushed the empty measure from EnsureMeasure to index 1; removing it leaves
        // one block, matching the track's count.
        RemoveMeasureBlock(0, 1);
        std::uint8_t* gap = OpenEventGap(0, 0, 950, c.gap);
        EXPECT_EQ(gap != nullptr, c.fits);
        EXPECT_EQ(MeasureAt(0, 0)->DataLength, c.fits ? 65520 + c.gap + 2 : 65522);
        EXPECT_EQ(messages, c.fits ? std::vector<int>{} : std::vector<int>{106});
        if (!c.fits) {
            // A refused gap leaves the old block linked in place, and a note insertion into the
            // full measure fails too.
            EXPECT_EQ(MeasureAt(0, 0), b);
            EXPECT_FALSE(InsertNote(0, 0, Note(950), 5, kFlagPlain, 0));
        }
        // Both passes use track 0, so the full measure must go before the next one builds its own.
        ClearSong(true);
    }
}

}  // namespace
}  // namespace velmora::testing
