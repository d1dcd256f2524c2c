#pragma once
// Character codes of the notation font. The drawing speaks in these codes only; GlyphMap turns
// each into a glyph of the music font installed on this machine.
namespace velmora::glyph {

inline constexpr int kSharp = 35;
inline constexpr int kFlat = 98;
inline constexpr int kNatural = 110;
// Signs the original code page lacks; written out for double-sharp and double-flat spellings.
inline constexpr int kDoubleSharp = 256;
inline constexpr int kDoubleFlat = 257;
// The music font's ledger line for a whole note's wide head; the drawing still speaks of it as
// the ledger line (kLedger).
inline constexpr int kLedgerWide = 258;
// The brace that joins the staves of a grand staff, drawn as tall as the two staves.
inline constexpr int kBrace = 259;

inline constexpr int kValueCodes = 9;  // ValueCode 0-8 have glyphs; 9 draws as 8
inline constexpr int kHeadUp[kValueCodes] = {221, 119, 250, 246, 246, 246, 246, 246, 246};
inline constexpr int kHeadDown[kValueCodes] = {221, 119, 250, 207, 207, 207, 207, 207, 207};
inline constexpr int kNoteUp[kValueCodes] = {221, 119, 104, 113, 101, 120, 114, 198, 141};
inline constexpr int kNoteDown[kValueCodes] = {221, 119, 72, 81, 69, 88, 82, 239, 130};
inline constexpr int kRest[kValueCodes] = {183, 183, 238, 206, 228, 197, 168, 244, 229};
inline constexpr int kTupletDigit[10] = {188, 193, 170, 163, 162, 176, 164, 166, 165, 187};
// Time-signature digits are the plain digit characters.
inline constexpr int kMeterDigit0 = 48;

inline constexpr int kUpperClef = 38;
inline constexpr int kLowerClef = 63;
inline constexpr int kDot = 46;
inline constexpr int kLedger = 95;
inline constexpr int kFlag8thUp = 106;
inline constexpr int kFlag8thDown = 74;
inline constexpr int kFlagUp = 107;
inline constexpr int kFlagDown = 75;
inline constexpr int kStemUp = 199;
inline constexpr int kStemDown = 200;
inline constexpr int kHeadWidthGlyph = 207;  // head width = its width - 1

// ValueCode held to the glyph tables (code 9, a value too short to write, draws as 128th).
inline constexpr int GlyphValue(int valueCode) {
    return valueCode < 0 ? 0 : valueCode >= kValueCodes ? kValueCodes - 1 : valueCode;
}

}  // namespace velmora::glyph
