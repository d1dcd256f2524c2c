// The Notation Editor's edits of the song: a note entered across a bar line is found from any of
// its pieces, erased with all of them, and the erasure is undone; pitches outside 0-127 are
// refused.
#include <gtest/gtest.h>

#include "editors/NotationEdit.h"
#include "notation/BuildScore.h"
#include "notation/LayoutScore.h"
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

// The written notes of track 0, measure 1, laid out as the editor shows them: pitch and voice.
std::vector<std::pair<int, int>> WrittenNotes() {
    ScoreList score;
    NotationSettings settings;
    EXPECT_TRUE(BuildScore(score, {0, 0, 1}, settings));
    LayoutScore(score, settings);
    std::vector<std::pair<int, int>> out;
    for (const ScoreItem& it : score.ScoreMeasureAt(0)->Items) {
        if (it.Live() && it.IsWrittenNote() && !it.Has(kLTie))
            out.emplace_back(it.DisplayPitch, it.VoiceIndex());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A head of either voice leads to its own song note (by the time it was played and its pitch),
// and erasing it leaves the other voice as it was.
TEST_F(NotationEditTest, NotesOfBothVoicesAreFoundAndErased) {
    ASSERT_TRUE(EnterTrackNote(0, 0, Note(0, 48), 470));  // held under the line
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(EnterTrackNote(0, 0, Note(k * 120, 55 + k), 100));
    const std::vector<std::pair<int, int>> both = {{48, kSecondVoice},
                                                   {55, kFirstVoice},
                                                   {56, kFirstVoice},
                                                   {57, kFirstVoice},
                                                   {58, kFirstVoice}};
    ASSERT_EQ(WrittenNotes(), both);

    ScoreList score;
    NotationSettings settings;
    ASSERT_TRUE(BuildScore(score, {0, 0, 1}, settings));
    LayoutScore(score, settings);
    for (const ScoreItem& it : score.ScoreMeasureAt(0)->Items) {
        if (!it.Live() || !it.IsWrittenNote()) continue;
        const TrackNote note = FindTrackNote(0, 0, it.ImportTime, it.DisplayPitch);
        ASSERT_TRUE(note) << int(it.DisplayPitch);
        EXPECT_EQ(note.Note().Pitch, it.DisplayPitch);
        EXPECT_EQ(TrackNoteLength(0, note), it.DisplayPitch == 48 ? 470 : 100);
    }

    // The eighth beside the held note's head goes; the held note stays in its voice.
    ASSERT_TRUE(EraseTrackNote(0, FindTrackNote(0, 0, 0, 55)));
    EXPECT_EQ(WrittenNotes(),
              (std::vector<std::pair<int, int>>{
                  {48, kSecondVoice}, {56, kFirstVoice}, {57, kFirstVoice}, {58, kFirstVoice}}));
    UndoRedo();
    EXPECT_EQ(WrittenNotes(), both);
    // Without its held note the staff has one voice again.
    ASSERT_TRUE(EraseTrackNote(0, FindTrackNote(0, 0, 0, 48)));
    EXPECT_EQ(WrittenNotes(),
              (std::vector<std::pair<int, int>>{
                  {55, kFirstVoice}, {56, kFirstVoice}, {57, kFirstVoice}, {58, kFirstVoice}}));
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
