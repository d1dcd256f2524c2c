// The text and bitmap of each cell of a row.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "files/SongFiles.h"
#include "tracks/TrackCells.h"
#include "tracks/TrackEditorLayout.h"
#include "tracks/TrackSettings.h"

namespace velmora::testing {
namespace {

// Cells are asked for as text or as a bitmap name, by track index, column and a context that
// carries the display forms, the solo and punch state and a program name lookup. The tests write
// straight into the track records and then query them. Stored numbers are not always what is
// shown: channel and volume use 0 for none, and a volume is kept one above its value.
class TrackCellsTest : public TrackTest {};

TEST_F(TrackCellsTest, EachColumnShowsItsField) {
    GiveMeasures(3, 1);
    SetTrackName(3, "Bass");
    Track(3).Channel = 2;
    Track(3).Port = 1;
    Track(3).Program = 34;
    Track(3).Volume = 101;
    TrackCellContext context;
    context.ProgramName = [](const TrackRecord&) { return std::string("GM-Electric Bass"); };
    struct Case {
        int column;
        std::string text;
    };
    // Port 1 is the letter B after channel 2. Volume 101 reads as 100 because the field holds the
    // value plus one.
    for (const Case& c :
         {Case{kColumnTrack, "4"}, Case{kColumnName, "Bass"}, Case{kColumnChannel, "2B"},
          Case{kColumnProgram, "34"}, Case{kColumnController, "7"}, Case{kColumnValue, "100"}}) {
        EXPECT_EQ(TrackCellText(3, c.column, context), c.text) << c.column;
    }
    context.Forms.ProgramNames = context.Forms.ControllerNames = true;
    EXPECT_EQ(TrackCellText(3, kColumnProgram, context), "GM-Electric Bass");
    EXPECT_EQ(TrackCellText(3, kColumnController, context), "Volume");
    // Track 4 was never set up: channel 0 gives a dash, while port 0 still gives its letter A.
    EXPECT_EQ(TrackCellText(4, kColumnChannel, context), "-A");
    EXPECT_EQ(TrackCellText(4, kColumnValue, context), "-");
}

TEST_F(TrackCellsTest, SwitchesShowTheirBitmaps) {
    GiveMeasures(0, 1);
    GiveMeasures(1, 1);
    // Track 1 has a measure, so clearing the flags leaves it able to play but switched off, which
    // has its own bitmap. Track 0 keeps its flags.
    Track(1).Flags = 0;
    Track(2).Flags = kTrackRecordVolume;
    Track(0).Solo = 1;
    TrackCellContext context;
    EXPECT_EQ(TrackCellBitmap(0, kColumnPlay, context), "bmPlayEnable");
    EXPECT_EQ(TrackCellBitmap(1, kColumnPlay, context), "bmPlayHallow");
    EXPECT_EQ(TrackCellBitmap(2, kColumnPlay, context), "") << "no measures, not playing";
    EXPECT_EQ(TrackCellBitmap(2, kColumnRecord, context), "bmVol");
    EXPECT_EQ(TrackCellBitmap(0, kColumnSolo, context), "bmSolo");
    // The context is not worked out from the records, so the solo state is set by hand. Track 0
    // still has play on but no longer its solo.
    context.SoloActive = true;
    Track(0).Solo = 0;
    EXPECT_EQ(TrackCellBitmap(0, kColumnPlay, context), "bmPlayInActive");
    context.PunchArmed = true;
    EXPECT_EQ(TrackCellBitmap(2, kColumnRecord, context), "bmPunchInVol");
}

TEST_F(TrackCellsTest, ATrackWithoutAProgramShowsTheOneItsEventsChoose) {
    ASSERT_TRUE(LoadSongFile(VELMORA_CORPUS_DIR "/test-all-gm-sounds.mid").Ok);
    // The record must hold no program, or the cell would show that one and the events would not be
    // consulted.
    ASSERT_EQ(Track(0).Program, 0);
    const int played = PlayedProgram(0);
    EXPECT_GE(played, 1);
    TrackCellContext context;
    EXPECT_EQ(TrackCellText(0, kColumnProgram, context), std::to_string(played));
    context.Forms.ProgramNames = true;
    // The lookup must be handed a record with the played program filled in; the track's own record
    // would give "name of 0".
    context.ProgramName = [](const TrackRecord& r) {
        return "name of " + std::to_string(r.Program);
    };
    EXPECT_EQ(TrackCellText(0, kColumnProgram, context), "name of " + std::to_string(played));
    EXPECT_EQ(PlayedProgram(5), 0);
    EXPECT_EQ(TrackCellText(5, kColumnProgram, context), "");
}

}  // namespace
}  // namespace velmora::testing
