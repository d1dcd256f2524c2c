/*
 * Checks the two ways a key press can go: to scrolling or to the transport. ScrollForKey turns a
 * window kind, a key and the Ctrl state into a scroll message, and TakeTransportKey decides by
 * window and key whether the transport gets the press. The second test sets program-wide
 * callbacks, which must be reset before its locals go out of scope.
 */
#include <gtest/gtest.h>

#include <Qt>

#include "resources/WindowKinds.h"
#include "shell/ScrollKeys.h"
#include "shell/ShellCalls.h"

namespace velmora {
namespace {

TEST(ScrollKeys, KeysBecomeScrollMessages) {
    struct Case {
        int kind;
        ScrollKey key;
        bool ctrl;
        ScrollMessage expected;
    };
    // In the expected pair, true means vertical and false horizontal. The codes 0 and 1 are a line
    // back and forward, 2 and 3 a page back and forward, 6 and 7 the start and the end.
    const Case cases[] = {
        {kTrackEditor, ScrollKey::Home, false, {true, 6}},
        {kTrackEditor, ScrollKey::End, false, {true, 7}},
        {kTrackEditor, ScrollKey::PageUp, false, {true, 2}},
        {kTrackEditor, ScrollKey::PageDown, false, {true, 3}},
        {kTrackEditor, ScrollKey::Up, false, {true, 0}},
        {kTrackEditor, ScrollKey::Down, false, {true, 1}},
        {kTrackEditor, ScrollKey::Left, false, {false, 0}},
        {kTrackEditor, ScrollKey::Right, false, {false, 1}},
        // Ctrl turns the vertical keys horizontal: Ctrl+Page Up scrolls left.
        {kTrackEditor, ScrollKey::PageUp, true, {false, 2}},
        {kTrackEditor, ScrollKey::Home, true, {false, 6}},
        {kTrackEditor, ScrollKey::Left, true, {false, 0}},
        // The Conductor window scrolls sideways, and up means forward in time.
        {kConductorWindow, ScrollKey::PageUp, false, {false, 3}},
        {kConductorWindow, ScrollKey::PageDown, false, {false, 2}},
        {kConductorWindow, ScrollKey::Up, false, {false, 1}},
        {kConductorWindow, ScrollKey::Down, false, {false, 0}},
        {kConductorWindow, ScrollKey::Home, false, {false, 6}},
        {kConductorWindow, ScrollKey::Right, false, {false, 1}},
    };
    for (const Case& c : cases) {
        const ScrollMessage m = ScrollForKey(c.kind, c.key, c.ctrl);
        EXPECT_EQ(m, c.expected) << "kind " << c.kind << " key " << int(c.key) << " ctrl "
                                 << c.ctrl;
    }
    EXPECT_EQ(ScrollKeyOf(Qt::Key_PageUp), ScrollKey::PageUp);
    // A key that does not scroll gives an empty result, not some default key.
    EXPECT_FALSE(ScrollKeyOf(Qt::Key_A));
}

TEST(TransportKeys, WhichWindowsHandTheirKeysToTheTransport) {
    std::vector<int> taken;
    bool editingCell = false;
    // Accepts any key, so a false result in the table is the decision of TakeTransportKey and not
    // of this callback.
    Calls().TransportKey = [&taken](int key, bool, bool) {
        taken.push_back(key);
        return true;
    };
    Calls().EditingMarkerCell = [&editingCell] { return editingCell; };
    struct Case {
        int kind;
        int key;
        bool editing;
        bool expected;
    };
    const Case cases[] = {
        {kTrackEditor, Qt::Key_Space, false, true},
        {kPianoRoll, Qt::Key_Return, false, true},
        {kNotepadWindow, Qt::Key_Period, false, true},
        {kTrackEditor, Qt::Key_Home, false, false},  // scrolls instead
        {kTransportWindow, Qt::Key_Home, false, true},
        {kTransportWindow, Qt::Key_5, false, true},
        {kMainWindow, Qt::Key_Left, false, true},
        {kMarkersWindow, Qt::Key_Return, true, false},  // the cell editor keeps its Enter
        {kMarkersWindow, Qt::Key_Return, false, true},
    };
    for (const Case& c : cases) {
        // The callback reads this variable by reference, so each row sets it before the key is
        // tried.
        editingCell = c.editing;
        EXPECT_EQ(TakeTransportKey(c.kind, c.key, 0), c.expected)
            << "kind " << c.kind << " key " << c.key;
    }
    // Drops the callbacks that refer to locals of this test. With none set, even Space in the
    // transport window is not taken.
    Calls() = ShellCalls{};
    EXPECT_FALSE(TakeTransportKey(kTransportWindow, Qt::Key_Space, 0));
}

}  // namespace
}  // namespace velmora
