// The continuous-data commands on random songs of notes (some tied over the selection's edges),
// controllers, bends and pressure: each change is undone to the song before it and redone to
// the change, and the song stays whole.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "ChangeFixture.h"
#include "transform/ChangeContinuous.h"
#include "transform/PitchBendRange.h"
#include "transform/StripData.h"
#include "transform/ThinContinuous.h"

namespace velmora::testing {
namespace {

class ContinuousDataUndoTest : public ChangeTest {
protected:
    // Each of three tracks gets one note and 40 short events in each of five measures. A note
    // lasts 100 to 2018 clocks (100 + 2 x 959), so with 960 clocks to a measure many run over a
    // bar line, and some over the edges of the later selection.
    void RandomSong(std::mt19937& random) {
        MakeSong(5);
        std::uniform_int_distribution<int> clock(0, 959), value(0, 127), kind(0, 4);
        const int statuses[] = {0xB0, 0xB0, 0xE0, 0xD0, 0xA0};
        for (int t = 0; t < 3; ++t)
            for (int m = 0; m < 5; ++m) {
                AddNote(t, m, clock(random), 100 + clock(random) * 2, 40 + value(random) / 3);
                for (int i = 0; i < 40; ++i) {
                    // The kind is drawn once because it picks both the status and the first data
                    // byte. Kind 0 is controller 7, the source of the ramp command, so that
                    // command has events to work on. Adding the track number sets the channel:
                    // 0xB0 + 2 = 0xB2.
                    const int k = kind(random);
                    AddShort(t, m, clock(random), statuses[k] + t, k == 0 ? 7 : value(random),
                             value(random));
                }
            }
        CommitPendingChange();
    }
};

TEST_F(ContinuousDataUndoTest, EachCommandIsUndoneAndRedone) {
    ContinuousSettings ramp;
    ramp.SourceController = 7;
    ramp.MapOn = true;
    ramp.TargetType = kBendType;
    ramp.ValuesOn = true;
    ramp.ValueMode = kSmoothPercent;
    ramp.SmoothPercentFrom = 10;
    ramp.SmoothPercentTo = 300;
    ContinuousSettings pressure;
    pressure.SourceType = kPressureType;
    pressure.ValuesOn = true;
    pressure.ValueMode = kAddValues;
    pressure.ContinuousAdd = 30;
    // Sums can pass this limit: 90 + 30 = 120 against 100.
    pressure.ContinuousHighOn = true;
    pressure.ContinuousHigh = 100;
    ThinSettings thin;
    thin.ThinChannelPressure = thin.ThinKeyPressure = thin.ThinControllers = true;
    thin.ThinValues = 20;
    thin.ThinClocks = 30;
    StripSettings strip;
    strip.StripProgramChange = false;
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* item;
    };
    // The lambdas hold the settings by reference, so those must be declared before this table and
    // outlive it.
    const Case cases[] = {
        {"map and ramp", [&] { RunChangeContinuous(ramp, Region()); },
         "&Undo Change Continuous \tCtrl+Z/Alt+Bksp"},
        {"pressure with a limit", [&] { RunChangeContinuous(pressure, Region()); },
         "&Undo Change Continuous \tCtrl+Z/Alt+Bksp"},
        {"bend range",
         [&] {
             RunPitchBendRange({2, 12}, Region());
         },
         "&Undo Pitch Bend \tCtrl+Z/Alt+Bksp"},
        {"thin", [&] { RunThinContinuous(thin, Region()); }, "&Undo Thin Data \tCtrl+Z/Alt+Bksp"},
        {"strip", [&] { RunStripData(strip, Region()); }, "&Undo Cut \tCtrl+Z/Alt+Bksp"},
    };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(::testing::Message() << c.what << ", seed " << seed);
            ClearSong(true);
            ResetEditStateForTests();
            // A new generator for each run gives every command the same three songs.
            std::mt19937 random(seed);
            RandomSong(random);
            const std::vector<std::uint8_t> before = LiveSongImage();
            // Tracks 0 and 1 from measure 1, clock 300 to measure 3, clock 600. Both edges fall
            // inside a measure, and track 2 stays outside.
            SelectTracks(0, 1, 1, 300, 3, 600);
            c.run();
            ExpectUndoAndRedo(before, c.item);
            ExpectSongConsistent();
        }
    }
}

}  // namespace
}  // namespace velmora::testing
