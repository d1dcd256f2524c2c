// Playing the current song through the engine (the real-time thread and the capture device) and
// rendering it offline through the synthesizer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "EngineSongFixture.h"
#include "engine/player/EngineDevices.h"
#include "engine/player/SongPlayback.h"
#include "platform/midi/SoundFontSearch.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;

// Plays the current song in real time into a capture file and renders it offline to a WAV file,
// then reads both files back. A test fills the song through the shared fixture, describes the job
// in a request and checks the returned outcome before it trusts the file. Expected failures are
// checked by their outcome and message. The rendering tests need a sound font and are skipped
// where none is found.
class SongPlaybackTest : public EngineSongTest {
protected:
    // Output goes to the build directory, so the tests do not depend on the folder they are
    // started in.
    std::string TempPath(const char* name) { return std::string(VELMORA_BINARY_DIR) + "/" + name; }
};

TEST_F(SongPlaybackTest, PlaysInRealTimeToTheCaptureDeviceAndEndsWithAllNotesOff) {
    // Two measures at 300 quarter notes per minute; playing stops at 1.25 s.
    AddMeasures(2, 4, 4, 300);
    Note(0, 0, 0, 60, 240);
    Note(0, 1, 480, 64, 400);  // still sounding where playing stops
    PlayRequest request;
    request.capturePath = TempPath("engine-playback.tsv");
    request.from = SongPosition{0, 0};
    // The second note would end at clock 880, so stopping at 600 cuts it and has to release it.
    request.to = SongPosition{1, 600};
    const PlayOutcome outcome = PlayCurrentSong(request);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    std::ifstream in(request.capturePath);
    std::vector<std::string> messages;
    for (std::string line; std::getline(in, line);) {
        // The message is the last tab-separated field. System messages, whose status begins with
        // F, are left out, and times are not compared because this run is in real time.
        const auto tab = line.rfind('\t');
        if (line.compare(tab + 1, 1, "F") != 0) messages.push_back(line.substr(tab + 1));
    }
    EXPECT_THAT(messages, ElementsAre("90 3C 64", "80 3C 40", "90 40 64", "80 40 40", "B0 7B 00"));
}

TEST_F(SongPlaybackTest, PlayRefusesAStartBeyondTheSong) {
    AddMeasures(2);
    PlayRequest request;
    request.capturePath = TempPath("engine-playback-none.tsv");
    // Measures count from 0, so 2 is the first position past a song of two.
    request.from = SongPosition{2, 0};
    const PlayOutcome outcome = PlayCurrentSong(request);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, "There are no measures to be played.");
}

TEST_F(SongPlaybackTest, RenderingGivesSoundOfTheSongsLength) {
    std::string error;
    if (midi::FindSoundFont("", &error).empty()) GTEST_SKIP() << error;
    AddMeasures(1);  // 2 s
    Note(0, 0, 0, 60, 480, 1, 110);
    Note(0, 0, 480, 67, 480, 1, 110);
    RenderRequest request;
    request.wavPath = TempPath("engine-render.wav");
    request.sampleRate = 22050;
    const RenderOutcome outcome = RenderCurrentSong(request);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    const double seconds = static_cast<double>(outcome.frames) / request.sampleRate;
    EXPECT_GE(seconds, 2.0);
    // The sound may ring on after the last note, but no longer than the tail the request allows.
    EXPECT_LE(seconds, 2.0 + 0.1 + request.maxTailSeconds);
    std::ifstream in(request.wavPath, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 44-byte header, then two channels of 16 bits, four bytes a frame.
    ASSERT_EQ(bytes.size(), 44 + outcome.frames * 4);
    // Loud while the notes play (the first second), not just noise.
    double sum = 0;
    // Visits both channels' samples in the first 22,050 frames, 88,244 bytes with the header, well
    // inside a file of 2 s or more.
    for (std::size_t i = 44; i + 1 < 44 + 22050 * 4; i += 2) {
        // Samples are little-endian. The low byte is made unsigned first, since a negative char
        // would spread its sign over the high byte.
        const auto s =
            static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) | (bytes[i + 1] << 8));
        sum += static_cast<double>(s) * s;
    }
    EXPECT_GT(std::sqrt(sum / (22050 * 2)), 100.0);
}

TEST_F(SongPlaybackTest, RenderToAFolderThatDoesNotExistFailsWithAMessage) {
    std::string error;
    // Without a sound font rendering could fail for that reason and say nothing about the folder.
    if (midi::FindSoundFont("", &error).empty()) GTEST_SKIP() << error;
    AddMeasures(1);
    RenderRequest request;
    request.wavPath = "/nonexistent-folder/out.wav";
    const RenderOutcome outcome = RenderCurrentSong(request);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.message.empty());
}

}  // namespace
}  // namespace velmora::testing
