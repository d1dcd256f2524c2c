// The Notepad's reports in their exact formats, and the song's text as the window shows it and
// the song keeps it.
#include <gtest/gtest.h>

#include <cstring>

#include "SongFixture.h"
#include "files/NotepadReports.h"
#include "files/NotepadText.h"
#include "files/SongFiles.h"

namespace velmora {
namespace {

// Report lines end in two carriage returns and a line feed, and the tests compare them byte for
// byte.
const std::string kTrackHead =
    "Track Information For: song.vsg\r\r\n"
    "Track Channel Program Volume Name\r\r\n"
    "-----------------------------------------------------\r\r\n";

// strncpy fills the rest with zeros but adds no terminator to a name that takes the whole field.
TrackRecord Track(const char* name, std::uint16_t measures, std::uint8_t flags) {
    TrackRecord t{};
    std::strncpy(t.Name, name, sizeof t.Name);
    t.MeasureCount = measures;
    t.Flags = flags;
    return t;
}

TEST(NotepadReports, TrackInfoListsNamedAndPlayingTracks) {
    std::vector<TrackRecord> tracks(kTrackCount);
    EXPECT_EQ(TrackInfoReport(tracks, "song.vsg"), kTrackHead);

    tracks[0] = Track("Piano", 0, 0);      // a name, no measures: listed
    tracks[1] = Track("", 4, 0);           // measures, not playing, no name: not listed
    tracks[2] = Track("", 4, kTrackPlay);  // measures and playing: listed
    tracks[3] = Track("Bass", 2, kTrackPlay);
    tracks[3].Port = 1;
    tracks[3].Channel = 10;
    tracks[3].Program = 2;
    tracks[3].Volume = 0;
    tracks[63] = Track("Lights", 0, 0);
    // The low bits of the port do not show in the report: any line of the mixer prints as M, while
    // ports 0 and 1 print as A and B.
    tracks[63].Port = kPortMixerLine | 3;
    tracks[63].Program = 5;
    // Numbers are printed as stored, so 101 stays 101 and is not lowered by one as in a MIDI file.
    tracks[63].Volume = 101;
    EXPECT_EQ(TrackInfoReport(tracks, "song.vsg"), kTrackHead +
                                                       "1     A 0     0       0      Piano\r\r\n"
                                                       "3     A 0     0       0      \r\r\n"
                                                       "4     B 10    2       0      Bass\r\r\n"
                                                       "64    M 0     5       101    Lights\r\r\n");
}

TEST(NotepadReports, NamesWithoutTheirTerminatorAreReadOnlyToTheirEnd) {
    std::vector<TrackRecord> tracks(kTrackCount);
    std::memset(tracks[0].Name, 'x', sizeof tracks[0].Name);
    char songName[32];
    std::memset(songName, 's', sizeof songName);
    const std::string report = TrackInfoReport(tracks, songName);
    // The line end right after the 32nd letter proves that reading stopped at the end of the
    // array.
    EXPECT_NE(report.find("Track Information For: " + std::string(32, 's') + "\r\r\n"),
              std::string::npos);
    EXPECT_NE(report.find(std::string(32, 'x') + "\r\r\n"), std::string::npos);
}

TEST(NotepadReports, MarkerInfoGivesPositionTimeCodeAndText) {
    MarkerRecord first{};
    first.Measure = 0;
    first.Beat = 0;
    first.BeatClock = 0;
    std::strcpy(first.Text, "Intro");
    MarkerRecord second{};
    // Measures and beats are stored from 0 and shown from 1, clocks are shown as they are: 11, 2,
    // 120 becomes 0012:03:120.
    second.Measure = 11;
    second.Beat = 2;
    second.BeatClock = 120;
    second.Smpte = 0x01020304;  // 01:02:03:04, hours in the top byte
    std::memset(second.Text, 't', sizeof second.Text);
    const std::vector<MarkerRecord> markers = {first, second};
    // Without markers the heading still appears.
    EXPECT_EQ(MarkerInfoReport({}, "song.vsg"),
              "Marker Information For: song.vsg\r\r\n"
              "Measure         Time            Name\r\r\n"
              "-----------------------------------------------------\r\r\n");
    const std::string report = MarkerInfoReport(markers, "song.vsg");
    EXPECT_NE(report.find("0001:01:000    00:00:00:00   Intro\r\r\n"), std::string::npos);
    EXPECT_NE(report.find("0012:03:120    01:02:03:04   " + std::string(96, 't') + "\r\r\n"),
              std::string::npos);
}

TEST(NotepadText, LineEndsForTheWindowAndForTheSong) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    // Two carriage returns with a line feed, the usual pair, and either character alone each
    // become a single line feed.
    const Case cases[] = {
        {"a\r\r\nb", "a\nb"},
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\nb", "a\nb"},
        {"a\rb", "a\nb"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(NotepadTextForWindow(c.stored), c.shown);
    }
    // The way back gives the usual pair, so a text that came in with doubled carriage returns is
    // not restored to that form.
    EXPECT_EQ(NotepadTextForSong("a\nb\n"), "a\r\nb\r\n");
}

TEST(NotepadText, LongTextsKeepTheirFirst8159Bytes) {
    std::string text(9000, 'n');
    LimitNotepadText(text);
    EXPECT_EQ(text, std::string(8159, 'n'));
    // Never half a character: an e with its accent takes two bytes.
    std::string accented = std::string(8158, 'n') + "\xC3\xA9";
    LimitNotepadText(accented);
    EXPECT_EQ(accented.size(), 8158u);
    // A line end that does not fit whole is left off.
    const std::string shown = std::string(8158, 'n') + "\nmore";
    // The size is the one before any cut, with the line end counted as two bytes: 8158 + 2 + 4 =
    // 8164. One byte is left at 8158, too little for the pair, and the text stops there without
    // going on to the next letter.
    EXPECT_EQ(NotepadStoredSize(shown), 8164u);
    EXPECT_EQ(NotepadTextForSong(shown), std::string(8158, 'n'));
    EXPECT_EQ(NotepadStoredSize("a\nb"), 4u);
}

class NotepadSongTest : public test::SongTest {};

TEST_F(NotepadSongTest, TheReportsOfACorpusSong) {
    ASSERT_TRUE(LoadSongFile(test::CorpusFile("test-c-major-scale.mid")).Ok);
    const std::string report = CurrentTrackInfoReport();
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(report.rfind("Track Information For: ", 0), 0u);
    // The line end in front makes sure the 1 is a track number at the start of a line.
    EXPECT_NE(report.find("\r\r\n1     "), std::string::npos) << report;
}

}  // namespace
}  // namespace velmora
