// The built-in synthesizer with the real General MIDI SoundFont the set-up script installs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/midi/OfflineSynthOutput.h"
#include "platform/midi/SynthOutput.h"
#include "platform/midi/Synthesizer.h"
#include "platform/midi/TestFolder.h"
#include "platform/midi/WavWriter.h"

namespace velmora::midi {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kSmallSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kRate = 44100;
// A peak below this counts as silence: 1e-4 of full scale is -80 dB, or about three steps of a
// 16-bit sample.
constexpr float kSilence = 1e-4f;

// Takes the largest absolute value over both channels together; an empty buffer gives 0.
float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

class SynthesizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SynthesizerOptions options;
        options.soundFontPath = kSmallSoundFont;
        options.sampleRate = kRate;
        std::string error;
        synth = Synthesizer::Create(options, &error);
        // A fatal failure here keeps GoogleTest from running the test body, so the tests use synth
        // without checking it again.
        ASSERT_NE(synth, nullptr) << error << " (scripts/setup.sh installs timgm6mb-soundfont)";
    }
    // The assertion leaves only this helper: after a refused message the test is marked failed but
    // carries on.
    void Send(MidiPort port, Bytes bytes) { ASSERT_TRUE(synth->Send(port, bytes)); }
    // Frames are stereo pairs, left then right, hence two floats for each. Every call continues
    // where the last one stopped, so rendering is also how a test lets time pass.
    std::vector<float> Render(int frames) {
        std::vector<float> out(static_cast<std::size_t>(2 * frames));
        synth->RenderFloat(out.data(), frames);
        return out;
    }

    std::unique_ptr<Synthesizer> synth;
};

TEST_F(SynthesizerTest, IsSilentUntilANoteIsPlayed) {
    EXPECT_LT(Peak(Render(kRate / 10)), kSilence);
}

TEST_F(SynthesizerTest, NoteOnSoundsOnBothPorts) {
    for (MidiPort port : {MidiPort::A, MidiPort::B}) {
        // Without the reset, port A's note could still be sounding and pass for port B's.
        synth->Reset();
        Render(kRate / 100);
        Send(port, {0x90, 60, 100});
        const std::vector<float> sound = Render(kRate / 4);
        EXPECT_GT(Peak(sound), 0.01f) << PortLetter(port);
        // Both channels of the stereo pair carry the note.
        float left = 0, right = 0;
        for (std::size_t i = 0; i < sound.size(); i += 2) {
            left = std::max(left, std::fabs(sound[i]));
            right = std::max(right, std::fabs(sound[i + 1]));
        }
        EXPECT_GT(left, 0.001f);
        EXPECT_GT(right, 0.001f);
    }
}

TEST_F(SynthesizerTest, AllNotesOffLetsTheSoundDieAway) {
    Send(MidiPort::A, {0x90, 60, 100});
    Send(MidiPort::A, {0x90, 64, 100});
    Send(MidiPort::A, {0x99, 38, 120});  // a snare on the drum channel
    ASSERT_GT(Peak(Render(kRate / 4)), 0.01f);
    // Controller 123 is all notes off and acts on one channel, so the drum channel (0xB9) needs a
    // message of its own.
    Send(MidiPort::A, {0xB0, 123, 0});
    Send(MidiPort::A, {0xB9, 123, 0});
    // Release and reverb tail: quiet well within three seconds, and no voice left.
    bool silent = false;
    for (int block = 0; block < 30 && !silent; ++block)
        silent = Peak(Render(kRate / 10)) < kSilence;
    EXPECT_TRUE(silent);
    // One more block, in case the quiet one was only a gap in the sound.
    EXPECT_LT(Peak(Render(kRate / 10)), kSilence);
    // The voices end too (the drum sample plays out without a note-off).
    int block = 0;
    while (synth->ActiveVoices() > 0 && block++ < 50) Render(kRate / 10);
    // The loop above gives up after 50 blocks, five seconds, so a voice that never ends fails here
    // instead of hanging the test.
    EXPECT_EQ(synth->ActiveVoices(), 0) << "after " << block << " blocks";
}

// Both ports use channel 1 here, so a synthesizer that merged the ports would cut B's note with
// A's message.
TEST_F(SynthesizerTest, PortsKeepTheirChannelsApart) {
    Send(MidiPort::B, {0x90, 60, 100});
    Send(MidiPort::A, {0xB0, 120, 0});  // all sound off on port A's channel 1 only
    EXPECT_GT(Peak(Render(kRate / 4)), 0.01f);
    Send(MidiPort::B, {0xB0, 120, 0});
    // A few frames are rendered first so that the message has taken effect before the voices are
    // counted.
    Render(256);
    EXPECT_EQ(synth->ActiveVoices(), 0);
}

TEST_F(SynthesizerTest, NoteFedAtAFrameStartsThere) {
    // Frame 22050 lies inside a 64-frame block (22016 to 22079), so the exact first frame of sound
    // is not tested. One block on each side is left out: silence is required before frame 21986
    // and sound from 22114 on.
    const std::int64_t start = kRate / 2;
    const Bytes noteOn = {0x90, 67, 110};
    ASSERT_TRUE(synth->FeedAt(start, MidiPort::A, noteOn));
    const std::vector<float> sound = Render(kRate);
    // Counted in frames, not samples: 44100, though the buffer holds 88200 floats.
    EXPECT_EQ(synth->FramesRendered(), kRate);
    // The synthesizer starts notes on 64-frame block boundaries.
    const std::vector<float> before(sound.begin(), sound.begin() + 2 * (start - 64));
    const std::vector<float> after(sound.begin() + 2 * (start + 64), sound.end());
    EXPECT_LT(Peak(before), kSilence);
    EXPECT_GT(Peak(after), 0.01f);
}

TEST_F(SynthesizerTest, RendersSixteenBitSamples) {
    Send(MidiPort::A, {0x90, 60, 127});
    std::vector<std::int16_t> out(2 * kRate / 4);
    synth->RenderInt16(out.data(), kRate / 4);
    const auto peak = std::max_element(out.begin(), out.end(), [](std::int16_t a, std::int16_t b) {
        return std::abs(a) < std::abs(b);
    });
    // 300 is about 0.009 of full scale, close to the 0.01 the float tests ask for.
    EXPECT_GT(std::abs(*peak), 300);
}

TEST_F(SynthesizerTest, RefusesBytesThatAreNotOneMessage) {
    // In order: no bytes, a data byte without a status, a note-on lacking its velocity, a program
    // change with one data byte too many, a data byte with its top bit set, and a sysex without
    // the closing F7.
    const Bytes bad[] = {{}, {0x40}, {0x90, 60}, {0xC0, 1, 2}, {0x90, 0x80, 1}, {0xF0, 0x7E}};
    for (const Bytes& bytes : bad)
        EXPECT_FALSE(synth->Send(MidiPort::A, bytes)) << ::testing::PrintToString(bytes);
    // System bytes are accepted and ignored; a GM reset sysex is understood.
    EXPECT_TRUE(synth->Send(MidiPort::A, Bytes{0xF8}));
    EXPECT_TRUE(synth->Send(MidiPort::A, Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
}

TEST(SynthesizerCreate, UnusableSoundFontGivesAClearError) {
    scratch::TestFolder folder("synth-soundfont");
    // The name has the right ending, so only the contents can give this file away.
    scratch::WriteAll(folder.File("notes.sf2"), "this is not a SoundFont");
    const struct {
        std::string path;
        const char* mentions;
    } cases[] = {
        {"", "no SoundFont"},
        {folder.File("missing.sf2"), "missing.sf2"},
        {folder.File("notes.sf2"), "not a SoundFont 2 file"},
        {folder.Path().string(), "not a SoundFont 2 file"},
    };
    for (const auto& c : cases) {
        SynthesizerOptions options;
        options.soundFontPath = c.path;
        std::string error;
        // Failure is a null result with the reason in error, which must carry both the
        // synthesizer's name and the cause. A folder given as the path gets the same message as a
        // file of the wrong kind.
        EXPECT_EQ(Synthesizer::Create(options, &error), nullptr) << c.path;
        EXPECT_NE(error.find("Velmora Synth: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(SynthOutput, PlaysWithoutAnAudioDevice) {
    // With the second option false the output opens without being audible, so no sound hardware is
    // needed.
    SynthOutput synth(SynthOutputOptions{kSmallSoundFont, false});
    EXPECT_EQ(synth.Name(), "Velmora Synth");
    EXPECT_EQ(synth.Kind(), MidiDeviceKind::Synthesizer);
    const Bytes noteOn = {0x90, 60, 100};
    EXPECT_FALSE(synth.SendShort(MidiPort::A, noteOn, 0));  // not open yet
    ASSERT_TRUE(synth.Open(MidiPort::A)) << synth.LastError();
    EXPECT_TRUE(synth.IsOpen(MidiPort::A));
    EXPECT_FALSE(synth.IsOpen(MidiPort::B));
    EXPECT_FALSE(synth.Audible());
    EXPECT_TRUE(synth.SendShort(MidiPort::A, noteOn, 0));
    // Opening is per port: A being open does not let B send.
    EXPECT_FALSE(synth.SendShort(MidiPort::B, noteOn, 0));
    const Bytes reset = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    EXPECT_TRUE(synth.SendLong(MidiPort::A, reset, 0));
    EXPECT_EQ(synth.Synth()->SoundFontPath(), kSmallSoundFont);
}

TEST(SynthOutput, ClosingAPortSilencesItsNotes) {
    SynthOutput synth(SynthOutputOptions{kSmallSoundFont, false});
    ASSERT_TRUE(synth.Open(MidiPort::A)) << synth.LastError();
    const Bytes noteOn = {0x90, 60, 100};
    ASSERT_TRUE(synth.SendShort(MidiPort::A, noteOn, 0));
    synth.Close(MidiPort::A);
    std::vector<float> out(2 * 4410);
    // The synthesizer outlives the closing of its port. The second render overwrites the first, so
    // the note has a tenth of a second to fade and only the tenth after that is measured.
    synth.Synth()->RenderFloat(out.data(), 4410);
    synth.Synth()->RenderFloat(out.data(), 4410);
    EXPECT_LT(Peak(out), kSilence);
}

TEST(SynthOutput, WithoutAnySoundFontOpenFailsWithTheReason) {
    scratch::TestFolder empty("synth-no-soundfont");
    // An empty path makes Open search for a SoundFont; the third option points that search at an
    // empty folder.
    SynthOutput synth(SynthOutputOptions{"", false, empty.Path().string()});
    EXPECT_FALSE(synth.Open(MidiPort::A));
    EXPECT_FALSE(synth.IsOpen(MidiPort::A));
    EXPECT_NE(synth.LastError().find("no General MIDI SoundFont found"), std::string::npos)
        << synth.LastError();
    const Bytes noteOn = {0x90, 60, 100};
    EXPECT_FALSE(synth.SendShort(MidiPort::A, noteOn, 0));
}

}  // namespace
}  // namespace velmora::midi

namespace velmora::midi {
namespace {

TEST(OfflineSynthOutput, RendersASongToAWavFile) {
    SynthesizerOptions options;
    options.soundFontPath = kSmallSoundFont;
    std::string error;
    // The sample rate keeps its default, which the checks below take to be kRate. Should Create
    // return null, Open fails and the next line prints the reason.
    OfflineSynthOutput out(Synthesizer::Create(options, &error));
    ASSERT_TRUE(out.Open(MidiPort::A)) << error;
    const Bytes program = {0xC0, 19}, on = {0x90, 60, 100}, off = {0x80, 60, 0};
    ASSERT_TRUE(out.SendShort(MidiPort::A, program, 0));
    // Times are in microseconds: 250'000 is frame 11025 at 44100 Hz. Messages are queued first and
    // take effect as rendering reaches their time.
    ASSERT_TRUE(out.SendShort(MidiPort::A, on, 250'000));
    ASSERT_TRUE(out.SendShort(MidiPort::A, off, 500'000));
    EXPECT_FALSE(out.SendShort(MidiPort::B, on, 0));  // port B was not opened

    scratch::TestFolder folder("offline-render");
    WavWriter wav;
    ASSERT_TRUE(wav.Open(folder.File("song.wav"), kRate));
    std::vector<std::int16_t> block(2 * 1024);
    std::int64_t firstSound = -1;
    // Whole blocks of 1024 frames are rendered, so the loop ends past one second: 44 blocks, 45056
    // frames. The file size below is therefore worked out from FramesRendered, not from kRate.
    while (out.Synth().FramesRendered() < kRate) {
        // Read before rendering, which moves the counter on; it is the frame number of the block's
        // first sample pair.
        const std::int64_t at = out.Synth().FramesRendered();
        out.Synth().RenderInt16(block.data(), 1024);
        for (std::size_t i = 0; i < block.size() && firstSound < 0; ++i) {
            // Two samples make a frame: sample 1600 of the block starting at frame 10240 is frame
            // 11040.
            if (std::abs(block[i]) > 30) firstSound = at + static_cast<std::int64_t>(i / 2);
        }
        ASSERT_TRUE(wav.Append(block));
    }
    ASSERT_TRUE(wav.Commit()) << wav.Error();
    // The note starts a quarter of a second in, to within the synthesizer's block.
    EXPECT_GE(firstSound, kRate / 4);
    // The accepted range is 11025 to 11280. If nothing sounded, firstSound is still -1 and the
    // check before this one fails.
    EXPECT_LT(firstSound, kRate / 4 + 256);
    EXPECT_EQ(scratch::ReadAll(folder.File("song.wav")).size(),
              kWavHeaderBytes + 4u * out.Synth().FramesRendered());
}

TEST(OfflineSynthOutput, WithoutASynthesizerOpenFails) {
    OfflineSynthOutput out(nullptr);
    EXPECT_FALSE(out.Open(MidiPort::A));
    EXPECT_FALSE(out.LastError().empty());
}

}  // namespace
}  // namespace velmora::midi
