// Cut, Copy, Clear, Paste, Mix Data, Insert and Delete Measure over the selection, with their
// undo, the markers that move with the music and the memory questions.
#include <gtest/gtest.h>

#include <algorithm>

#include "EditFixture.h"
#include "song/CopyOrCut.h"
#include "song/MeasureEdits.h"
#include "song/Paste.h"
#include "song/SongState.h"

namespace velmora::testing {
namespace {

// Tests build a small song, usually select a region, run one command and compare the notes,
// markers and counts that result. The clipboard and the pending undo are shared program state, so
// a paste depends on the copy made earlier in the same test and on the selection set after it.
// Where undo matters, a LiveImage taken before the command is compared with one taken after
// UndoRedo, which undoes on its first call and redoes on its second. Measures and tracks count
// from 0, and a 4/4 measure has 960 clocks, so 959 is its last.
class EditCommandsTest : public EditTest {
protected:
    // (measure, time, pitch) of every live note of a track, pieces as they are stored.
    static std::vector<std::array<int, 4>> Notes(int track) {
        std::vector<std::array<int, 4>> out;
        // Events flagged 3 or higher are skipped, the same limit LiveImage uses, and the high four
        // bits of the status pick out note events on whatever channel. A note tied over a bar line
        // gives one entry for each piece, each with the piece's own duration.
        for (int n = 0; n < Track(track).MeasureCount; ++n)
            for (const EventValue& e : Events(track, n))
                if (e.Flag < 3 && (e.Status & 0xF0) == 0x90)
                    out.push_back({n, e.Time, e.Pitch, e.Duration});
        return out;
    }
    // Rewrites only the two meter fields of the conductor's measure, at 240 clocks a beat, so 3
    // gives 720. It moves no events, which is why it is called before music is put into that
    // measure.
    static void SetMeter(int n, int top) {
        MeasureBlock* b = MeasureAt(kConductorList, n);
        ConductorData(b)->MeterTop = static_cast<std::uint8_t>(top);
        ConductorData(b)->ClocksPerMeasure = static_cast<std::uint16_t>(top * 240);
    }
};

TEST_F(EditCommandsTest, CuttingWholeMeasuresOfAllTracksClosesTheGapWithTheMarkers) {
    MakeSong(6);
    AddNote(0, 4, 0, 10, 64);
    InsertMarker(3, 0, "in the cut", kTextMarker);
    InsertMarker(4, 100, "after", kTextMarker);
    const std::string before = LiveImage();
    // The region runs from clock 0 of measure 2 to clock 959 of measure 3, so both measures are
    // taken out. What stood in measure 4 then lands in measure 4 - 2 = 2, the note and the second
    // marker alike.
    SelectAllTracks(2, 3);
    ASSERT_TRUE(CopyOrCut(CutKind::Cut));
    EXPECT_EQ(SongMeasureCount(), 4);
    EXPECT_EQ(Notes(0), (std::vector<std::array<int, 4>>{{2, 0, 64, 10}}));
    ASSERT_EQ(MarkerCount(), 1);
    EXPECT_EQ(MarkerAt(0)->Measure, 2);
    EXPECT_STREQ(MarkerAt(0)->Text, "after");
    EXPECT_TRUE(TheClipboard().ClipFull);
    EXPECT_EQ(CurrentSelection().EditSelection.M1, 2);
    ExpectSongConsistent();
    UndoRedo();
    EXPECT_EQ(LiveImage(), before) << "the markers come back with the music";
}

TEST_F(EditCommandsTest, WholeMeasureModeFollowsTheOwnerAndTheTracksAfterTheRegion) {
    struct Case {
        const char* name;
        int owner, t1, t2, m1, c1, m2, c2;
        bool whole;
    };
    // All tracks give whole measures even with music after the region. A part of the tracks does
    // so only when nothing follows it: tracks 0 and 1 hold six measures, so measures 4 and 5 would
    // be left over, while tracks 2 and 3 are empty. A start at clock 10 or the Piano Roll as owner
    // turns the mode off, even with all tracks selected.
    const Case cases[] = {
        {"all tracks, measures in the middle", 1, 0, 63, 2, 0, 3, 959, true},
        {"two tracks with measures after the region", 1, 0, 1, 2, 0, 3, 959, false},
        {"two tracks ending in the region", 1, 2, 3, 0, 0, 5, 959, true},
        {"not from measure's start", 1, 0, 63, 2, 10, 3, 959, false},
        {"Piano Roll", 3, 0, 63, 2, 0, 3, 959, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty song, so the notes of the previous one can't lengthen
        // its tracks.
        ClearSong(true);
        MakeSong(6);
        AddNote(0, 5, 0, 10);
        AddNote(1, 5, 0, 10);
        SelectRegion(MakeSelection(c.t1, c.m1, c.c1, c.t2, c.m2, c.c2), c.owner);
        EXPECT_EQ(WholeMeasureMode(), c.whole);
    }
}

TEST_F(EditCommandsTest, CopyAndPasteByTimeKeepsEventsRelativeToTheRegionStart) {
    MakeSong(8);
    AddNote(0, 1, 120, 10, 60);
    AddNote(0, 1, 500, 10, 62);
    SelectTracks(0, 0, 1, 120, 1, 959, kOwnerEventEditor);
    ASSERT_TRUE(CopyOrCut(CutKind::Copy));
    // The target is a single point, which supplies only the position. The copied region began at
    // 1:120, so its notes keep their distances 0 and 380 from there and land at 5:0 and 5:380, not
    // at 5:120 and 5:500.
    SelectTracks(0, 0, 5, 0, 5, 0, kOwnerEventEditor);
    ASSERT_TRUE(Paste(PasteMode::Replace));
    std::vector<std::array<int, 4>> notes = Notes(0);
    EXPECT_EQ(notes, (std::vector<std::array<int, 4>>{
                         {1, 120, 60, 10}, {1, 500, 62, 10}, {5, 0, 60, 10}, {5, 380, 62, 10}}));
    ExpectSongConsistent();
}

TEST_F(EditCommandsTest, APastedTiedNoteIsSplitAtTheDestinationsBarLines) {
    MakeSong(6);
    AddNote(0, 0, 480, 960);  // 480 in measure 0, 480 in measure 1
    SetMeter(3, 3);           // measure 3 is 3/4: 720 clocks
    SelectTracks(0, 0, 0, 0, 1, 959, kOwnerPianoRoll);
    ASSERT_TRUE(CopyOrCut(CutKind::Copy));
    SelectTracks(0, 0, 3, 0, 3, 0, kOwnerPianoRoll);
    ASSERT_TRUE(Paste(PasteMode::Replace));
    const auto notes = Notes(0);
    ASSERT_EQ(notes.size(), 4u);
    // The copy starts at clock 480 of a measure of 720, so 240 clocks fit before the bar line and
    // the other 960 - 240 = 720 go into measure 4. The 480 + 480 split of the source is not
    // carried over.
    EXPECT_EQ(notes[2], (std::array<int, 4>{3, 480, 60, 240}));
    EXPECT_EQ(notes[3], (std::array<int, 4>{4, 0, 60, 720}));
    ExpectSongConsistent();
}

TEST_F(EditCommandsTest, MixPutsPastedEventsAfterExistingOnesAtEqualTimes) {
    MakeSong(4);
    AddNote(0, 0, 0, 10, 72);
    AddNote(1, 2, 0, 10, 60);
    SelectTracks(0, 0, 0, 0, 0, 959);
    ASSERT_TRUE(CopyOrCut(CutKind::Copy));
    SelectTracks(1, 1, 2, 0, 2, 959);
    // Taken after the copy and just before the paste, so the undo is measured against the mix
    // alone.
    const std::string before = LiveImage();
    ASSERT_TRUE(Paste(PasteMode::Mix));
    const std::vector<EventValue> e = Events(1, 2);
    ASSERT_EQ(e.size(), 2u);
    // Both notes stand at time 0, so only their stored order tells them apart: 60 was there first
    // and 72 came from the clipboard.
    EXPECT_EQ(e[0].Pitch, 60);
    EXPECT_EQ(e[1].Pitch, 72);
    EXPECT_EQ(UndoItemText(), "&Undo Mix \tCtrl+Z/Alt+Bksp");
    UndoRedo();
    EXPECT_EQ(LiveImage(), before);
}

TEST_F(EditCommandsTest, ByTimeReplaceLeavesNoMarksBehind) {
    MakeSong(4);
    AddNote(0, 0, 480, 960);  // tied from measure 0 into measure 1, which is replaced
    AddNote(0, 1, 600, 10, 70);
    AddNote(1, 0, 0, 10, 64);
    SelectTracks(1, 1, 0, 0, 0, 959, kOwnerNotation);
    ASSERT_TRUE(CopyOrCut(CutKind::Copy));
    SelectTracks(0, 0, 1, 0, 1, 0, kOwnerNotation);
    ASSERT_TRUE(Paste(PasteMode::Replace));
    // The flags are read straight from the stored events, because LiveImage sets them to 0 and
    // would hide a mark left by the paste.
    for (int n = 0; n < 3; ++n)
        for (const EventValue& e : Events(0, n)) EXPECT_EQ(e.Flag, 0) << "measure " << n;
    // The first piece of the tied note keeps its 480 clocks, while its second piece and the note
    // at clock 600 give way to the pasted measure.
    EXPECT_EQ(Notes(0), (std::vector<std::array<int, 4>>{{0, 480, 60, 480}, {1, 0, 64, 10}}));
}

TEST_F(EditCommandsTest, LowMemoryCutAsksAndOkCutsWithoutClipboardOrUndo) {
    MakeSong(2);
    AddNote(0, 0, 0, 10);
    SelectTracks(0, 0, 0, 0, 1, 959);
    // The heap is filled only after the song and the selection are ready, since building them
    // needs memory too.
    std::vector<void*> filler = ExhaustHeap();
    okAnswers = {false};
    EXPECT_FALSE(CopyOrCut(CutKind::Cut));
    EXPECT_EQ(lastQuestion, "Not Enough Memory to Undo this operation!");
    EXPECT_EQ(Notes(0).size(), 1u);
    // The refused cut left the note in place, so the same selection can be cut again, this time
    // with the question accepted.
    okAnswers = {true};
    ASSERT_TRUE(CopyOrCut(CutKind::Cut));
    EXPECT_FALSE(TheClipboard().ClipFull) << "nothing was copied";
    EXPECT_FALSE(UndoPending());
    EXPECT_TRUE(Notes(0).empty());
    // The blocks are given back before the fixture tears the song down.
    for (void* p : filler) HeapFree(p);
}

TEST_F(EditCommandsTest, CutThenPasteAtTheSamePlaceGivesTheSameNotes) {
    MakeSong(5);
    // Starting at clock 100, the note has 860 clocks in measure 1 and 640 in measure 2. Cut and
    // paste have to bring back both pieces with these lengths, and the empty track 1 between the
    // two used tracks must not shift the lines.
    AddNote(0, 1, 100, 1500, 60);
    AddNote(2, 2, 0, 10, 65);
    const auto before0 = Notes(0), before2 = Notes(2);
    SelectTracks(0, 2, 1, 0, 2, 959);
    ASSERT_TRUE(CopyOrCut(CutKind::Cut));
    SelectTracks(0, 2, 1, 0, 1, 0);
    ASSERT_TRUE(Paste(PasteMode::Replace));
    EXPECT_EQ(Notes(0), before0);
    EXPECT_EQ(Notes(2), before2);
    ExpectSongConsistent();
}

TEST_F(EditCommandsTest, PastingBeyondTheEndGrowsTheSongAndSwitchesTheTrackOn) {
    MakeSong(2);
    AddNote(0, 0, 0, 10);
    SelectTracks(0, 0, 0, 0, 0, 959);
    ASSERT_TRUE(CopyOrCut(CutKind::Copy));
    // Track 5 is empty and measure 7 lies past the two-measure song, so the song and the track
    // must both grow to 7 + 1 = 8 measures before the note can go in.
    SelectTracks(5, 5, 7, 0, 7, 959);
    ASSERT_TRUE(Paste(PasteMode::Replace));
    EXPECT_EQ(SongMeasureCount(), 8);
    EXPECT_EQ(Track(5).MeasureCount, 8);
    EXPECT_TRUE(Track(5).Flags & kTrackPlay);
    ExpectSongConsistent();
    UndoRedo();
    EXPECT_EQ(SongMeasureCount(), 2);
    EXPECT_EQ(Track(5).MeasureCount, 0);
    ExpectSongConsistent();
}

TEST_F(EditCommandsTest, WholeSongMixBringsItsMarkersAndUndoTakesThemAway) {
    MakeSong(4);
    InsertMarker(1, 0, "verse", kTextMarker);
    SelectAllTracks(0, 1);
    ASSERT_TRUE(CopyOrCut(CutKind::Copy));
    SelectAllTracks(2, 2);
    const std::string before = LiveImage();
    ASSERT_TRUE(Paste(PasteMode::Mix));
    ASSERT_EQ(MarkerCount(), 2);
    // The marker stood one measure into the copied region, so a paste at measure 2 puts its copy
    // at 2 + 1 = 3. The original stays at index 0.
    EXPECT_EQ(MarkerAt(1)->Measure, 3);
    struct Redraws : RedrawSink {
        std::vector<int> kinds;
        void Redraw(int kind, InvalidateHow) override { kinds.push_back(kind); }
    } redrawn;
    // The sink is set after the paste, so it records only the redraws that the undo asks for.
    SetRedrawSink(&redrawn);
    UndoRedo();
    // The sink is a local object, so it is taken out of the program's state before the test ends
    // and the object dies.
    SetRedrawSink(nullptr);
    EXPECT_EQ(LiveImage(), before);
    EXPECT_NE(std::find(redrawn.kinds.begin(), redrawn.kinds.end(), kMarkersWindow),
              redrawn.kinds.end())
        << "the Markers window shows the markers that came back";
}

TEST_F(EditCommandsTest, WhilePlayingAWholeSongClipLeavesTheConductorAlone) {
    MakeSong(4);
    AddNote(0, 0, 0, 10, 60);
    ConductorData(MeasureAt(kConductorList, 0))->Tempo = 90;
    SelectAllTracks(0, 0);
    ASSERT_TRUE(CopyOrCut(CutKind::Copy));
    // Only the mode is set, which is enough for Paste to take the song as playing. It goes back to
    // stopped straight after the paste, so that the second paste of the same clip shows the
    // difference: the notes came along both times, the tempo of 90 only when stopped.
    GetTransportState().Mode.store(kModePlaying);
    SelectAllTracks(2, 2);
    ASSERT_TRUE(Paste(PasteMode::Replace));
    GetTransportState().Mode.store(kModeStopped);
    EXPECT_EQ(ConductorData(MeasureAt(kConductorList, 2))->Tempo, 120);
    EXPECT_EQ(Notes(0), (std::vector<std::array<int, 4>>{{0, 0, 60, 10}, {2, 0, 60, 10}}));
    SelectAllTracks(3, 3);
    ASSERT_TRUE(Paste(PasteMode::Replace));
    EXPECT_EQ(ConductorData(MeasureAt(kConductorList, 3))->Tempo, 90) << "stopped, it comes along";
}

TEST_F(EditCommandsTest, InsertAndDeleteMeasures) {
    struct Case {
        const char* name;
        bool insert;
        int at, count, track;
        int songAfter, trackAfter;
    };
    // The song has 4 measures and track 0 has 3. Inserting for all tracks at or past the song's
    // end only extends the song to the measure named, whatever the count: at 4 gives 5, at 7 gives
    // 8. For one track the count is used in full, so 5 measures at 3 make 3 + 5 = 8 and the song
    // follows. Deleting stops at the end, so 9 measures from 2 leave 2, and deleting on one track
    // keeps the song's length.
    const Case cases[] = {
        {"2 at the end of a 4-measure song add 1", true, 4, 2, kAllTracks, 5, 3},
        {"beyond the song's end", true, 7, 2, kAllTracks, 8, 3},
        {"in the middle", true, 1, 2, kAllTracks, 6, 5},
        {"one track past its end grows the song", true, 3, 5, 0, 8, 8},
        {"one track in the middle", true, 1, 1, 0, 4, 4},
        {"delete two of all tracks", false, 1, 2, kAllTracks, 2, 1},
        {"delete past the end", false, 2, 9, kAllTracks, 2, 2},
        {"delete on one track", false, 0, 2, 0, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSong(true);
        ResetEditStateForTests();
        MakeSong(4);
        // The cases at measure 1 insert or delete right where this note crosses the bar line, so
        // the undo has to restore the tie as well.
        AddNote(0, 0, 480, 960);  // tied across the bar line 0 | 1
        AddNote(0, 2, 0, 10);     // track 0 has 3 measures
        const std::string before = LiveImage();
        ASSERT_TRUE(c.insert ? InsertMeasures(c.at, c.count, c.track)
                             : DeleteMeasures(c.at, c.count, c.track));
        EXPECT_EQ(SongMeasureCount(), c.songAfter);
        EXPECT_EQ(Track(0).MeasureCount, c.trackAfter);
        ExpectSongConsistent();
        const std::string after = LiveImage();
        UndoRedo();
        EXPECT_EQ(LiveImage(), before);
        ExpectSongConsistent();
        UndoRedo();
        EXPECT_EQ(LiveImage(), after);
        // Ends the case with no undo pending, before the next pass clears the song that the undo
        // refers to.
        CommitPendingChange();
    }
}

TEST_F(EditCommandsTest, LockedMarkersAskAndStayWithTheirTime) {
    MakeSong(6);
    InsertMarker(4, 0, "hit", kTextMarker);
    MarkerAt(0)->Locked = 1;
    const std::uint32_t time = MarkerAt(0)->Smpte;
    SelectAllTracks(1, 1);
    lockAnswers = {LockWarnAnswer::Cancel};
    // Building the song may have set the flag, so it is cleared here to show only what the
    // cancelled cut does.
    CurrentSongState().Modified = false;
    EXPECT_FALSE(CopyOrCut(CutKind::Cut));
    EXPECT_EQ(SongMeasureCount(), 6);
    EXPECT_FALSE(SongModified()) << "a cancelled question leaves the song unmodified";
    lockAnswers = {LockWarnAnswer::AlwaysStay};
    ASSERT_TRUE(CopyOrCut(CutKind::Cut));
    // The music after measure 1 moved one measure earlier, but the marker is tied to its time,
    // which in this song of equal measures is still the start of measure 4.
    EXPECT_EQ(MarkerAt(0)->Measure, 4) << "a locked marker keeps its time";
    EXPECT_EQ(MarkerAt(0)->Smpte, time);
    ASSERT_TRUE(InsertMeasures(0, 1, kAllTracks));
    // One question came from the cancelled cut and one from the cut answered with Always. The
    // insert asked none.
    EXPECT_EQ(lockQuestions, 2) << "the Always answer lasts";
    EXPECT_EQ(MarkerAt(0)->Measure, 4);
}

}  // namespace
}  // namespace velmora::testing
