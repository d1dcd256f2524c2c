/*
 * Writes WAV files into scratch folders, reads them back as raw bytes and checks header, samples
 * and failures. Both ways of writing are covered: WriteWav in one call, and a WavWriter taken
 * through Open, Append and Commit. Commit is what puts the new file in place; until then, and
 * after a refused block, the target keeps its old contents and no extra file stays behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/midi/TestFolder.h"
#include "platform/midi/WavWriter.h"

namespace velmora::midi {
namespace {

// Reads a little-endian number: 44100 is stored as 44 AC 00 00 in hex. Each char goes through
// uint8_t first, because a signed char such as AC would otherwise spread its sign over the higher
// bytes.
std::uint32_t U32(const std::string& s, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}

std::uint16_t U16(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[at]) |
                                      static_cast<std::uint8_t>(s[at + 1]) << 8);
}

TEST(WavWriter, HeaderStatesSixteenBitStereoAndTheLengths) {
    const struct {
        int sampleRate;
        // Zero frames is a valid file too: a header and no samples.
        int frames;
    } cases[] = {{44100, 0}, {44100, 3}, {48000, 1000}, {22050, 1}};
    scratch::TestFolder folder("wav-header");
    for (const auto& c : cases) {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(2 * c.frames));
        // Starts at -500 and changes with every sample, so negative values, swapped channels and
        // swapped bytes would all show up in the comparison.
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::int16_t>(i * 37 - 500);
        const std::string path = folder.File("out.wav");
        std::string error;
        ASSERT_TRUE(WriteWav(path, samples, c.sampleRate, &error)) << error;
        const std::string f = scratch::ReadAll(path);
        const std::uint32_t dataBytes = static_cast<std::uint32_t>(4 * c.frames);
        ASSERT_EQ(f.size(), kWavHeaderBytes + dataBytes);
        EXPECT_EQ(f.substr(0, 4), "RIFF");
        // The RIFF length leaves out the first eight bytes of the file: 3 frames are 12 data
        // bytes, a file of 56 bytes and a length of 48.
        EXPECT_EQ(U32(f, 4), 36 + dataBytes);
        EXPECT_EQ(f.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(U32(f, 16), 16u);
        EXPECT_EQ(U16(f, 20), 1);  // PCM
        EXPECT_EQ(U16(f, 22), 2);  // stereo
        EXPECT_EQ(U32(f, 24), static_cast<std::uint32_t>(c.sampleRate));
        // Bytes per second, at four bytes a frame: 176400 for 44100 Hz.
        EXPECT_EQ(U32(f, 28), static_cast<std::uint32_t>(c.sampleRate * 4));
        EXPECT_EQ(U16(f, 32), 4);
        EXPECT_EQ(U16(f, 34), 16);
        EXPECT_EQ(f.substr(36, 4), "data");
        EXPECT_EQ(U32(f, 40), dataBytes);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            ASSERT_EQ(static_cast<std::int16_t>(U16(f, kWavHeaderBytes + 2 * i)), samples[i])
                << "sample " << i;
        }
    }
    // Every case wrote the same name, so a single entry means the file was replaced and no
    // temporary one remained.
    EXPECT_EQ(folder.Count(), 1);
}

TEST(WavWriter, AppendedBlocksMakeOneFile) {
    scratch::TestFolder folder("wav-blocks");
    WavWriter writer;
    ASSERT_TRUE(writer.Open(folder.File("song.wav"), 44100));
    const std::vector<std::int16_t> block(2 * 512, 1000);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(writer.Append(block));
    // Frames, not samples: five blocks of 1024 samples are 2560 frames, or 10240 data bytes.
    EXPECT_EQ(writer.FramesWritten(), 5u * 512);
    ASSERT_TRUE(writer.Commit()) << writer.Error();
    const std::string f = scratch::ReadAll(folder.File("song.wav"));
    EXPECT_EQ(U32(f, 40), 5u * 512 * 4);
    EXPECT_EQ(f.size(), kWavHeaderBytes + 5u * 512 * 4);
}

TEST(WavWriter, UnfinishedOrRefusedWriteKeepsTheOldFile) {
    scratch::TestFolder folder("wav-keep");
    const std::string path = folder.File("song.wav");
    scratch::WriteAll(path, "the previous rendering");
    const std::vector<std::int16_t> frames(2 * 100, 5);
    {
        WavWriter abandoned;
        ASSERT_TRUE(abandoned.Open(path, 44100));
        ASSERT_TRUE(abandoned.Append(frames));
        // Going out of scope without Commit: an interrupted render.
    }
    EXPECT_EQ(scratch::ReadAll(path), "the previous rendering");
    // The old file is the only entry, so the abandoned writer removed its partial output.
    EXPECT_EQ(folder.Count(), 1);

    WavWriter odd;
    ASSERT_TRUE(odd.Open(path, 44100));
    // Three samples are one and a half stereo frames. The refusal sticks to the writer, so Commit
    // fails as well instead of storing a file with the block missing.
    const std::vector<std::int16_t> half(3, 5);
    EXPECT_FALSE(odd.Append(half));
    EXPECT_FALSE(odd.Commit());
    EXPECT_FALSE(odd.Error().empty());
    EXPECT_EQ(scratch::ReadAll(path), "the previous rendering");
    EXPECT_EQ(folder.Count(), 1);
}

TEST(WavWriter, ClearMessagesForImpossibleTargets) {
    scratch::TestFolder folder("wav-errors");
    const std::vector<std::int16_t> frames(2, 0);
    const struct {
        std::string path;
        int sampleRate;
        const char* mentions;
    } cases[] = {
        {folder.File("missing/out.wav"), 44100, "missing/out.wav"},
        {"", 44100, "without a name"},
        {folder.File("out.wav"), 0, "sample rate"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteWav(c.path, frames, c.sampleRate, &error)) << c.path;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    // None of the refused writes may leave a file, not even an empty one.
    EXPECT_EQ(folder.Count(), 0);
}

// A writer that was never opened reports the failure with a message, like any other.
TEST(WavWriter, CommitWithoutOpenIsAnError) {
    WavWriter writer;
    EXPECT_FALSE(writer.Commit());
    EXPECT_FALSE(writer.Error().empty());
}

}  // namespace
}  // namespace velmora::midi
