// `velmora-cli tracks` of corpus songs: one line per track with data or a name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "TrackFixture.h"
#include "files/SongFiles.h"
#include "setup/ShippedDevices.h"
#include "tracks/TrackListing.h"
#include "tracks/TrackSettings.h"

namespace velmora::testing {
namespace {

// Prints the track list into memory and compares it with the expected tab-separated lines. Each
// test gets a temporary folder, in which Listing sets up the shipped device files before printing,
// so that program names can be found. Songs come from the corpus and are then altered through the
// same setting functions that the Track Editor's columns use. TearDown deletes the folder with all
// that was written there.
class TrackListingTest : public TrackTest {
protected:
    std::filesystem::path folder;
    void SetUp() override {
        TrackTest::SetUp();
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char name[] = "/tmp/velmora-listing-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        TrackTest::TearDown();
    }
    std::string Listing() {
        DeviceFolder devices((folder / "DEVICES").string());
        // An ASSERT macro returns without a value and would not compile in a function that returns
        // a string.
        EXPECT_TRUE(EnsureShippedDevices(devices));
        char* text = nullptr;
        std::size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        PrintTrackList(out, devices);
        // The stream sets text and size when it is flushed or closed, so it must be closed before
        // they are read. The buffer then belongs to the caller, who frees it.
        std::fclose(out);
        std::string result(text, size);
        std::free(text);
        return result;
    }
};

TEST_F(TrackListingTest, ACorpusSongListsItsTracks) {
    ASSERT_TRUE(LoadSongFile(VELMORA_CORPUS_DIR "/test-2-tracks-type-1.mid").Ok);
    // Comparing the whole output also shows that tracks with neither data nor a name get no line.
    EXPECT_EQ(
        Listing(),
        "track\tname\tplay\trecord\tsolo\tloop\tchannel\tport\tprogram\tprogram_name\tmeasures"
        "\tnotes\n"
        "1\tStandard MIDI file type 1\ton\toff\toff\toff\t1\tA\t-\t\t3\t8\n"
        "2\t\ton\toff\toff\toff\t2\tA\t-\t\t3\t8\n");
}

TEST_F(TrackListingTest, SettingsShowAsTheyAreMade) {
    ASSERT_TRUE(LoadSongFile(VELMORA_CORPUS_DIR "/test-2-tracks-type-1.mid").Ok);
    SetProgram(engine, 1, 33);
    SetChannelPort(engine, 1, 16, 1);
    SetSolo(engine, {}, 1, true);
    SetRecord(engine, {}, 1, true, true);
    // Index 10 is listed as track 11, on the strength of its name alone: no measures, no notes and
    // play off.
    SetTrackName(10, "Empty but named");
    SetDevice(0, kGeneralMidiDevice);
    SetProgram(engine, 0, 33);
    const std::string listing = Listing();
    EXPECT_NE(listing.find("2\t\ton\tvolume\ton\toff\t16\tB\t33\tAcoustic Bass\t3\t8\n"),
              std::string::npos)
        << listing;
    // Play still reads on although the other track is soloed: the column shows the track's own
    // switch, not whether it is heard.
    EXPECT_NE(
        listing.find(
            "1\tStandard MIDI file type 1\ton\toff\toff\toff\t1\tA\t33\tAcoustic Bass\t3\t8\n"),
        std::string::npos)
        << listing;
    EXPECT_NE(listing.find("11\tEmpty but named\toff\toff\toff\toff\t-\tA\t-\t\t0\t0\n"),
              std::string::npos)
        << listing;
}

}  // namespace
}  // namespace velmora::testing
