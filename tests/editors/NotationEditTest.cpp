// The Notation Editor's edits of the song: a note entered across a bar line is found from any of
// its pieces, erased with all of them, and the erasure is undone; pitches outside 0-127 are
// refused.
#include <gtest/gtest.h>

#include "editors/NotationEdit.h"
#include "song/SongLayoutFixture.h"
#include "song/Undo.h"

namespace velmora::testing {
namespace {

class NotationEditTest : public SongLayoutTest {};

TEST_F(NotationEditTest, ANoteAcrossABarLineIsFoundFromEveryPieceAndErasedWhole) {
    ASSERT_TRUE(EnterTrackNote(2, 0, Note(720, 64), 480));
    EXPECT_EQ(Events(2, 0), (std::vector<EventValue>{{720, 0x90, 64, 1, 0, 240}}));
    EXPECT_EQ(Events(2, 1), (std::vector<EventValue>{{0, 0x90, 64, 2, 0, 240}}));
    EXPECT_NE(Track(2).Flags & kTrackPlay, 0);

    struct Case {
        int measure, time, pitch;
        bool found;
    };
    const Case cases[] = {
        {0, 720, 64, true}, {0, 721, 64, true},  {0, 722, 64, false},
        {1, 0, 64, true},   {0, 720, 65, false}, {1, 0, 300, false},
    };
    for (const Case& c : cases) {
        const TrackNote note = FindTrackNote(2, c.measure, c.time, c.pitch);
        EXPECT_EQ(static_cast<bool>(note), c.found) << c.measure << ":" << c.time;
        if (note) {
            EXPECT_EQ(note.Measure, 0);
            EXPECT_EQ(TrackNoteLength(2, note), 480);
        }
    }

    ASSERT_TRUE(EraseTrackNote(2, FindTrackNote(2, 1, 0, 64)));
    EXPECT_TRUE(Events(2, 0).empty());
    EXPECT_TRUE(Events(2, 1).empty());
    ExpectSongConsistent();

    UndoRedo();  // the erasure is undone: the note stands again in both measures
    EXPECT_EQ(Events(2, 0), (std::vector<EventValue>{{720, 0x90, 64, 1, 0, 240}}));
    EXPECT_EQ(Events(2, 1), (std::vector<EventValue>{{0, 0x90, 64, 2, 0, 240}}));
    ExpectSongConsistent();
}

TEST_F(NotationEditTest, PitchesOutsideTheMidiRangeAndEmptyLengthsAreRefused) {
    NoteSpec high = Note(0, 60);
    high.Pitch = 128;
    EXPECT_FALSE(EnterTrackNote(0, 0, high, 240));
    EXPECT_FALSE(EnterTrackNote(0, 0, Note(0, 60), 0));
    EXPECT_FALSE(EnterTrackNote(64, 0, Note(0, 60), 240));
    EXPECT_EQ(Track(0).MeasureCount, 0);
}

}  // namespace
}  // namespace velmora::testing
