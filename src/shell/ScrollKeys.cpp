/*
 * Turns keys into scroll messages in two steps: ScrollKeyOf picks the scroll keys out of Qt's key
 * codes, and ScrollForKey chooses the code and direction for a window kind. Neither keeps any
 * state.
 */
#include "shell/ScrollKeys.h"

#include <Qt>

#include "resources/WindowKinds.h"

namespace velmora {

ScrollMessage ScrollForKey(int kind, ScrollKey key, bool ctrl) {
    const bool conductor = kind == kConductorWindow;
    ScrollMessage m;
    switch (key) {
        case ScrollKey::Home:
            // Home and End are not turned round for the Conductor window; only their direction
            // changes.
            m.Code = kScrollTop;
            break;
        case ScrollKey::End:
            m.Code = kScrollBottom;
            break;
        case ScrollKey::PageUp:
            // In the Conductor window Page Up thus gives kScrollPageDown with Vertical false.
            m.Code = conductor ? kScrollPageDown : kScrollPageUp;
            break;
        case ScrollKey::PageDown:
            m.Code = conductor ? kScrollPageUp : kScrollPageDown;
            break;
        case ScrollKey::Up:
            m.Code = conductor ? kScrollLineDown : kScrollLineUp;
            break;
        case ScrollKey::Down:
            m.Code = conductor ? kScrollLineUp : kScrollLineDown;
            break;
        case ScrollKey::Left:
            // Returns past the line that sets Vertical, as Left and Right stay horizontal with or
            // without Ctrl.
            return {false, kScrollLineUp};
        case ScrollKey::Right:
            return {false, kScrollLineDown};
    }
    // Ctrl in the Conductor window does not switch back to vertical.
    m.Vertical = !(ctrl || conductor);
    return m;
}

std::optional<ScrollKey> ScrollKeyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Home:
            return ScrollKey::Home;
        case Qt::Key_End:
            return ScrollKey::End;
        case Qt::Key_PageUp:
            return ScrollKey::PageUp;
        case Qt::Key_PageDown:
            return ScrollKey::PageDown;
        case Qt::Key_Up:
            return ScrollKey::Up;
        case Qt::Key_Down:
            return ScrollKey::Down;
        case Qt::Key_Left:
            return ScrollKey::Left;
        case Qt::Key_Right:
            return ScrollKey::Right;
        default:
            return std::nullopt;
    }
}

}  // namespace velmora
