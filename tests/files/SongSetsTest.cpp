// Open Song Set and Save Song Set over real corpus songs, with scripted answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "OpenSongsFixture.h"
#include "files/SongSetFile.h"
#include "files/SongSets.h"
#include "resources/StringTable.h"
#include "song/SongState.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// One character more than a line of a set may have, so the line is refused instead of opened.
std::string LongLine() {
    return std::string(kSongSetLineChars + 1, 'x');
}

// Adds the song set to what the base fixture prepares. The set is shared by the whole program, so
// it is put back to its empty state before and after each test, or the state and caption left by
// one test would reach the next.
class SongSetsTest : public OpenSongsTest {
protected:
    void SetUp() override {
        OpenSongsTest::SetUp();
        TheSongSet() = SongSet{};
    }
    void TearDown() override {
        TheSongSet() = SongSet{};
        OpenSongsTest::TearDown();
    }
    std::string WriteSet(const std::string& name, const std::string& bytes) {
        const std::string path = PathIn(name);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // Builds dialogs with fixed answers, where nullopt stands for a cancelled dialog. The answers
    // are captured by value because the functions are called after this one has returned. The save
    // dialog also records the name it was offered, through this, so the dialogs must not outlive
    // the fixture.
    SongSetDialogs Dialogs(std::optional<std::string> open, std::optional<std::string> save) {
        SongSetDialogs d;
        d.AskOpenSet = [open](const std::string&) { return open; };
        d.AskSaveSet = [this, save](const std::string&, const std::string& initial) {
            saveInitialNames.push_back(initial);
            return save;
        };
        return d;
    }
    std::vector<std::string> saveInitialNames;
};

TEST_F(SongSetsTest, OpeningASetReplacesTheSongsWithItsOwnRelativeNamesFromItsFolder) {
    // The copy lies in the test's own folder, so the bare name in the set is found only if it is
    // taken relative to the set file.
    fs::copy_file(CorpusFile("test-c-major-scale.mid"), folder / "scale.mid");
    const std::string set =
        WriteSet("show.vpl", "scale.mid\n" + CorpusFile("test-2-tracks-type-1.mid") + "\r\n" +
                                 PathIn("missing.mid"));
    ASSERT_TRUE(OpenSongSetFile(set));
    // Only the two songs from the set are listed: the Untitled1 that was open at the start has
    // been replaced.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"scale.mid", "test-2-tracks-type-1.mid"}));
    EXPECT_EQ(OpenSongs().Current, 0);
    EXPECT_FALSE(SongModified());
    EXPECT_EQ(TheSongSet().State, SongSetState::Saved);
    EXPECT_EQ(PlayListCaption(), "Song Play List - show.vpl");
    // The missing song is left out with its message.
    ASSERT_FALSE(questions.messages.empty());
    // A position of 0 means the message begins with this text and path; whatever follows them is
    // left open.
    EXPECT_EQ(questions.messages.back().find(std::string(LoadText(657)) + PathIn("missing.mid")),
              0u)
        << questions.messages.back();
}

TEST_F(SongSetsTest, ASetWhoseSongsAllFailLeavesOneUntitledSongAndNoSet) {
    const std::string set = WriteSet("bad.vpl", "nothing.mid\r\n" + LongLine() + "\r\n");
    // The result is true although no song could be opened, because the set file itself was read
    // and held names. An empty set file gives false.
    ASSERT_TRUE(OpenSongSetFile(set));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Untitled1"}));
    EXPECT_EQ(TheSongSet().State, SongSetState::None);
    EXPECT_EQ(PlayListCaption(), "Song Play List - None");
    // The overlong line is named by its number.
    bool named = false;
    // The missing song puts up a message as well, so all of them are searched. The overlong line
    // is the second in the file, hence the 2.
    for (const std::string& m : questions.messages) named |= m == std::string(LoadText(3901)) + "2";
    EXPECT_TRUE(named);
}

TEST_F(SongSetsTest, AnEmptySetFileIsRefusedAndTheSongsStay) {
    const std::string set = WriteSet("empty.vpl", "");
    EXPECT_FALSE(OpenSongSetFile(set));
    EXPECT_EQ(questions.messages.back(), std::string(LoadText(240)));
    // The set is refused before the open songs are closed, so the first untitled song is still
    // there.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Untitled1"}));
}

TEST_F(SongSetsTest, SavingLeavesUntitledSongsOutAndWritesCrLf) {
    ASSERT_TRUE(OpenSongByName(CorpusFile("test-c-major-scale.mid")));
    ASSERT_TRUE(NewSong());
    const std::string out = PathIn("saved");
    ASSERT_TRUE(SaveSongSet(Dialogs(std::nullopt, out)));
    EXPECT_EQ(saveInitialNames, (std::vector<std::string>{"*.VPL"}));
    // The path was given without an extension, and .vpl was added to it. Only slot 0 is written,
    // since the song made by NewSong has no path that a set could name.
    EXPECT_EQ(Read(out + ".vpl"), OpenSongs().Slots[0]->Path + "\r\n");
    EXPECT_EQ(TheSongSet().State, SongSetState::Saved);
    // A song added afterwards changes the set; opening another then asks to save it.
    ASSERT_TRUE(OpenSongByName(CorpusFile("test-2-tracks-type-1.mid")));
    SongSetListChanged();
    EXPECT_EQ(TheSongSet().State, SongSetState::Changed);
    // Cancel gives up the whole opening, even though the open dialog has a path ready.
    questions.saveAnswers.push_back(SaveAnswer::Cancel);
    EXPECT_FALSE(OpenSongSet(Dialogs(out + ".vpl", std::nullopt)));
    EXPECT_EQ(questions.asked.back(), std::string(LoadText(133)));
}

TEST_F(SongSetsTest, AFailedSaveKeepsTheSetStateAndTheOldFile) {
    ASSERT_TRUE(OpenSongByName(CorpusFile("test-c-major-scale.mid")));
    // Marks the set as changed without moving a song, so that a failed save which still set the
    // state to Saved would be noticed.
    SongSetSongMoved();
    // The folder does not exist and the save does not create it, so the write has to fail.
    const std::string out = PathIn("nofolder/set.vpl");
    EXPECT_FALSE(SaveSongSetFile(out));
    EXPECT_EQ(TheSongSet().State, SongSetState::Changed);
    EXPECT_EQ(questions.messages.back(), std::string(LoadText(126)) + out);
}

TEST_F(SongSetsTest, MovingTheThirdSongFirstMakesTheFirstSongCurrent) {
    // The unused Untitled1 gives way to the first song opened, so after these three steps the
    // places 0, 1 and 2 hold the scale, the two-track song and Untitled2.
    ASSERT_TRUE(OpenSongByName(CorpusFile("test-c-major-scale.mid")));
    ASSERT_TRUE(OpenSongByName(CorpusFile("test-2-tracks-type-1.mid")));
    ASSERT_TRUE(NewSong());  // Untitled2, current
    // The current song is neither the one that moves nor the one at place 0, so the check below
    // can tell which of the three is current after the move.
    ASSERT_TRUE(SwitchToSong(1));
    ASSERT_TRUE(MoveSongInList(2, 0));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Untitled2", "test-c-major-scale.mid",
                                                  "test-2-tracks-type-1.mid"}));
    EXPECT_EQ(CurrentTitle(), "Untitled2");
    EXPECT_EQ(TheSongSet().State, SongSetState::Changed);
    // A move further down keeps the current song current at its new place.
    ASSERT_TRUE(MoveSongInList(1, 99));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Untitled2", "test-2-tracks-type-1.mid",
                                                  "test-c-major-scale.mid"}));
    EXPECT_EQ(CurrentTitle(), "Untitled2");
    EXPECT_EQ(OpenSongs().Current, 0);
    EXPECT_FALSE(MoveSongInList(7, 0));
}

}  // namespace
}  // namespace velmora::test
