#pragma once
// The four notation sizes. The geometry of the notation is given at size 2 (a 24-pixel font and a
// staff space of 6); the other sizes scale it by their staff space.
namespace velmora {

struct NotationSize {
    int Index = 2;
    int FontHeight = 24;
    int StaffSpace = 6;
    int FlagOffset = 5;  // between stacked flag glyphs

    // A length given at size 2, at this size (to the nearest unit, halves away from zero).
    int Scaled(int units) const {
        int n = units * StaffSpace;
        return n >= 0 ? (n + 3) / 6 : -((-n + 3) / 6);
    }
};

inline constexpr int kNotationSizeCount = 4;
inline constexpr NotationSize kNotationSizes[kNotationSizeCount] = {
    {0, 16, 4, 1}, {1, 20, 5, 3}, {2, 24, 6, 5}, {3, 36, 9, 7}};
inline constexpr int kScreenNotationSize = 2;

// The size whose font height is fontHeight (16, 20, 24 or 36); false for any other height.
inline bool NotationSizeForHeight(int fontHeight, NotationSize& size) {
    for (const NotationSize& s : kNotationSizes) {
        if (s.FontHeight == fontHeight) {
            size = s;
            return true;
        }
    }
    return false;
}

}  // namespace velmora
