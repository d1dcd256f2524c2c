// The Notation Editor's shown score after its own edits: building again only the measures an
// edit touched gives the same laid-out score as building the whole screen anew, for notes
// entered, erased and respelled inside a measure, across bar lines, at the screen's edges and
// past the track's end.
#include <gtest/gtest.h>

#include <functional>

#include "editors/NotationEdit.h"
#include "editors/NoteRespelling.h"
#include "editors/ShownScore.h"
#include "editors/StepEntry.h"
#include "notation/ScoreDump.h"
#include "song/Measures.h"
#include "song/SongLayoutFixture.h"
#include "song/SongState.h"

namespace velmora::testing {
namespace {

constexpr int kTrack = 0;
constexpr int kSongMeasures = 12;

class ShownScoreTest : public SongLayoutTest {
protected:
    void SetUp() override {
        SongLayoutTest::SetUp();
        ASSERT_TRUE(EnsureMeasure(kConductorList, kSongMeasures - 1));
        // Eighths and a chord in each measure, and a half note tied over every bar line.
        for (int m = 0; m < kSongMeasures; ++m) {
            for (int k = 0; k < 4; ++k)
                ASSERT_TRUE(EnterTrackNote(kTrack, m, Note(k * 120, 72 + (k + m) % 5), 120));
            for (int p : {48, 52, 55}) ASSERT_TRUE(EnterTrackNote(kTrack, m, Note(0, p), 480));
            ASSERT_TRUE(EnterTrackNote(kTrack, m, Note(720, 60 + m % 3), 480));
        }
    }
    static ShownScoreKey Key(int first, int count) {
        ShownScoreKey key;
        key.Track = kTrack;
        key.FirstMeasure = first;
        key.Count = count;
        return key;
    }
};

TEST_F(ShownScoreTest, AnEditBuildsOnlyItsMeasuresAndGivesTheWholeBuildsScore) {
    struct Case {
        const char* what;
        int first, count;  // the shown measures
        std::function<void()> edit;
        int touchedFirst, touchedLast;
    };
    const Case cases[] = {
        {"a quarter inside a measure", 2, 8,
         [] { ASSERT_TRUE(EnterTrackNote(kTrack, 5, Note(480, 65), 240)); }, 5, 5},
        {"a note across a bar line", 2, 8,
         [] { ASSERT_TRUE(EnterTrackNote(kTrack, 3, Note(840, 79), 480)); }, 3, 4},
        {"a tied note erased", 2, 8,
         [] { ASSERT_TRUE(EraseTrackNote(kTrack, FindTrackNote(kTrack, 7, 0, 60))); }, 6, 7},
        {"a tied note respelled", 2, 8,
         [] {
             EXPECT_EQ(
                 RespellTrackNote(kTrack, FindTrackNote(kTrack, 4, 720, 61), Accidental::Flat, 0),
                 Respelling::Changed);
         },
         4, 5},
        {"a chord where a tie from the measure before ends", 2, 8,
         [] {
             for (int p : {40, 43, 86, 89}) ASSERT_TRUE(EnterTrackNote(kTrack, 8, Note(0, p), 60));
         },
         8, 8},
        {"the first shown measure", 2, 8,
         [] { ASSERT_TRUE(EnterTrackNote(kTrack, 2, Note(0, 84), 960)); }, 2, 2},
        {"the last shown measure, tied past the screen", 2, 8,
         [] { ASSERT_TRUE(EnterTrackNote(kTrack, 9, Note(600, 83), 960)); }, 9, 10},
        {"a note tied in from before the screen", 3, 6,
         [] { ASSERT_TRUE(EnterTrackNote(kTrack, 2, Note(480, 50), 960)); }, 2, 3},
        {"past the track's end: the track grows", 8, 6,
         [] { ASSERT_TRUE(EnterTrackNote(kTrack, kSongMeasures, Note(0, 67), 240)); },
         kSongMeasures, kSongMeasures},
        {"outside the screen", 2, 4,
         [] { ASSERT_TRUE(EnterTrackNote(kTrack, 9, Note(240, 70), 240)); }, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownScore shown;
        ASSERT_TRUE(shown.Build(Key(c.first, c.count)));
        c.edit();
        ASSERT_TRUE(shown.Rebuild(c.touchedFirst, c.touchedLast));
        ShownScore whole;
        ASSERT_TRUE(whole.Build(Key(c.first, c.count)));
        EXPECT_EQ(ScoreItemsText(shown.Score()), ScoreItemsText(whole.Score()));
        EXPECT_EQ(ScoreDumpText(shown.Score()), ScoreDumpText(whole.Score()));
        EXPECT_LT(shown.MeasuresBuilt(), c.count);
    }
}

TEST_F(ShownScoreTest, ASecondKeyOrAnInvalidScoreIsNotRebuiltInPart) {
    ShownScore shown;
    EXPECT_FALSE(shown.Rebuild(0, 0));  // nothing built yet
    ASSERT_TRUE(shown.Build(Key(0, 4)));
    EXPECT_TRUE(shown.Valid());
    EXPECT_EQ(shown.MeasuresBuilt(), 4);
    EXPECT_TRUE(shown.Key() == Key(0, 4));
    EXPECT_FALSE(shown.Key() == Key(1, 4));
    shown.Forget();
    EXPECT_FALSE(shown.Rebuild(0, 0));
    // A change of the song counts, so that a window knows its score is old.
    const unsigned before = SongChangeCount();
    MarkSongModified();
    EXPECT_NE(SongChangeCount(), before);
}

}  // namespace
}  // namespace velmora::testing
