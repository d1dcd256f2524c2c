#include "notation/draw/GlyphMap.h"

#include <array>

#include "notation/draw/NotationGlyphs.h"

namespace velmora {
namespace {

// One staff step is an eighth of an em (a staff space is a quarter).
constexpr double kStep = 0.125;

// The original rests stand at the steps the layout gives them (whole, half and quarter 6,
// eighth 7, sixteenth and 32nd 5, 64th 3, 128th 2); SMuFL rests hang from (whole) or centre on
// (the others) the line their origin lies on. A whole rest hangs from the fourth line (step 8),
// all other rests sit on or centre on the middle line (step 6).
constexpr double RestDy(int fromStep, int toStep) {
    return -(toStep - fromStep) * kStep;
}

// The drawing puts an accidental's origin one staff space left of its head (more for a staggered
// column). Each sign is moved so that its right edge, whatever its width, ends a fifth of a staff
// space before the head: the narrow natural and flat would otherwise stand apart from their notes.
// width is the glyph's advance in staff spaces.
constexpr double AccidentalDx(double width) {
    return (1.0 - 0.2 - width) * kStep * 2;
}

const std::array kMappings = {
    GlyphMapping{glyph::kSharp, u'\uE262', "accidentalSharp", AccidentalDx(0.996), 0},
    GlyphMapping{glyph::kFlat, u'\uE260', "accidentalFlat", AccidentalDx(0.904), 0},
    GlyphMapping{glyph::kNatural, u'\uE261', "accidentalNatural", AccidentalDx(0.672), 0},
    GlyphMapping{glyph::kDoubleSharp, u'\uE263', "accidentalDoubleSharp", AccidentalDx(0.988), 0},
    GlyphMapping{glyph::kDoubleFlat, u'\uE264', "accidentalDoubleFlat", AccidentalDx(1.644), 0},
    // Heads.
    GlyphMapping{221, u'\uE0A0', "noteheadDoubleWhole", 0, 0},
    GlyphMapping{119, u'\uE0A2', "noteheadWhole", 0, 0},
    GlyphMapping{250, u'\uE0A3', "noteheadHalf", 0, 0},
    GlyphMapping{246, u'\uE0A4', "noteheadBlack", 0, 0},
    GlyphMapping{207, u'\uE0A4', "noteheadBlack", 0, 0},
    // Notes with stem and flags, stem up and stem down.
    GlyphMapping{104, u'\uE1D3', "noteHalfUp", 0, 0},
    GlyphMapping{72, u'\uE1D4', "noteHalfDown", 0, 0},
    GlyphMapping{113, u'\uE1D5', "noteQuarterUp", 0, 0},
    GlyphMapping{81, u'\uE1D6', "noteQuarterDown", 0, 0},
    GlyphMapping{101, u'\uE1D7', "note8thUp", 0, 0},
    GlyphMapping{69, u'\uE1D8', "note8thDown", 0, 0},
    GlyphMapping{120, u'\uE1D9', "note16thUp", 0, 0},
    GlyphMapping{88, u'\uE1DA', "note16thDown", 0, 0},
    GlyphMapping{114, u'\uE1DB', "note32ndUp", 0, 0},
    GlyphMapping{82, u'\uE1DC', "note32ndDown", 0, 0},
    GlyphMapping{198, u'\uE1DD', "note64thUp", 0, 0},
    GlyphMapping{239, u'\uE1DE', "note64thDown", 0, 0},
    GlyphMapping{141, u'\uE1DF', "note128thUp", 0, 0},
    GlyphMapping{130, u'\uE1E0', "note128thDown", 0, 0},
    // Rests.
    GlyphMapping{183, u'\uE4E3', "restWhole", 0, RestDy(6, 8)},
    GlyphMapping{238, u'\uE4E4', "restHalf", 0, 0},
    GlyphMapping{206, u'\uE4E5', "restQuarter", 0, 0},
    GlyphMapping{228, u'\uE4E6', "rest8th", 0, RestDy(7, 6)},
    GlyphMapping{197, u'\uE4E7', "rest16th", 0, RestDy(5, 6)},
    GlyphMapping{168, u'\uE4E8', "rest32nd", 0, RestDy(5, 6)},
    GlyphMapping{244, u'\uE4E9', "rest64th", 0, RestDy(3, 6)},
    GlyphMapping{229, u'\uE4EA', "rest128th", 0, RestDy(2, 6)},
    // Tuplet digits.
    GlyphMapping{188, u'\uE880', "tuplet0", 0, 0},
    GlyphMapping{193, u'\uE881', "tuplet1", 0, 0},
    GlyphMapping{170, u'\uE882', "tuplet2", 0, 0},
    GlyphMapping{163, u'\uE883', "tuplet3", 0, 0},
    GlyphMapping{162, u'\uE884', "tuplet4", 0, 0},
    GlyphMapping{176, u'\uE885', "tuplet5", 0, 0},
    GlyphMapping{164, u'\uE886', "tuplet6", 0, 0},
    GlyphMapping{166, u'\uE887', "tuplet7", 0, 0},
    GlyphMapping{165, u'\uE888', "tuplet8", 0, 0},
    GlyphMapping{187, u'\uE889', "tuplet9", 0, 0},
    // Time-signature digits sit on their baseline like text; the SMuFL ones centre on it.
    GlyphMapping{48, u'\uE080', "timeSig0", 0, -0.25},
    GlyphMapping{49, u'\uE081', "timeSig1", 0, -0.25},
    GlyphMapping{50, u'\uE082', "timeSig2", 0, -0.25},
    GlyphMapping{51, u'\uE083', "timeSig3", 0, -0.25},
    GlyphMapping{52, u'\uE084', "timeSig4", 0, -0.25},
    GlyphMapping{53, u'\uE085', "timeSig5", 0, -0.25},
    GlyphMapping{54, u'\uE086', "timeSig6", 0, -0.25},
    GlyphMapping{55, u'\uE087', "timeSig7", 0, -0.25},
    GlyphMapping{56, u'\uE088', "timeSig8", 0, -0.25},
    GlyphMapping{57, u'\uE089', "timeSig9", 0, -0.25},
    // Clefs, drawn on the line they name (G on the second line, F on the fourth).
    GlyphMapping{glyph::kUpperClef, u'\uE050', "gClef", 0, 0},
    GlyphMapping{glyph::kLowerClef, u'\uE062', "fClef", 0, 0},
    GlyphMapping{glyph::kDot, u'\uE1E7', "augmentationDot", 0, 0},
    // The ledger line glyph already reaches a third of a space left of its origin and is meant
    // to be drawn at the head's x; the drawing starts ledgers one ledger offset (a quarter of the
    // glyph's width, about a twenty-fifth of an em) left of the head, which this gives back.
    GlyphMapping{glyph::kLedger, u'\uE022', "legerLine", 0.04, 0},
    // The wide one reaches about half a staff space past both sides of a whole note's head.
    GlyphMapping{glyph::kLedgerWide, u'\uE023', "legerLineWide", 0, 0},
    // Flags begin at the stem's left edge, where the painter puts them.
    GlyphMapping{glyph::kFlag8thUp, u'\uE240', "flag8thUp", 0, 0},
    GlyphMapping{glyph::kFlag8thDown, u'\uE241', "flag8thDown", 0, 0},
    GlyphMapping{glyph::kFlagUp, u'\uE250', "flagInternalUp", 0, 0},
    GlyphMapping{glyph::kFlagDown, u'\uE251', "flagInternalDown", 0, 0},
    GlyphMapping{glyph::kBrace, u'\uE000', "brace", 0, 0},
    GlyphMapping{glyph::kStemUp, u'\uE210', "stem", 0, 0},
    GlyphMapping{glyph::kStemDown, u'\uE210', "stem", 0, 0},
};

}  // namespace

const GlyphMapping* MapGlyph(int code) {
    for (const GlyphMapping& m : kMappings) {
        if (m.Code == code) return &m;
    }
    return nullptr;
}

std::span<const GlyphMapping> GlyphMappings() {
    return kMappings;
}

char16_t FlagCodepoint(int flagCount, bool stemDown) {
    // flag8thUp E240, flag8thDown E241, flag16thUp E242 ... flag128thDown E249.
    if (flagCount < 1) flagCount = 1;
    if (flagCount > 5) flagCount = 5;
    return static_cast<char16_t>(0xE240 + 2 * (flagCount - 1) + (stemDown ? 1 : 0));
}

}  // namespace velmora
