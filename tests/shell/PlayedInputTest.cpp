/*
 * Feeds raw MIDI bytes to a PlayedInputScan and checks which chords, program changes and
 * controller moves come out. A chord is reported only when the last held key goes up, and it then
 * lists its keys in the order they were pressed. The scan remembers the running status and the
 * held keys between bytes, so one test can split a message stream over several calls. Each test
 * starts with its own scan for that reason.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/PlayedInput.h"

namespace velmora {
namespace {

// Each byte completes at most one input, and the results keep the order in which they were
// completed.
std::vector<PlayedInput> Scan(PlayedInputScan& scan, const std::vector<int>& bytes) {
    std::vector<PlayedInput> found;
    for (int b : bytes)
        if (auto in = scan.Feed(static_cast<std::uint8_t>(b))) found.push_back(*in);
    return found;
}

TEST(PlayedInput, AChordEndsWhenEveryKeyIsReleased) {
    PlayedInputScan scan;
    // C-E-G pressed, E released early, then the others; running status and note-on velocity 0.
    auto found = Scan(scan, {0x91, 60, 100, 64, 90, 0x81, 64, 30, 0x91, 67, 80, 60, 0});
    EXPECT_TRUE(found.empty());
    // Only G (67) is still down: E had its own note-off, and the pair 60, 0 released C.
    EXPECT_EQ(scan.KeysHeld(), 1);
    // These bytes carry no status; the 0x91 from the previous call still applies.
    found = Scan(scan, {67, 0});
    ASSERT_EQ(found.size(), 1u);
    const StepChord& c = found[0].Chord;
    EXPECT_EQ(found[0].What, PlayedInput::Kind::Chord);
    // E counts although it was released before G was pressed, because C kept the chord open.
    ASSERT_EQ(c.Count, 3);
    EXPECT_EQ(c.Channel, 1);
    EXPECT_EQ((std::vector<int>{c.Pitches[0], c.Pitches[1], c.Pitches[2]}),
              (std::vector<int>{60, 64, 67}));
    EXPECT_EQ((std::vector<int>{c.OnVelocities[0], c.OnVelocities[1], c.OnVelocities[2]}),
              (std::vector<int>{100, 90, 80}));
    EXPECT_EQ(c.OffVelocities[1], 30);
    // A note-on with velocity 0 carries no release velocity, so C gets 64, while E keeps the 30
    // from its real note-off.
    EXPECT_EQ(c.OffVelocities[0], 64);
    // The next chord starts empty.
    found = Scan(scan, {0x90, 72, 50, 0x80, 72, 0});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Chord.Count, 1);
    EXPECT_EQ(found[0].Chord.Channel, 0);
}

TEST(PlayedInput, ProgramChangesControllersAndNoise) {
    PlayedInputScan scan;
    const auto found = Scan(scan, {
                                      0xFF, 0x90, 0x12, 0x00,     // a time stamp, not a note
                                      0xC3, 5,                    // program change
                                      0xB2, 7,    100,  1,    2,  // controllers, running status
                                      0xF0, 0x41, 0x10, 0xF7,     // sysex is skipped
                                      0xE0, 0,    64,             // pitch bend is not wanted
                                      0x45, 0x46,                 // data without status
                                      0x80, 61,   0,              // release of a key never seen
                                      0xF8,                       // clock
                                  });
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].What, PlayedInput::Kind::ProgramChange);
    EXPECT_EQ(found[0].Channel, 3);
    EXPECT_EQ(found[0].Number, 5);
    EXPECT_EQ(found[1].What, PlayedInput::Kind::Controller);
    EXPECT_EQ(found[1].Number, 7);
    EXPECT_EQ(found[1].Value, 100);
    // The pair 1, 2 reuses status 0xB2, so it is a second controller move.
    EXPECT_EQ(found[2].Number, 1);
    EXPECT_EQ(found[2].Value, 2);
    // The stray release of key 61 neither yields an empty chord nor takes the count below zero.
    EXPECT_EQ(scan.KeysHeld(), 0);
}

TEST(PlayedInput, MoreThanSixteenKeysAndRepeats) {
    PlayedInputScan scan;
    std::vector<int> bytes{0x90};
    for (int p = 40; p < 60; ++p) bytes.insert(bytes.end(), {p, 70});
    bytes.insert(bytes.end(), {40, 70});  // pressed again while held
    EXPECT_TRUE(Scan(scan, bytes).empty());
    // Keys 40 to 59 make 20; pressing 40 again does not count twice.
    EXPECT_EQ(scan.KeysHeld(), 20);
    bytes.clear();
    for (int p = 40; p < 60; ++p) bytes.insert(bytes.end(), {p, 0});
    const auto found = Scan(scan, bytes);
    ASSERT_EQ(found.size(), 1u);
    // The chord keeps the first sixteen keys, 40 to 55. The other four are dropped from it but
    // still count as held.
    EXPECT_EQ(found[0].Chord.Count, 16);
    EXPECT_EQ(found[0].Chord.Pitches[15], 55);
}

}  // namespace
}  // namespace velmora
