// The wave device's output: the frames of the played stretch reach the sink byte for byte, a
// machine without sound output plays silently, and the interpreter starts and stops the output
// of a device as its commands say.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/mci/MciInterpreter.h"
#include "platform/mci/MciMediaFiles.h"
#include "platform/mci/WaveOutput.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Appends the lowest `bytes` bytes of the value, low byte first: 8000 in four bytes is 40 1F 00
// 00, in two bytes 40 1F.
void Le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// A wave file of 16-bit stereo at 8000 frames a second whose samples count up, so that every
// stretch of it is different; `claimed` overrides the data chunk's size.
std::string WaveBytes(int ms, std::int64_t claimed = -1, int formatTag = 1) {
    const std::uint32_t frames = static_cast<std::uint32_t>(8 * ms);
    std::string data;
    // Each frame has two samples, so one second is 16000 samples or 32000 bytes. The count would
    // wrap after 65536 samples, a little over four seconds, and longer files would repeat
    // themselves.
    for (std::uint32_t f = 0; f < frames * 2; ++f) Le(data, f & 0xFFFF, 2);
    std::string out = "RIFF";
    Le(out, static_cast<std::uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    Le(out, 16, 4);
    Le(out, static_cast<std::uint32_t>(formatTag), 2);
    // Two channels of 16 bits make a frame of 4 bytes, and 8000 frames make 32000 bytes a second.
    // These fields must agree with each other and with the samples above.
    Le(out, 2, 2);
    Le(out, 8000, 4);
    Le(out, 32000, 4);
    Le(out, 4, 2);
    Le(out, 16, 2);
    out += "LIST";  // a chunk the reader steps over
    Le(out, 3, 4);
    // The chunk says 3 bytes but takes up 4, since RIFF pads odd chunks to an even length. A
    // reader that skips just 3 would look for the next chunk one byte early and miss "data". The
    // explicit length keeps the zero byte in the string.
    out += std::string("abc\0", 4);
    out += "data";
    Le(out,
       claimed >= 0 ? static_cast<std::uint32_t>(claimed) : static_cast<std::uint32_t>(data.size()),
       4);
    return out + data;
}

// Keeps what it is given and says when the play has ended.
struct Capture {
    // Guards the fields below, because the sink may be called from another thread than the one
    // that runs the test.
    std::mutex lock;
    std::condition_variable done;
    std::vector<std::uint8_t> bytes;
    // Counts the ends of all plays and is not reset, so a test waits for 1 after its first play
    // and for 2 after its second.
    int finished = 0;
    // What the latest Finish was told: true when the sound was to be played out to its end.
    bool drained = false;
    bool refuseOpen = false;
    int opened = 0;
};

// Writes into a Capture owned by the test, since the output owns the sink and a test needs the
// bytes even after the sink is gone. The Capture must outlive the sink.
class CaptureSink : public PcmSink {
public:
    explicit CaptureSink(Capture& c) : c_(c) {}
    bool Open(const WaveFormat& format) override {
        const std::lock_guard<std::mutex> hold(c_.lock);
        ++c_.opened;
        // Write is given a count of frames and not of bytes, so the frame's size has to be kept
        // from here.
        frameBytes_ = static_cast<std::size_t>(format.BytesPerFrame);
        // A refused open is still counted in `opened`.
        return !c_.refuseOpen;
    }
    bool Write(const std::uint8_t* bytes, std::size_t frames) override {
        const std::lock_guard<std::mutex> hold(c_.lock);
        c_.bytes.insert(c_.bytes.end(), bytes, bytes + frames * frameBytes_);
        return true;
    }
    void Finish(bool drain) override {
        const std::lock_guard<std::mutex> hold(c_.lock);
        c_.drained = drain;
        ++c_.finished;
        // The count is raised under the lock before the wake-up, so a waiting test cannot miss it
        // between its check and its sleep.
        c_.done.notify_all();
    }

private:
    Capture& c_;
    std::size_t frameBytes_ = 1;
};

class WaveOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("velmora-wave-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    PcmSinkMaker Maker() {
        // Each call makes a new sink, but all of them fill the one capture_ of the fixture.
        return [this] { return std::make_unique<CaptureSink>(capture_); };
    }
    void WaitFinished(int count) {
        std::unique_lock<std::mutex> hold(capture_.lock);
        // The condition is checked before sleeping, so a play that ended before this call does not
        // leave the test waiting. There is no time limit: a play that never finishes hangs the
        // test.
        capture_.done.wait(hold, [&] { return capture_.finished >= count; });
    }

    fs::path dir_;
    Capture capture_;
};

TEST_F(WaveOutputTest, FormatsAreReadAndWhatCannotPlayIsRefused) {
    const WaveFormat plain = ReadWaveFormat(Write("a.wav", WaveBytes(1000)));
    EXPECT_EQ(plain.Code, MciCode::Success);
    EXPECT_EQ(plain.Channels, 2);
    EXPECT_EQ(plain.BytesPerFrame, 4);
    EXPECT_EQ(plain.Milliseconds, 1000);
    // At 8 frames a millisecond, 250 ms is frame 2000, and at 4 bytes a frame that is byte 8000 of
    // the samples.
    EXPECT_EQ(plain.ByteAt(250), 2000 * 4);
    // A moment past the end gives the end of the data, 32000, so that a stretch cut with ByteAt
    // stays within the samples.
    EXPECT_EQ(plain.ByteAt(5000), plain.DataBytes);
    // A data chunk that claims more than the file holds plays what is there.
    const WaveFormat cut = ReadWaveFormat(Write("cut.wav", WaveBytes(500, 1'000'000)));
    EXPECT_EQ(cut.Code, MciCode::Success);
    // The length comes from the 16000 bytes present and not from the million claimed, which would
    // give 31250 ms.
    EXPECT_EQ(cut.Milliseconds, 500);
    struct Case {
        std::string bytes;
        MciCode code;
    };
    const Case refused[] = {
        {WaveBytes(100, -1, 2), MciCode::NotWaveFile},  // compressed samples
        {"RIFF\x04\0\0\0WAVE", MciCode::NotWaveFile},   // no chunks
        {"MThd\0\0\0\x06", MciCode::NotWaveFile},
        {"", MciCode::NotWaveFile},
    };
    int n = 0;
    for (const Case& c : refused)
        EXPECT_EQ(ReadWaveFormat(Write("r" + std::to_string(n++) + ".wav", c.bytes)).Code, c.code)
            << n;
    // A file that is not there has a code of its own, apart from one that is there but is no wave
    // file.
    EXPECT_EQ(ReadWaveFormat((dir_ / "none.wav").string()).Code, MciCode::FileNotFound);
}

TEST_F(WaveOutputTest, ThePlayedStretchReachesTheSinkByteForByte) {
    const std::string bytes = WaveBytes(1000);
    const std::string path = Write("take.wav", bytes);
    MciOpenedOutput opened = OpenWaveOutput(path, Maker());
    ASSERT_EQ(opened.Code, MciCode::Success);
    ASSERT_EQ(opened.Output->LengthMs(), 1000);
    // The stretch is 500 ms: bytes 8000 to 24000 of the samples, 16000 in all. The capture may be
    // looked at only after WaitFinished.
    opened.Output->Play(250, 750);
    WaitFinished(1);
    const WaveFormat format = ReadWaveFormat(path);
    // DataOffset counts from the start of the file. Here it is 56: 12 bytes of RIFF header, 24 of
    // fmt, 12 of LIST and 8 of the data chunk's header.
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data()) + format.DataOffset;
    const std::vector<std::uint8_t> expected(data + format.ByteAt(250), data + format.ByteAt(750));
    {
        // The lock is held for this block only. Kept through the next Play, it would block the
        // sink's calls, and WaitFinished would try to take a lock this thread already holds.
        const std::lock_guard<std::mutex> hold(capture_.lock);
        EXPECT_TRUE(capture_.drained);
        EXPECT_EQ(capture_.bytes, expected);
        // Emptied so that the size checked at the end is that of the second play alone.
        capture_.bytes.clear();
    }
    // Played again from the start it begins anew.
    opened.Output->Play(0, 1000);
    WaitFinished(2);
    // Stop comes before the lock is taken, so a sink call it might wait for can still go through.
    opened.Output->Stop();
    const std::lock_guard<std::mutex> hold(capture_.lock);
    EXPECT_EQ(capture_.bytes.size(), static_cast<std::size_t>(format.DataBytes));
    // The first sample is 0. A play that went on from the earlier start at 250 ms would begin with
    // sample 4000, 0x0FA0, whose low byte is A0.
    EXPECT_EQ(capture_.bytes.front(), 0);
}

TEST_F(WaveOutputTest, WithoutSoundOutputTheDevicePlaysSilently) {
    capture_.refuseOpen = true;
    const std::string path = Write("take.wav", WaveBytes(400));
    // The first maker in MciOutputs serves wave files and the second MIDI files, which this test
    // leaves empty.
    MciInterpreter mci(
        {}, {},
        MciOutputs{[&](const std::string& file) { return OpenWaveOutput(file, Maker()); }, {}});
    ASSERT_TRUE(mci.Send("open " + path + " alias take").Ok());
    ASSERT_TRUE(mci.Send("play take").Ok());
    // The mode follows the interpreter's own state, so the device counts as playing although its
    // sink would not open.
    EXPECT_EQ(mci.Send("status take mode").ReturnText, "playing");
    EXPECT_TRUE(mci.Send("stop take").Ok());
    EXPECT_TRUE(mci.Send("close all").Ok());
    const std::lock_guard<std::mutex> hold(capture_.lock);
    // After a refused Open, no samples may be written to the sink.
    EXPECT_TRUE(capture_.bytes.empty());
    // The sound card of the machine the tests run on, or its absence, makes no difference to
    // the answers.
    MciInterpreter card(
        {}, {}, MciOutputs{[](const std::string& file) { return OpenWaveOutput(file); }, {}});
    ASSERT_TRUE(card.Send("open " + path + " alias take").Ok());
    EXPECT_TRUE(card.Send("play take from 100 to 200").Ok());
    EXPECT_TRUE(card.Send("close take").Ok());
}

// What the interpreter asks of a device's output.
struct Calls {
    // One line for each call, in the order they came, so a test can compare the whole sequence at
    // once.
    std::vector<std::string> log;
};
// Stands in for real sound: it logs each request and plays nothing. The Calls it refers to must
// outlive it.
class FakeOutput : public MciMediaOutput {
public:
    explicit FakeOutput(Calls& calls) : calls_(calls) {}
    // Logged so that a test sees when the interpreter lets go of the output, and that it was
    // stopped before.
    ~FakeOutput() override { calls_.log.push_back("gone"); }
    [[nodiscard]] std::int64_t LengthMs() const override { return 3000; }
    void Play(std::int64_t from, std::int64_t to) override {
        calls_.log.push_back("play " + std::to_string(from) + " " + std::to_string(to));
    }
    void Stop() override { calls_.log.push_back("stop"); }

private:
    Calls& calls_;
};

TEST_F(WaveOutputTest, CommandsStartAndStopTheOutput) {
    // A MIDI header chunk alone: a 6-byte body with format 0, one track and 96 ticks to the
    // quarter note. The length of 14 is needed because the literal holds zero bytes.
    const std::string midi = Write("tune.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14));
    // Declared before the interpreter and so destroyed after it: if an assertion ends the test
    // early, the output's destructor still has a log to write to.
    Calls calls;
    std::int64_t now = 0;
    MciInterpreter mci(
        [&] { return now; }, {},
        MciOutputs{
            {}, [&](const std::string&) {
                return MciOpenedOutput{MciCode::Success, std::make_unique<FakeOutput>(calls)};
            }});
    ASSERT_TRUE(mci.Send("open " + midi + " alias tune").Ok());
    // The length is the one the output reports, since the header holds no notes to measure.
    EXPECT_EQ(mci.Send("status tune length").ReturnText, "3000");
    ASSERT_TRUE(mci.Send("play tune from 500 to 2500").Ok());
    // The play began at clock 0 from position 500, so at 700 it stands at 1200. Pausing stops the
    // output, and resuming starts it again from 1200 with the old end, 2500.
    now = 700;
    ASSERT_TRUE(mci.Send("pause tune").Ok());
    ASSERT_TRUE(mci.Send("resume tune").Ok());
    // Seeking stops the running play. The plain play after it covers the whole length, 0 to 3000,
    // and does not take over the earlier end of 2500.
    ASSERT_TRUE(mci.Send("seek tune to start").Ok());
    ASSERT_TRUE(mci.Send("play tune").Ok());
    ASSERT_TRUE(mci.Send("close tune").Ok());
    EXPECT_EQ(calls.log, (std::vector<std::string>{"play 500 2500", "stop", "play 1200 2500",
                                                   "stop", "play 0 3000", "stop", "gone"}));
}

}  // namespace
}  // namespace velmora
