// No two signs of a laid-out page meet unless the rules put them together: the heads,
// accidentals, dots, flags and rests of different columns of a staff stay apart, on every corpus
// file's tracks and on generated two-hand pieces with quick runs full of accidentals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PieceRandom.h"
#include "files/SongFiles.h"
#include "notation/draw/GlyphBoxes.h"
#include "notation/draw/NotationFont.h"
#include "notation/draw/ScoreExport.h"
#include "notation/draw/ScoreSource.h"
#include "notation/draw/SystemLayout.h"
#include "song/Measures.h"
#include "song/TrackRecord.h"

namespace velmora::test {
namespace {

using Note = MeasureListSource::Note;

class CollisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureGuiApplication();
        ASSERT_TRUE(NotationFontAvailable()) << "the music font is missing: run scripts/setup.sh";
    }

    // The collisions of the score laid out in systems as a page prints it.
    static std::vector<std::string> PageCollisions(ScoreList& score) {
        const NotationSize size = kNotationSizes[kScreenNotationSize];
        const PageGeometry page = A4Page();
        std::vector<SystemPlan> systems = BreakScore(score, 0, size, page);
        std::vector<std::string> found;
        for (std::size_t k = 0; k < systems.size(); ++k) {
            std::vector<int> edges =
                PlaceSystem(score, systems[k], static_cast<int>(k), size, page);
            ScoreView view;
            view.Printing = true;
            view.Right = edges.back();
            std::vector<std::string> c = Collisions(ItemBoxes(score, view));
            found.insert(found.end(), c.begin(), c.end());
        }
        return found;
    }
};

// A two-hand piece from a seed: the right hand in sixteenth runs that move by steps and
// half steps (many accidentals), dotted figures and eighth chords; the left hand in held notes,
// chords and eighths.
MeasureListSource TwoHandPiece(unsigned seed, int measures, int key) {
    MeasureListSource song("generated", "Piano");
    song.SplitPoint = 60;
    PieceRandom random(seed * 2654435761u + 1);
    auto next = [&random](int n) { return random.Next(n); };
    int pitch = 72;
    for (int m = 0; m < measures; ++m) {
        std::vector<Note> notes;
        for (int beat = 0; beat < 4; ++beat) {
            const int t = beat * 240;
            switch (next(4)) {
                case 0:
                case 1:  // four sixteenths, chromatic or diatonic steps
                    for (int k = 0; k < 4; ++k) {
                        pitch = std::clamp(pitch + (next(2) != 0 ? 1 : -1) * (1 + next(2)), 62, 86);
                        notes.push_back({t + 60 * k, pitch, 55});
                    }
                    break;
                case 2:  // a dotted eighth and a sixteenth
                    notes.push_back({t, pitch, 170});
                    pitch = std::clamp(pitch + next(5) - 2, 62, 86);
                    notes.push_back({t + 180, pitch + 1, 55});
                    break;
                default:  // an eighth chord and an eighth
                    notes.push_back({t, pitch, 110});
                    notes.push_back({t, pitch - 3 - next(2), 110});
                    notes.push_back({t + 120, pitch + 2, 110});
                    break;
            }
        }
        const int bass = 36 + next(12);
        if (next(2) == 0) {
            notes.push_back({0, bass, 470});
            notes.push_back({0, bass + 7, 470});
            notes.push_back({480, bass + 5, 230});
            notes.push_back({720, bass + 1 + next(3), 110});
            notes.push_back({840, bass + 3, 110});
        } else {
            for (int k = 0; k < 8; ++k) notes.push_back({120 * k, bass + next(13), 110});
        }
        song.AddMeasure(notes, MakeConductorMeasure(4, 4, key));
    }
    return song;
}

TEST_F(CollisionTest, GeneratedTwoHandPiecesHaveNoCollisions) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        MeasureListSource song = TwoHandPiece(seed, 12, seed % 3 == 0 ? 11 : seed % 3 == 1 ? 4 : 0);
        ScoreList score;
        ASSERT_TRUE(song.Build(0, 12, score));
        std::vector<std::string> found = PageCollisions(score);
        EXPECT_TRUE(found.empty())
            << "seed " << seed << ": " << found.size() << " collisions, first " << found.front();
    }
}

TEST_F(CollisionTest, CorpusTracksHaveNoCollisions) {
    constexpr int kMeasuresLooked = 48;
    int tracksLooked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_CORPUS_DIR)) {
        if (entry.path().extension() != ".mid") continue;
        if (!LoadSongFile(entry.path().string()).Ok) continue;
        for (int track = 0; track < kTrackCount; ++track) {
            if (Track(track).MeasureCount == 0) continue;
            NotationSettings settings;
            SongTrackSource source(track, "", settings);
            ScoreList score;
            if (!source.Build(0, kMeasuresLooked, score) || score.Count() == 0) continue;
            ++tracksLooked;
            std::vector<std::string> found = PageCollisions(score);
            EXPECT_TRUE(found.empty())
                << entry.path().filename().string() << " track " << track + 1 << ": "
                << found.size() << " collisions, first " << found.front();
        }
    }
    EXPECT_GT(tracksLooked, 20);
}

}  // namespace
}  // namespace velmora::test
