// The media command interpreter: hostile strings are refused with their own codes, the wave and
// sequencer devices follow their files, and every other device type says it is not supported.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/mci/MciInterpreter.h"
#include "platform/mci/MciMediaFiles.h"
#include "platform/mci/MciWords.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A PCM wave file of `ms` milliseconds of silence: 8000 frames a second, mono, 8 bits.
std::string WriteWave(const fs::path& path, int ms) {
    // Eight frames of one byte each make a millisecond, so the 2000 ms file of the fixture holds
    // 16000 data bytes.
    const std::uint32_t data = static_cast<std::uint32_t>(8 * ms);
    std::string bytes = "RIFF";
    auto le32 = [&](std::uint32_t v) {
        // RIFF numbers are stored low byte first: 8000, which is 0x1F40, becomes 40 1F 00 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto le16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<char>(v));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the fmt chunk and 8
    // of the data chunk's header, then the samples. With the 8 bytes before it, the whole file is
    // 44 bytes plus the data.
    le32(36 + data);
    bytes += "WAVEfmt ";
    // The fmt chunk has a 16-byte body: PCM tag, one channel, frames a second, bytes a second,
    // bytes per frame and bits per sample. The two rates are equal because a frame is one byte.
    le32(16);
    le16(1);
    le16(1);
    le32(8000);
    le32(8000);
    le16(1);
    le16(8);
    bytes += "data";
    le32(data);
    // Samples of 8 bits are unsigned in a wave file, so silence is the middle value 0x80 and not
    // zero.
    bytes.append(data, '\x80');
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

class MciInterpreterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("velmora-mci-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        wave_ = WriteWave(dir_ / "take.wav", 2000);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The clock starts away from zero, so a position taken straight from the clock, without
    // subtracting the start of the play, would show up as wrong.
    std::int64_t now_ = 1000;
    // The clock reads now_ anew at each call, so a test lets time pass by adding to now_ and never
    // has to sleep.
    MciInterpreter mci_{[this] { return now_; }};
    fs::path dir_;
    std::string wave_;
};

TEST(MciWords, HostileStringsAreRefusedWithTheirOwnCodes) {
    struct Case {
        std::string text;
        MciCode code;
    };
    // The length given with the zero-byte case matters: built from the bare literal, the string
    // would end after "play t" and the character to be refused would be lost.
    const Case cases[] = {
        {std::string(96, 'a'), MciCode::TooLong},
        {"open \"take.wav alias t", MciCode::OpenQuote},
        {"open take.wav\nrm -rf /", MciCode::BadCharacter},
        {std::string("play t\0x", 8), MciCode::BadCharacter},
        {"play t; rm -rf ~", MciCode::Success},  // words only: "t;" names no device
    };
    for (const Case& c : cases) EXPECT_EQ(SplitMciWords(c.text).Code, c.code) << c.text;
    // Quotes keep a file name with a space together as one word and are themselves left out of it.
    EXPECT_EQ(SplitMciWords("open \"my take.wav\" alias t").Words,
              (std::vector<std::string>{"open", "my take.wav", "alias", "t"}));
}

TEST_F(MciInterpreterTest, RefusesWhatItDoesNotDrive) {
    struct Case {
        std::string command;
        MciCode code;
    };
    // The refusals depend on different things: the device type, the path's text, the file's
    // presence, its contents or the command word. A backslash separates folders as a slash does,
    // so "a/..\b.wav" also counts as climbing to the parent.
    const Case cases[] = {
        {"open cdaudio alias cd", MciCode::UnsupportedDevice},
        {"open videodisc", MciCode::UnsupportedDevice},
        {"open film.avi alias f", MciCode::UnsupportedDevice},
        {"open ../secret.wav alias s", MciCode::ParentPath},
        {"open a/..\\b.wav", MciCode::ParentPath},
        {"open " + (dir_ / "none.wav").string(), MciCode::FileNotFound},
        {"open " + wave_ + " type sequencer alias s", MciCode::NotMidiFile},
        {"play nothing", MciCode::NotOpen},
        {"format c:", MciCode::UnknownCommand},
        {"sysinfo all quantity", MciCode::UnsupportedCommand},
        {"open new type sequencer alias n", MciCode::UnsupportedDevice},
        {"", MciCode::UnknownCommand},
        {"open", MciCode::NoDeviceName},
    };
    // One interpreter takes all the commands in turn, so a refused open that left a device behind
    // would show in the check after the loop.
    for (const Case& c : cases) EXPECT_EQ(mci_.Send(c.command).Code, c.code) << c.command;
    EXPECT_TRUE(mci_.Devices().empty());
}

TEST_F(MciInterpreterTest, WaveDevicePlaysSeeksAndEndsOnTheClock) {
    // The alias is given as "Take" and used as "take" from here on: aliases are compared without
    // regard to case, which is also why the second open collides.
    ASSERT_TRUE(mci_.Send("open " + wave_ + " type waveaudio alias Take").Ok());
    EXPECT_EQ(mci_.Send("open " + wave_ + " alias take").Code, MciCode::AliasInUse);
    EXPECT_EQ(mci_.Send("status take length").ReturnText, "2000");
    ASSERT_TRUE(mci_.Send("play take from 500 notify").Ok());
    // The position is the start of the play plus the time passed: 500 + 300 = 800.
    now_ += 300;
    EXPECT_EQ(mci_.Send("status take position").ReturnText, "800");
    EXPECT_EQ(mci_.Send("status take mode").ReturnText, "playing");
    ASSERT_TRUE(mci_.Send("pause take").Ok());
    // While the device is paused the clock runs on but the position stays at 800.
    now_ += 5000;
    EXPECT_EQ(mci_.Send("status take position").ReturnText, "800");
    ASSERT_TRUE(mci_.Send("resume take").Ok());
    // Resumed at 800, the play has 1200 ms left. After 5000 ms it has ended by itself, and the
    // position is held at the length, 2000, instead of running on to 5800.
    now_ += 5000;
    EXPECT_EQ(mci_.Send("status take mode").ReturnText, "stopped");
    EXPECT_EQ(mci_.Send("status take position").ReturnText, "2000");
    EXPECT_TRUE(mci_.Send("seek take to start").Ok());
    // The file is 2000 ms long, so 2001 is the first position outside it.
    EXPECT_EQ(mci_.Send("seek take to 2001").Code, MciCode::OutOfRange);
    EXPECT_EQ(mci_.Send("play take from x").Code, MciCode::BadNumber);
    // A negative position fails as a number, before its range matters.
    EXPECT_EQ(mci_.Send("play take from -5").Code, MciCode::BadNumber);
    EXPECT_EQ(mci_.Send("play take backwards").Code, MciCode::BadOption);
    EXPECT_TRUE(mci_.Send("cue take output").Ok());
    EXPECT_TRUE(mci_.Send("close take").Ok());
    EXPECT_EQ(mci_.Send("stop take").Code, MciCode::NotOpen);
}

TEST_F(MciInterpreterTest, SequencerOpensMidiFilesAndCloseAllEndsEverything) {
    // The corpus is reached through "..", which the interpreter refuses: name it directly.
    const std::string song = fs::canonical(VELMORA_CORPUS_DIR "/test-2-tracks-type-1.mid").string();
    // Checking the file by itself first tells a bad corpus file apart from a fault in the
    // interpreter's open.
    ASSERT_EQ(CheckMidiFile(song), MciCode::Success);
    // The path is quoted because the folder it lies in may have spaces in its name.
    ASSERT_TRUE(mci_.Send("open \"" + song + "\" type sequencer alias tune").Ok());
    ASSERT_TRUE(mci_.Send("open " + wave_ + " alias take").Ok());
    EXPECT_EQ(mci_.Send("status tune device type").ReturnText, "sequencer");
    EXPECT_TRUE(mci_.Send("close all").Ok());
    EXPECT_TRUE(mci_.Devices().empty());
}

TEST_F(MciInterpreterTest, SavingNeverReplacesAFileUnasked) {
    // "new" opens a wave device without a file, which the sequencer refuses.
    ASSERT_TRUE(mci_.Send("open new type waveaudio alias rec").Ok());
    EXPECT_TRUE(mci_.Send("cue rec input").Ok());
    EXPECT_EQ(mci_.Send("save rec ../up.wav").Code, MciCode::ParentPath);
    EXPECT_EQ(mci_.Send("save rec " + wave_).Code, MciCode::WouldReplace);
    // The size is still the 44 header bytes and 16000 samples written in SetUp, so the refused
    // save did not truncate the file.
    EXPECT_EQ(fs::file_size(wave_), 44u + 16000u);
}

}  // namespace
}  // namespace velmora
