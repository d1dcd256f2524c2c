#pragma once
// The one table that turns character codes of the notation font into glyphs of the SMuFL music
// font that stands in for it. Each entry carries the SMuFL glyph name (to find its metrics) and an
// offset, in ems of the font, that puts the glyph where the drawing expects the original one:
// the original rests, clefs and digits have other origins than their SMuFL counterparts.
#include <span>

namespace velmora {

struct GlyphMapping {
    int Code;            // character code of the notation font
    char16_t Codepoint;  // SMuFL code point (all lie in the Private Use Area)
    const char* Name;    // SMuFL glyph name
    double DxEm;         // added to x, in ems (font height); positive moves right
    double DyEm;         // added to y, in ems; positive moves down
};

// The mapping of a code; null for a code the notation font does not have.
const GlyphMapping* MapGlyph(int code);
std::span<const GlyphMapping> GlyphMappings();

// The SMuFL flag glyph that stands for the whole stack of flags of a value (1 eighth ... 5 128th).
char16_t FlagCodepoint(int flagCount, bool stemDown);

}  // namespace velmora
