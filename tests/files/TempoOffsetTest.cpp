// The song's tempo offset: what the offset line shows and the engine gets, the scroll bar's
// steps, the modified flag, and the offset kept with a saved song and held when read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "SongFixture.h"
#include "files/SongFiles.h"
#include "files/TempoOffset.h"
#include "song/Conductor.h"
#include "song/Measures.h"

namespace velmora::test {
namespace {

TEST(TempoOffsetArithmetic, TheOffsetLineAndTheEnginesDifference) {
    struct Case {
        // The beat is in clocks, 240 to a quarter. Tempo and effective tempo count this beat,
        // while the engine's difference counts quarters.
        int tempo, beat, offset, effective, engine;
    };
    // Eighth row: 240 + 50 % = 360, within 20 and 600, and the engine gets 360 x 120 / 240 - 240 x
    // 120 / 240 = 180 - 120 = 60. In the last row the exact difference is -67.5, which comes out
    // as the whole number -68.
    const Case cases[] = {
        {120, 240, 10, 132, 12},     // quarter beat, +10 %
        {120, 240, -100, 10, -110},  // 0 is raised to 10
        {200, 240, 100, 300, 100},   // 400 is cut to 300
        {240, 120, 50, 360, 60},     // eighth beat: bounds 20 and 600
        {120, 240, 0, 120, 0},
        {90, 360, -50, 45, -68},  // dotted quarter: 45 x 360 / 240 - 90 x 360 / 240
    };
    for (const Case& c : cases) {
        const AppliedTempoOffset a = WorkOutTempoOffset(c.tempo, c.beat, c.offset);
        EXPECT_EQ(a.Effective, c.effective) << c.tempo << " " << c.offset;
        EXPECT_EQ(a.EngineOffset, c.engine) << c.tempo << " " << c.offset;
    }
}

TEST(TempoOffsetArithmetic, TheScrollBarsSteps) {
    struct Case {
        int from;
        OffsetScroll action;
        int thumb, to;
    };
    // A line is a step of 1 and a page a step of 10, both held to -100 and 100: 95 + 10 gives 100,
    // while 89 + 10 gives 99. The thumb position counts only for the Thumb action.
    const Case cases[] = {
        {95, OffsetScroll::PageRight, 0, 100},  {100, OffsetScroll::LineRight, 0, 100},
        {-92, OffsetScroll::PageLeft, 0, -100}, {-100, OffsetScroll::LineLeft, 0, -100},
        {0, OffsetScroll::LineRight, 0, 1},     {5, OffsetScroll::PageLeft, 0, -5},
        {3, OffsetScroll::Thumb, 42, 42},       {3, OffsetScroll::LeftEnd, 0, -100},
        {3, OffsetScroll::RightEnd, 0, 100},    {3, OffsetScroll::Other, 0, 3},
        {89, OffsetScroll::PageRight, 0, 99},   {-90, OffsetScroll::PageLeft, 0, -100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrolledTempoOffset(c.from, c.action, c.thumb), c.to) << c.from;
}

class TempoOffsetSongTest : public SongTest {};

TEST_F(TempoOffsetSongTest, ANewOffsetMarksTheSongAndIsHeld) {
    CurrentSongState().Modified = false;
    // An offset equal to the one already set is no change, so the flag stays off.
    SetSongTempoOffset(0);
    EXPECT_FALSE(SongModified());
    SetSongTempoOffset(250);
    EXPECT_EQ(SongTempoOffset(), 100);
    EXPECT_TRUE(SongModified());
    // A start value that differs from the expected 12, so a sink that is not called is noticed.
    int sent = 999;
    SetTempoOffsetSink([&](int q) { sent = q; });
    SetSongTempoOffset(10);
    EXPECT_EQ(ApplyTempoOffset(), "132");  // the template's 120
    EXPECT_EQ(sent, 12);
    // The sink holds a reference to the local variable sent and would outlive it, so it has to be
    // removed before the test returns.
    SetTempoOffsetSink({});
}

TEST_F(TempoOffsetSongTest, ASavedOffsetComesBackAndAnOutOfRangeOneIsHeld) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("velmora-offset-" + std::to_string(::getpid()) + ".vsg"))
                                 .string();
    ASSERT_TRUE(EnsureMeasure(kConductorList, 1));
    SetSongTempoOffset(25);
    ASSERT_TRUE(SaveSongFile(path, SongFileKind::Native).Ok);
    // Moves the offset away from 25, so the value checked after the load can only come from the
    // file.
    SetSongTempoOffset(0);
    ASSERT_TRUE(LoadSongFile(path).Ok);
    EXPECT_EQ(CurrentSongHeader().TempoOffset, 25);
    // A file that says 500 plays at 100.
    CurrentSongHeader().TempoOffset = 500;
    // The 500 was put straight into the header, past the limit in SetSongTempoOffset, so it has to
    // be brought down to 100 on its way through the file.
    ASSERT_TRUE(SaveSongFile(path, SongFileKind::Native).Ok);
    ASSERT_TRUE(LoadSongFile(path).Ok);
    EXPECT_EQ(CurrentSongHeader().TempoOffset, 100);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace velmora::test
