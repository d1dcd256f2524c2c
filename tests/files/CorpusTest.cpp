// The real MIDI files of the test corpus: each loads or is refused with a message, cut files
// never break the song, and the song survives the trips between the file kinds.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "SongFixture.h"
#include "files/MidiFileReader.h"
#include "files/SongFiles.h"
#include "files/SongListing.h"
#include "files/SongMarkers.h"
#include "song/Measures.h"

namespace velmora::test {
namespace {

// Gives bare file names, not paths; the tests put the folder back with CorpusFile. A directory
// iterator promises no order, so the names are sorted to make runs visit the files in one fixed
// order. The extension must match exactly: a name ending in ".MID" is left out.
std::vector<std::string> CorpusMidiFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_CORPUS_DIR)) {
        if (entry.path().extension() == ".mid") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Checks the counts against the measure lists themselves. The loop runs up to and including
// kTrackCount: that last index stands for the conductor, whose count must equal the song's, while
// a track may have fewer measures. A failed ASSERT leaves this helper but not the calling test,
// which goes on to its next file.
void ExpectWellFormedSong() {
    int songMeasures = GetTransportState().SongMeasureCount;
    ASSERT_LE(songMeasures, kMaxMeasures);
    ASSERT_EQ(Conductor().MeasureCount, songMeasures);
    for (int list = 0; list <= kTrackCount; ++list) {
        int count =
            list == kTrackCount ? Conductor().MeasureCount : GetTrackTable()[list].MeasureCount;
        ASSERT_LE(count, songMeasures);
        int linked = 0;
        // Follows the links from the first measure to the null at the end. A count of 0 therefore
        // also demands that MeasureAt gives null for measure 0.
        for (MeasureBlock* b = MeasureAt(list, 0); b; b = NextMeasure(b)) ++linked;
        ASSERT_EQ(linked, count) << "list " << list;
    }
}

class CorpusTest : public SongTest {
protected:
    std::string Temp(const std::string& name) { return dir_ + "/" + name; }
    void SetUp() override {
        SongTest::SetUp();
        // mkdtemp writes the folder's real name over the X's, so the pattern has to be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/velmora-corpus-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        SongTest::TearDown();
    }
    std::string dir_;
};

TEST_F(CorpusTest, EveryFileLoadsOrIsRefusedWithAMessage) {
    auto files = CorpusMidiFiles();
    // Without a lower bound an empty corpus folder would pass, as the loop would have nothing to
    // check.
    ASSERT_GE(files.size(), 70u);
    int loaded = 0;
    for (const std::string& name : files) {
        SongFileOutcome out = LoadSongFile(CorpusFile(name));
        if (out.Ok) {
            ++loaded;
            ExpectWellFormedSong();
        } else {
            EXPECT_FALSE(out.Messages.empty()) << name;
        }
        // Done after a refusal too, so that nothing a load left behind reaches the next file.
        ClearSong(true);
    }
    EXPECT_GE(loaded, 65);
}

TEST_F(CorpusTest, EveryPrefixOfAFewFilesKeepsTheSongWellFormed) {
    for (const char* name :
         {"test-c-major-scale.mid", "test-multichannel-chords-1.mid", "test-karaoke-kar.mid"}) {
        std::vector<std::uint8_t> bytes;
        FileError error;
        ASSERT_TRUE(ReadFileBytes(CorpusFile(name), bytes, error)) << name;
        // Keeps long files affordable: 6000 bytes give a step of 4 and 1501 prefixes, while below
        // 3000 bytes the step is 1 and each length is tried. Size 0, the empty file, is the first
        // prefix.
        std::size_t step = std::max<std::size_t>(1, bytes.size() / 1500);
        for (std::size_t size = 0; size <= bytes.size(); size += step) {
            std::vector<std::uint8_t> prefix(bytes.begin(),
                                             bytes.begin() + static_cast<std::ptrdiff_t>(size));
            static_cast<void>(ReadMidiSong(prefix));  // a cut file loads what it can
            ExpectWellFormedSong();
            ClearSong(true);
        }
    }
}

TEST_F(CorpusTest, NativeFilesRoundTripByteForByte) {
    EXPECT_FALSE(SaveSongFile(Temp("a/song.vsg"), SongFileKind::Native).Ok);  // no such folder yet
    for (const char* name :
         {"test-c-major-scale.mid", "test-karaoke-kar.mid", "test-multichannel-chords-3.mid"}) {
        ASSERT_TRUE(LoadSongFile(CorpusFile(name)).Ok) << name;
        std::filesystem::create_directories(dir_ + "/a");
        std::filesystem::create_directories(dir_ + "/b");
        // Both saves use the name song.vsg in different folders, so a difference in the bytes
        // cannot come from the file's name.
        ASSERT_TRUE(SaveSongFile(Temp("a/song.vsg"), SongFileKind::Native).Ok);
        ClearSong(true);
        ASSERT_TRUE(LoadSongFile(Temp("a/song.vsg")).Ok);
        ASSERT_TRUE(SaveSongFile(Temp("b/song.vsg"), SongFileKind::Native).Ok);
        std::vector<std::uint8_t> a, b;
        FileError e;
        ASSERT_TRUE(ReadFileBytes(Temp("a/song.vsg"), a, e));
        ASSERT_TRUE(ReadFileBytes(Temp("b/song.vsg"), b, e));
        EXPECT_EQ(a, b) << name;
        ClearSong(true);
    }
}

TEST_F(CorpusTest, MidiThroughSongFileAndBackKeepsEveryNote) {
    for (const std::string& name : CorpusMidiFiles()) {
        SongFileOutcome first = LoadSongFile(CorpusFile(name));
        if (!first.Ok) continue;
        auto notes = ListSongNotes();
        // A copy, because the song's own marker list changes with the clears and loads that
        // follow.
        std::vector<MarkerRecord> markers(SongMarkers().begin(), SongMarkers().end());
        ASSERT_TRUE(SaveSongFile(Temp("x.vsg"), SongFileKind::Native).Ok) << name;
        ClearSong(true);
        ASSERT_TRUE(LoadSongFile(Temp("x.vsg")).Ok) << name;
        ASSERT_TRUE(SaveSongFile(Temp("x.mid"), SongFileKind::Midi1).Ok) << name;
        ClearSong(true);
        ASSERT_TRUE(LoadSongFile(Temp("x.mid")).Ok) << name;
        auto again = ListSongNotes();
        ASSERT_EQ(again.size(), notes.size()) << name;
        // Notes are compared by position, so the trip must also keep the order in which
        // ListSongNotes gives them. Velocities are not compared.
        for (std::size_t i = 0; i < notes.size(); ++i) {
            ASSERT_EQ(again[i].StartClock, notes[i].StartClock) << name << " note " << i;
            ASSERT_EQ(again[i].EndClock, notes[i].EndClock) << name << " note " << i;
            ASSERT_EQ(again[i].Pitch, notes[i].Pitch) << name;
            ASSERT_EQ(again[i].Channel, notes[i].Channel) << name;
            ASSERT_EQ(again[i].Track, notes[i].Track) << name;
        }
        EXPECT_EQ(SongMarkers().size(), markers.size()) << name;
        ClearSong(true);
    }
}

TEST_F(CorpusTest, AFailedSaveLeavesTheOldFileAlone) {
    ASSERT_TRUE(LoadSongFile(CorpusFile("test-c-major-scale.mid")).Ok);
    std::string target = Temp("keep.mid");
    ASSERT_TRUE(SaveSongFile(target, SongFileKind::Midi0).Ok);
    std::vector<std::uint8_t> before, after;
    FileError e;
    ASSERT_TRUE(ReadFileBytes(target, before, e));
    // The disk fills up in the middle of the save (a file size limit stands in for it): the save
    // fails with its message and the file already there is untouched.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Only the soft limit goes down. The hard limit stays as it was, which lets the process raise
    // the soft one again without special rights.
    small.rlim_cur = 200;
    // By default SIGXFSZ ends the process. Ignored, it turns a write past the limit into an
    // ordinary error, so it must be ignored before the limit is lowered.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Saves as Native over a file written as Midi0, so that a replaced or half-written target
    // would differ from the bytes read before.
    SongFileOutcome out = SaveSongFile(target, SongFileKind::Native);
    // The limit holds for the whole process, so it is lifted before the checks, and before the
    // signal gets its old handler back.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(out.Ok);
    ASSERT_FALSE(out.Messages.empty());
    EXPECT_NE(out.Messages[0].find("writing to"), std::string::npos);
    ASSERT_TRUE(ReadFileBytes(target, after, e));
    EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace velmora::test
