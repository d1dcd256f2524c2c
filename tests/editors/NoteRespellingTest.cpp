// Respelling with the accidental toggles: what each toggle gives a pitch in a key, a tied note
// respelled in every piece (also when another note of the next measure comes first), and
// pitches that would leave 0-127 refused.
#include <gtest/gtest.h>

#include "editors/NoteRespelling.h"
#include "song/SongLayoutFixture.h"
#include "song/Undo.h"

namespace velmora::testing {
namespace {

TEST(NoteRespellingTest, WhatEachToggleGivesAPitch) {
    struct Case {
        int pitch;
        Accidental toggle;
        int key;
        int want;
    };
    const Case cases[] = {
        {60, Accidental::Sharp, 0, 61},    // C becomes C#
        {61, Accidental::Sharp, 0, 61},    // C# is shown sharp in C major: no change
        {61, Accidental::Flat, 0, 60},     // C# lowered
        {61, Accidental::Natural, 0, 60},  // the sharp taken back
        {70, Accidental::Natural, 2, 70},  // Bb in Bb major shows nothing: no change
        {66, Accidental::Natural, 0, 65},  // F# in C major back to F
        {65, Accidental::Sharp, 8, 66},    // F natural in G major raised
        {63, Accidental::Natural, 1, 64},  // Eb in F major (shown flat) raised
        {60, Accidental::None, 0, 60},
        {127, Accidental::Sharp, 0, -1},  // would leave the MIDI range
        {0, Accidental::Flat, 0, -1},
        {200, Accidental::Sharp, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RespelledPitch(c.pitch, c.toggle, c.key), c.want)
            << c.pitch << " key " << c.key << " toggle " << static_cast<int>(c.toggle);
}

class NoteRespellingSongTest : public SongLayoutTest {};

TEST_F(NoteRespellingSongTest, ATiedNoteIsRespelledInEveryPieceAndUndone) {
    // A note from 720 of measure 1 across the bar line; measure 2 begins with another note.
    ASSERT_TRUE(EnterTrackNote(0, 1, Note(0, 67), 240));
    ASSERT_TRUE(EnterTrackNote(0, 0, Note(720, 60), 480));
    ASSERT_EQ(Events(0, 1).size(), 2u);
    const TrackNote note = FindTrackNote(0, 1, 0, 60);  // found from its second piece
    ASSERT_TRUE(note);
    EXPECT_EQ(RespellTrackNote(0, note, Accidental::Sharp, 0), Respelling::Changed);
    EXPECT_EQ(Events(0, 0), (std::vector<EventValue>{{720, 0x90, 61, 1, 0, 240}}));
    const auto second = Events(0, 1);
    EXPECT_TRUE(std::find(second.begin(), second.end(), EventValue{0, 0x90, 61, 2, 0, 240}) !=
                second.end());
    EXPECT_TRUE(std::find(second.begin(), second.end(), EventValue{0, 0x90, 67, 0, 0, 240}) !=
                second.end());
    EXPECT_TRUE(SongModified());
    UndoRedo();
    EXPECT_EQ(Events(0, 0), (std::vector<EventValue>{{720, 0x90, 60, 1, 0, 240}}));

    ASSERT_TRUE(EnterTrackNote(0, 3, Note(0, 127), 240));
    EXPECT_EQ(RespellTrackNote(0, FindTrackNote(0, 3, 0, 127), Accidental::Sharp, 0),
              Respelling::Refused);
    EXPECT_EQ(Events(0, 3), (std::vector<EventValue>{{0, 0x90, 127, 0, 0, 240}}));
    ExpectSongConsistent();
}

}  // namespace
}  // namespace velmora::testing
