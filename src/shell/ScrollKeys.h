#pragma once
// The keys that scroll a window: they become scroll messages to the kind's routine. With Ctrl
// held, or in the Conductor window, the vertical keys scroll horizontally; the Conductor window
// also turns Page Up, Page Down, Up and Down round, as moving up there moves forward in time.
#include <optional>

namespace velmora {

enum class ScrollKey { Home, End, PageUp, PageDown, Up, Down, Left, Right };

// Scroll codes.
inline constexpr int kScrollLineUp = 0;  // line up or left
inline constexpr int kScrollLineDown = 1;
inline constexpr int kScrollPageUp = 2;
inline constexpr int kScrollPageDown = 3;
inline constexpr int kScrollTop = 6;  // to the top or left end
inline constexpr int kScrollBottom = 7;

struct ScrollMessage {
    bool Vertical = true;
    int Code = 0;
    bool operator==(const ScrollMessage&) const = default;
};

ScrollMessage ScrollForKey(int kind, ScrollKey key, bool ctrl);
// The scroll key of a Qt key code, if it is one.
std::optional<ScrollKey> ScrollKeyOf(int qtKey);

}  // namespace velmora
