#pragma once
// The settings of a printed score: measures per system, how key changes are shown, the two header
// lines and their font. They live for the program's run; all but the header texts are kept in the
// preferences file, the font as a 50-byte logical-font record (height in points, weight, italic,
// face name).
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace velmora {

inline constexpr int kHeaderFontRecordBytes = 50;
inline constexpr int kPrintHeaderTextLength = 31;
// Measures per system chosen by their content: as many as fit the line.
inline constexpr int kMeasuresByContent = 0;

// The header font; an empty face means the default text font at 12 points.
struct HeaderFontRecord {
    int Points = 0;  // 0: the default size
    int Weight = 0;  // 0 or 400 normal, 700 bold
    bool Italic = false;
    std::string Face;  // at most 31 bytes
};

struct NotationPrintSettings {
    int MeasuresPerSystem = 3;    // 2, 3 or 4, or kMeasuresByContent
    int KeySignatureDisplay = 1;  // 0 not shown, 1 text only, 2 text and graphics
    bool HeaderLine1On = true;
    bool HeaderLine2On = true;
    std::string HeaderText1;
    std::string HeaderText2;
    bool HeaderTextsNeedFilling = true;  // set again when a song is opened
    HeaderFontRecord HeaderFont;
};

NotationPrintSettings& ProgramPrintSettings();

// The checks of the print setup dialog: measures per system (by content, or 2 ... 4) and the key
// display brought into their ranges, each header text cut to 31 characters (at a character's
// start).
void CheckPrintSetup(NotationPrintSettings& settings);
// A text cut to at most 31 bytes without splitting a UTF-8 character.
std::string CutHeaderText(const std::string& text);

// The font record as the preferences file holds it; a record of zeros is the default font.
// Heights are read as their size whatever their sign, and kept within 4 ... 144 points.
HeaderFontRecord DecodeHeaderFont(std::span<const std::uint8_t, kHeaderFontRecordBytes> bytes);
void EncodeHeaderFont(const HeaderFontRecord& font,
                      std::span<std::uint8_t, kHeaderFontRecordBytes> bytes);

// The measures the print dialog's range asks for, 0-based: All (first 0, count -1: through one
// measure past the song) or From ... To, each held to 1 ... songMeasures + 1 and put in order.
struct PrintedMeasures {
    int First = 0;
    int Count = -1;
};
PrintedMeasures MeasuresToPrint(bool all, int from, int to, int songMeasures);

}  // namespace velmora
