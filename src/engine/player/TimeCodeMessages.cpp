/*
 * Encodes real frame counts as packed time-code labels and as MIDI time-code bytes, and decodes
 * such bytes again. Sending starts from LabelOfFrame, whose label QuarterFrameData or
 * FullFrameMessage splits into bytes; TimeCodeReceiver gathers eight nibbles in order, or takes
 * one full-frame message, and ends with a label and format. Rates appear in two forms: the nominal
 * 24, 25 or 30 that labels count in, and the exact rate at which frames pass, which differs for
 * drop-frame.
 */
#include "engine/player/TimeCodeMessages.h"

#include "song/MidiMessages.h"
#include "song/Smpte.h"

namespace velmora {

int TimeCodeRateCode(int smpteFormat) {
    switch (smpteFormat) {
        case kSmpte24:
            return 0;
        case kSmpte25:
            return 1;
        case kSmpte30Drop:
            return 2;
        default:
            return 3;
    }
}

int SmpteFormatOfRateCode(int rateCode) {
    // Masking to two bits lets callers pass a field shifted down from a byte without clearing the
    // bits above it.
    switch (rateCode & 3) {
        case 0:
            return kSmpte24;
        case 1:
            return kSmpte25;
        case 2:
            return kSmpte30Drop;
        default:
            return kSmpte30;
    }
}

double TimeCodeFrameRate(int smpteFormat) {
    switch (smpteFormat) {
        case kSmpte24:
            return 24.0;
        case kSmpte25:
            return 25.0;
        case kSmpte30Drop:
            return 30000.0 / 1001.0;
        default:
            return 30.0;
    }
}

namespace {

// Drop-frame counts as 30 here because its labels still run from 0 to 29 each second; only certain
// labels are skipped.
int NominalRate(int smpteFormat) {
    return smpteFormat == kSmpte24 ? 24 : smpteFormat == kSmpte25 ? 25 : 30;
}

SetupBlock SetupOfFormat(int smpteFormat) {
    SetupBlock setup;
    setup.SmpteFormat = static_cast<std::uint8_t>(smpteFormat);
    setup.FramesPerSecond = static_cast<std::uint8_t>(NominalRate(smpteFormat));
    return setup;
}

}  // namespace

// Ten drop-frame minutes hold 17982 real frames (18000 less 18 skipped labels), and each minute
// after the first of the ten holds 1798. Adding the skipped labels back allows plain division by
// 30: frame 1800 becomes 1802, which is 00:01:00 frame 02. Negative counts give label zero and
// hours wrap at 24.
std::uint32_t LabelOfFrame(std::int64_t realFrame, int smpteFormat) {
    if (realFrame < 0) realFrame = 0;
    std::int64_t n = realFrame;
    if (smpteFormat == kSmpte30Drop) {
        const std::int64_t tens = n / 17982;
        const std::int64_t rest = n % 17982;
        n += 18 * tens + (rest > 1 ? 2 * ((rest - 2) / 1798) : 0);
    }
    const int rate = NominalRate(smpteFormat);
    SmpteTime t;
    t.Frames = static_cast<int>(n % rate);
    const std::int64_t seconds = n / rate;
    t.Seconds = static_cast<int>(seconds % 60);
    t.Minutes = static_cast<int>((seconds / 60) % 60);
    t.Hours = static_cast<int>((seconds / 3600) % 24);
    return PackSmpte(t);
}

// Each field goes out low nibble first, with the piece number in the high nibble: minute 37 (0x25)
// gives 0x45 for piece 4 and 0x52 for piece 5.
std::uint8_t QuarterFrameData(std::uint32_t label, int piece, int smpteFormat) {
    const SmpteTime t = UnpackSmpte(label);
    int value = 0;
    switch (piece & 7) {
        case 0:
            value = t.Frames & 0x0F;
            break;
        case 1:
            value = (t.Frames >> 4) & 0x01;
            break;
        case 2:
            value = t.Seconds & 0x0F;
            break;
        case 3:
            value = (t.Seconds >> 4) & 0x03;
            break;
        case 4:
            value = t.Minutes & 0x0F;
            break;
        case 5:
            value = (t.Minutes >> 4) & 0x03;
            break;
        case 6:
            value = t.Hours & 0x0F;
            break;
        case 7:
            // The last piece shares its nibble between the top hour bit and the rate code, so hour
            // 17 in drop-frame gives 0x75.
            value = ((t.Hours >> 4) & 0x01) | (TimeCodeRateCode(smpteFormat) << 1);
            break;
    }
    return static_cast<std::uint8_t>(((piece & 7) << 4) | value);
}

std::array<std::uint8_t, 10> FullFrameMessage(std::uint32_t label, int smpteFormat) {
    const SmpteTime t = UnpackSmpte(label);
    return {kSysexStart,
            0x7F,
            0x7F,
            0x01,
            0x01,
            static_cast<std::uint8_t>((TimeCodeRateCode(smpteFormat) << 5) | (t.Hours & 0x1F)),
            static_cast<std::uint8_t>(t.Minutes & 0x3F),
            static_cast<std::uint8_t>(t.Seconds & 0x3F),
            static_cast<std::uint8_t>(t.Frames & 0x1F),
            kSysexEnd};
}

// Drops only the run in progress; the last completed label and its format stay readable.
void TimeCodeReceiver::Reset() {
    nibbles_ = {};
    expected_ = 0;
}

bool TimeCodeReceiver::Receive(std::span<const std::uint8_t> bytes) {
    // The third byte is not compared, so a full-frame message is accepted whatever device number
    // it carries.
    if (bytes.size() == 10 && bytes[0] == kSysexStart && bytes[1] == 0x7F && bytes[3] == 0x01 &&
        bytes[4] == 0x01 && bytes[9] == kSysexEnd) {
        format_ = SmpteFormatOfRateCode(bytes[5] >> 5);
        label_ = PackSmpte({bytes[5] & 0x1F, bytes[6] & 0x3F, bytes[7] & 0x3F, bytes[8] & 0x1F});
        expected_ = 0;
        fromQuarterFrames_ = false;
        return true;
    }
    if (bytes.size() != 2 || bytes[0] != kTimeCodeQuarterFrame) return false;
    const int piece = (bytes[1] >> 4) & 7;
    if (piece != expected_) {
        // A run starts only at piece 0; anything out of order waits for the next run.
        expected_ = 0;
        // Piece 0 falls through and opens the new run itself, so a sender that restarts loses no
        // message.
        if (piece != 0) return false;
    }
    nibbles_[piece] = bytes[1] & 0x0F;
    expected_ = piece + 1;
    if (piece != 7) return false;
    expected_ = 0;
    format_ = SmpteFormatOfRateCode(nibbles_[7] >> 1);
    const SmpteTime t{(nibbles_[6] | ((nibbles_[7] & 1) << 4)), nibbles_[4] | (nibbles_[5] << 4),
                      nibbles_[2] | (nibbles_[3] << 4), nibbles_[0] | (nibbles_[1] << 4)};
    // The code spelled by a run is the frame at which the run began; two frames have passed.
    const SetupBlock setup = SetupOfFormat(format_);
    // Adding the two frames to a frame count, not to the frames field, carries into seconds and
    // passes over skipped labels: drop-frame 00:00:59 frame 28 becomes 00:01:00 frame 02.
    label_ = LabelOfFrame(FrameCount(PackSmpte(t), setup) + 2, format_);
    fromQuarterFrames_ = true;
    return true;
}

}  // namespace velmora
