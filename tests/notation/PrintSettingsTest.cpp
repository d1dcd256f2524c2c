// The print setup's checks, the measures a print range asks for, and the header font as the
// preferences file keeps it.
#include <gtest/gtest.h>

#include <array>

#include "notation/PrintSettings.h"

namespace velmora {
namespace {

TEST(PrintSettingsTest, TheSetupChecksHoldEveryValueToItsRange) {
    struct Case {
        int measures, keys, wantMeasures, wantKeys;
    };
    const Case cases[] = {{3, 1, 3, 1},
                          {1, -1, 2, 0},
                          {16, 3, 4, 2},
                          {2, 2, 2, 2},
                          {kMeasuresByContent, 1, kMeasuresByContent, 1},
                          {-1, 1, 2, 1}};
    for (const Case& c : cases) {
        NotationPrintSettings s;
        s.MeasuresPerSystem = c.measures;
        s.KeySignatureDisplay = c.keys;
        CheckPrintSetup(s);
        EXPECT_EQ(s.MeasuresPerSystem, c.wantMeasures) << c.measures;
        EXPECT_EQ(s.KeySignatureDisplay, c.wantKeys) << c.keys;
    }
    NotationPrintSettings s;
    s.HeaderText1 = std::string(40, 'x');
    s.HeaderText2 = std::string(30, 'a') + "\xC3\xA9";  // the é would cross the 31st byte
    CheckPrintSetup(s);
    EXPECT_EQ(s.HeaderText1, std::string(31, 'x'));
    EXPECT_EQ(s.HeaderText2, std::string(30, 'a'));
}

TEST(PrintSettingsTest, ThePrintRangeIsHeldToTheSongAndOneMeasureMore) {
    struct Case {
        bool all;
        int from, to, songMeasures, first, count;
    };
    const Case cases[] = {
        {true, 5, 9, 12, 0, -1},    // All: from the start through one measure past the song
        {false, 1, 4, 12, 0, 4},    // Measures From 1 To 4
        {false, 0, 99, 12, 0, 13},  // held to 1 ... 13
        {false, 9, 3, 12, 2, 7},    // put in order
        {false, 1, 1, 0, 0, 1},     // an empty song prints one empty system
    };
    for (const Case& c : cases) {
        const PrintedMeasures m = MeasuresToPrint(c.all, c.from, c.to, c.songMeasures);
        EXPECT_EQ(m.First, c.first) << c.from << "-" << c.to;
        EXPECT_EQ(m.Count, c.count) << c.from << "-" << c.to;
    }
}

TEST(PrintSettingsTest, TheHeaderFontRecordKeepsPointsWeightItalicAndFace) {
    std::array<std::uint8_t, kHeaderFontRecordBytes> bytes{};
    EXPECT_EQ(DecodeHeaderFont(bytes).Face, "");  // all zero: the default font
    EXPECT_EQ(DecodeHeaderFont(bytes).Points, 0);

    HeaderFontRecord font{14, 700, true, "DejaVu Serif"};
    EncodeHeaderFont(font, bytes);
    const HeaderFontRecord back = DecodeHeaderFont(bytes);
    EXPECT_EQ(back.Points, 14);
    EXPECT_EQ(back.Weight, 700);
    EXPECT_TRUE(back.Italic);
    EXPECT_EQ(back.Face, "DejaVu Serif");

    // A height stored negative (as a character height) is read by its size; absurd sizes and a
    // face without its terminating zero are held in bounds.
    bytes[0] = 0xF0;  // -16
    bytes[1] = 0xFF;
    EXPECT_EQ(DecodeHeaderFont(bytes).Points, 16);
    bytes[0] = 0x10;  // 10000
    bytes[1] = 0x27;
    std::fill(bytes.begin() + 18, bytes.end(), std::uint8_t{'A'});
    const HeaderFontRecord odd = DecodeHeaderFont(bytes);
    EXPECT_EQ(odd.Points, 144);
    EXPECT_EQ(odd.Face, std::string(31, 'A'));
}

}  // namespace
}  // namespace velmora
