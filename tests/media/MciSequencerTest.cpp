// The sequencer device: a MIDI file's messages at their times by its tempo map, a stretch of it
// played with the instruments set up first and every note released at the end, and the
// device's own thread sending them.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "media/MciSequence.h"
#include "media/SequencePlayback.h"
#include "media/SequencerOutput.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::string Chunk(const char* tag, const std::string& body) {
    std::string out(tag, 4);
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>(body.size() >> (8 * i)));
    return out + body;
}

// Format 1 at 96 ticks a quarter: 60 quarters a minute, then 120 from tick 192. Track 1: a
// program, a controller, and two notes at 1 s - 2 s and 2.5 s - 3 s.
std::string TestFile() {
    const std::string conductor = std::string("\x00\xFF\x51\x03\x0F\x42\x40", 7) +
                                  std::string("\x81\x40\xFF\x51\x03\x07\xA1\x20", 8) +
                                  std::string("\x00\xFF\x2F\x00", 4);
    const std::string notes = std::string("\x00\xC0\x05\x00\xB0\x07\x64", 7) +
                              std::string("\x60\x90\x3C\x64\x60\x80\x3C\x00", 8) +
                              std::string("\x60\x90\x40\x64\x60\x40\x00", 7) +  // running status
                              std::string("\x00\xFF\x2F\x00", 4);
    return Chunk("MThd", std::string("\x00\x01\x00\x02\x00\x60", 6)) + Chunk("MTrk", conductor) +
           Chunk("MTrk", notes);
}

class MciSequencerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("velmora-seq-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        path_ = (dir_ / "tune.mid").string();
        std::ofstream(path_, std::ios::binary) << TestFile();
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    std::string path_;
};

TEST_F(MciSequencerTest, MessagesFollowTheTempoMap) {
    const MciSequence s = ReadMciSequence(path_);
    ASSERT_EQ(s.Code, MciCode::Success);
    std::vector<std::pair<std::int64_t, Bytes>> got;
    for (const SequencedMessage& m : s.Messages)
        got.emplace_back(m.Micros, Bytes(m.Bytes, m.Bytes + m.Length));
    const std::vector<std::pair<std::int64_t, Bytes>> expected = {
        {0, {0xC0, 5}},
        {0, {0xB0, 7, 100}},
        {1'000'000, {0x90, 60, 100}},
        {2'000'000, {0x80, 60, 0}},
        {2'500'000, {0x90, 64, 100}},
        {3'000'000, {0x90, 64, 0}},
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(s.LengthMs, 3000);
    EXPECT_EQ(ReadMciSequence((dir_ / "none.mid").string()).Code, MciCode::FileNotFound);
    std::ofstream(dir_ / "bad.mid", std::ios::binary) << "RIFF\0\0\0\0WAVE";
    EXPECT_EQ(ReadMciSequence((dir_ / "bad.mid").string()).Code, MciCode::NotMidiFile);
}

TEST_F(MciSequencerTest, AStretchPlaysWithItsSetupAndEndsWithEveryNoteReleased) {
    const MciSequence s = ReadMciSequence(path_);
    std::vector<Bytes> sent;
    SequencePlayback play(s, 1500, 2700, [&](std::span<const std::uint8_t> b) {
        sent.emplace_back(b.begin(), b.end());
    });
    // The program and controller before the start, at once; the note sounding at 1.5 s is not.
    EXPECT_EQ(sent, (std::vector<Bytes>{{0xC0, 5}, {0xB0, 7, 100}}));
    EXPECT_EQ(play.NextDue(), 500'000);  // the note-off at 2 s
    EXPECT_TRUE(play.SendDue(1'000'000));
    EXPECT_EQ(sent.size(), 4u);  // the note-off at 2 s, the note-on at 2.5 s
    EXPECT_EQ(play.NextDue(), 1'200'000);
    EXPECT_FALSE(play.SendDue(1'200'000));
    EXPECT_EQ(sent, (std::vector<Bytes>{{0xC0, 5},
                                        {0xB0, 7, 100},
                                        {0x80, 60, 0},
                                        {0x90, 64, 100},
                                        {0x80, 64, 0},
                                        {0xB0, 123, 0}}));
    play.Finish();  // once only
    EXPECT_EQ(sent.size(), 6u);
}

TEST_F(MciSequencerTest, TheDeviceThreadSendsThePlayAndAStopReleasesIt) {
    std::mutex lock;
    std::condition_variable done;
    std::vector<Bytes> sent;
    MciOpenedOutput opened = OpenSequencerOutput(path_, [&](std::span<const std::uint8_t> b) {
        const std::lock_guard<std::mutex> hold(lock);
        sent.emplace_back(b.begin(), b.end());
        done.notify_all();
    });
    ASSERT_EQ(opened.Code, MciCode::Success);
    EXPECT_EQ(opened.Output->LengthMs(), 3000);
    const Bytes allOff{0xB0, 123, 0};
    opened.Output->Play(2480, 2530);  // the note-on at 2.5 s, then the end
    {
        std::unique_lock<std::mutex> hold(lock);
        done.wait(hold, [&] { return !sent.empty() && sent.back() == allOff; });
        EXPECT_EQ(sent, (std::vector<Bytes>{
                            {0xC0, 5}, {0xB0, 7, 100}, {0x90, 64, 100}, {0x80, 64, 0}, allOff}));
        sent.clear();
    }
    // A long play stopped at once still ends in silence.
    opened.Output->Play(1500, 3000);
    opened.Output->Stop();
    const std::lock_guard<std::mutex> hold(lock);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), allOff);
}

}  // namespace
}  // namespace velmora
