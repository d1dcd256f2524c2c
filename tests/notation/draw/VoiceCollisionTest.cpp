// The two voices of a staff stay apart on the page: a voice's rests clear the other voice's
// heads, accidentals, dots, flags and rests, on generated two-hand pieces with held notes under
// moving lines that fall silent now and then.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PieceRandom.h"
#include "notation/draw/GlyphBoxes.h"
#include "notation/draw/NotationFont.h"
#include "notation/draw/ScoreExport.h"
#include "notation/draw/ScoreSource.h"
#include "notation/draw/SystemLayout.h"

namespace velmora::test {
namespace {

using Note = MeasureListSource::Note;

// Held notes with a moving line over them in the right hand (the line silent now and then, so
// that its rests stand over the held notes) and under a held bass in the left hand.
MeasureListSource HeldNotesPiece(unsigned seed, int measures, int key) {
    MeasureListSource song("generated", "Piano");
    song.SplitPoint = 60;
    PieceRandom random(seed * 2246822519u + 7);
    auto next = [&random](int n) { return random.Next(n); };
    int line = 76;
    for (int m = 0; m < measures; ++m) {
        std::vector<Note> notes;
        for (int half = 0; half < 2; ++half) {
            const int t = half * 480;
            // The held note, or silence of the lower voice.
            if (next(4) != 0) notes.push_back({t, 64 + next(8), 470});
            for (int beat = 0; beat < 2; ++beat) {
                const int b = t + beat * 240;
                switch (next(4)) {
                    case 0:  // silence of the line
                        break;
                    case 1:  // sixteenths by steps and half steps
                        for (int k = 0; k < 4; ++k) {
                            line =
                                std::clamp(line + (next(2) != 0 ? 1 : -1) * (1 + next(2)), 74, 88);
                            notes.push_back({b + 60 * k, line, 55});
                        }
                        break;
                    case 2:  // a dotted eighth and a sixteenth
                        notes.push_back({b, line, 170});
                        notes.push_back({b + 180, line + 1, 55});
                        break;
                    default:  // an eighth and an eighth rest
                        notes.push_back({b, line + next(3) - 1, 110});
                        break;
                }
            }
        }
        const int bass = 36 + next(8);
        notes.push_back({0, bass, 950});
        for (int k = 1; k < 8; ++k) {
            if (next(3) != 0) notes.push_back({120 * k, bass + 7 + next(10), 100});
        }
        song.AddMeasure(notes, MakeConductorMeasure(4, 4, key));
    }
    return song;
}

class VoiceCollisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureGuiApplication();
        ASSERT_TRUE(NotationFontAvailable()) << "the music font is missing: run scripts/setup.sh";
    }
};

TEST_F(VoiceCollisionTest, RestsOfOneVoiceClearTheOther) {
    const NotationSize size = kNotationSizes[kScreenNotationSize];
    const PageGeometry page = A4Page();
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        MeasureListSource song = HeldNotesPiece(seed, 12, seed % 2 == 0 ? 10 : 4);
        ScoreList score;
        ASSERT_TRUE(song.Build(0, 12, score));
        int second = 0;
        for (int i = 0; i < score.Count(); ++i) {
            for (const ScoreItem& it : score.ScoreMeasureAt(i)->Items)
                second += it.Live() && it.IsWrittenNote() && it.VoiceIndex() == kSecondVoice;
        }
        EXPECT_GT(second, 12) << "seed " << seed;
        std::vector<std::string> found;
        std::vector<SystemPlan> systems = BreakScore(score, 0, size, page);
        for (std::size_t k = 0; k < systems.size(); ++k) {
            std::vector<int> edges =
                PlaceSystem(score, systems[k], static_cast<int>(k), size, page);
            ScoreView view;
            view.Printing = true;
            view.Right = edges.back();
            std::vector<std::string> c = VoiceRestCollisions(ItemBoxes(score, view));
            found.insert(found.end(), c.begin(), c.end());
        }
        EXPECT_TRUE(found.empty())
            << "seed " << seed << ": " << found.size() << " collisions, first " << found.front();
    }
}

}  // namespace
}  // namespace velmora::test
