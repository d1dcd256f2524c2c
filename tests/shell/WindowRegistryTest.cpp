/*
 * Pins down the window registry's rules on plain objects, with no real window created. The tests
 * with state build their own WindowRegistry and the others call static or free functions, so
 * nothing carries over between tests and their order does not matter. Activations feed an order
 * that the restore walk later reads backwards. Notifications take one of two paths to a kind's
 * Handler: Send calls it at once and returns its answer, while Post queues a copy that waits for
 * DeliverPosted.
 */
#include <gtest/gtest.h>

#include "shell/WindowRegistry.h"

namespace velmora {
namespace {

TEST(WindowRegistry, ActivationMovesTheKindToTheFrontOfTheOrder) {
    WindowRegistry r;
    using Order = std::array<std::uint8_t, kKindCount>;
    EXPECT_EQ(r.ActivationOrder(), (Order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Kind 7 leaves slot 7 for slot 1, since slot 0 stays with the main window; kinds 1 to 6 each
    // move one slot back and 8 to 11 keep their places.
    r.NoteActivation(kMarkersWindow);
    EXPECT_EQ(r.ActivationOrder(), (Order{0, 7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11}));
    r.NoteActivation(kTrackEditor);
    EXPECT_EQ(r.ActivationOrder(), (Order{0, 1, 7, 2, 3, 4, 5, 6, 8, 9, 10, 11}));
    r.NoteActivation(kTrackEditor);  // already first
    EXPECT_EQ(r.ActivationOrder(), (Order{0, 1, 7, 2, 3, 4, 5, 6, 8, 9, 10, 11}));
    r.NoteActivation(kMainWindow);  // the main window is not in the order
    // The first number past either end of the twelve kinds must leave the order as it is.
    r.NoteActivation(12);
    r.NoteActivation(-1);
    EXPECT_EQ(r.ActivationOrder(), (Order{0, 1, 7, 2, 3, 4, 5, 6, 8, 9, 10, 11}));
    // The restore walk shows the least recent first, so the Track Editor ends on top and the
    // Markers window directly below it.
    const std::vector<int> walk = r.RestoreWalk();
    // Twelve kinds less the main window, which the walk leaves out.
    ASSERT_EQ(walk.size(), 11u);
    EXPECT_EQ(walk.back(), kTrackEditor);
    EXPECT_EQ(walk[walk.size() - 2], kMarkersWindow);
}

TEST(WindowRegistry, OrderFromAFileIsCheckedBeforeUse) {
    using Order = std::array<std::uint8_t, kKindCount>;
    const Order good{0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    const Order bad[] = {
        {0, 1, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11},   // a kind twice
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 200},  // no such kind
        {0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},   // the main window inside
        {5, 1, 2, 3, 4, 0, 6, 7, 8, 9, 10, 11},   // entry 0 not 0
    };
    WindowRegistry r;
    // One registry takes all the bad orders in turn, so a rejected order that was partly written
    // would show in the comparison with the starting order.
    for (const Order& o : bad) {
        EXPECT_FALSE(r.SetActivationOrder(o));
        EXPECT_EQ(r.ActivationOrder(), (Order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    }
    EXPECT_TRUE(r.SetActivationOrder(good));
    EXPECT_EQ(r.ActivationOrder(), good);
}

TEST(WindowRegistry, FirstStartPlacementsFollowTheWorkspace) {
    WorkspaceMetrics m{1280, 900, 20, 22, 4, 4};
    struct Expect {
        int kind, x, y, w, h;
    };
    // With these metrics the editors start at 40 + 22 + 4 = 66 and are 720 high. The Piano Roll,
    // 24 lower, ends at 90 + 720 = 810, just above the Transport's top at 900 - 20 - 68 = 812.
    const int editorY = 2 * 20 + 22 + 4;
    const int editorH = 900 - 22 - 80 - 8 - 70;
    const Expect cases[] = {
        {kMainWindow, 0, 0, 1280, 900},
        {kTrackEditor, 2, editorY, 600, editorH},
        {kEventEditor, 35, 55, 325, 190},
        {kPianoRoll, 67, editorY + 24, 593, editorH},
        {kTransportWindow, 1280 - 399, 900 - 20 - 68, 396, 86},
        {kConductorWindow, 1280 - 570, 900 - 20 - 68, 168, 86},
        {kMemoryWindow, 1280 - 4 - 192, 42, 190, 128},
        {kMarkersWindow, 72, 75, 497, 175},
        {kGraphWindow, 10, 65, 600, 220},
        {kNotepadWindow, 10, 65, 600, 220},
        {kMciLogWindow, 10, 65, 501, 220},
        {kNotationEditor, 67, 75, 593, 290},
    };
    for (const Expect& e : cases) {
        const WindowPlacement p = WindowRegistry::InitialPlacement(e.kind, m);
        EXPECT_EQ(p, (WindowPlacement{std::int16_t(e.x), std::int16_t(e.y), std::int16_t(e.w),
                                      std::int16_t(e.h)}))
            << "kind " << e.kind;
    }
}

TEST(WindowRegistry, FirstStartRecords) {
    WindowRegistry r;
    for (int k = 0; k < kKindCount; ++k) {
        EXPECT_EQ(r.Record(k).Kind, k);
        EXPECT_EQ(r.Record(k).TitleText, 300 + k);
    }
    // The main window, the Track Editor, the Transport and the Conductor start open.
    for (int k : {0, 1, 4, 5}) EXPECT_TRUE(r.Record(k).Open) << k;
    for (int k : {2, 3, 6, 7, 8, 9, 10, 11}) EXPECT_FALSE(r.Record(k).Open) << k;
    // Compared whole, so an added sizing frame would fail here; the next two checks look at a
    // single bit.
    EXPECT_EQ(r.Record(kTransportWindow).Style, kStylePopup | kStyleCaption);
    EXPECT_FALSE(r.Record(kConductorWindow).Style & kStyleSizingFrame);
    EXPECT_TRUE(r.Record(kMainWindow).Style & kStyleMaximised);
    // Unknown kinds reach the main window's record.
    EXPECT_EQ(r.Record(-1).Kind, kMainWindow);
    EXPECT_EQ(r.Record(99).Kind, kMainWindow);
}

TEST(WindowRegistry, InvalidationByHow) {
    struct Case {
        int how;
        RepaintArea area;
        HeaderChange header;
    };
    // Values 1, 2 and 4 repaint the same area and differ in what they do to the headers. Values 7
    // and -1 must ask for no repaint and leave the headers alone.
    const Case cases[] = {
        {0, RepaintArea::Client, HeaderChange::Unchanged},
        {1, RepaintArea::Data, HeaderChange::Off},
        {2, RepaintArea::Data, HeaderChange::On},
        {3, RepaintArea::Headers, HeaderChange::Unchanged},
        {4, RepaintArea::Data, HeaderChange::Unchanged},
        {5, RepaintArea::TrackMeasures, HeaderChange::Unchanged},
        {6, RepaintArea::TrackMeasures, HeaderChange::Unchanged},
        {7, RepaintArea::Nothing, HeaderChange::Unchanged},
        {-1, RepaintArea::Nothing, HeaderChange::Unchanged},
    };
    for (const Case& c : cases) {
        const Invalidation inv = InvalidationFor(static_cast<InvalidateHow>(c.how));
        EXPECT_EQ(inv.Area, c.area) << c.how;
        EXPECT_EQ(inv.Header, c.header) << c.how;
    }
}

TEST(WindowRegistry, DirectAndPostedNotifications) {
    WindowRegistry r;
    std::vector<Notification> got;
    // The answer 7 differs from the 0 that Send gives for a kind without a routine or an unknown
    // number, so the first check proves that the routine's own result comes back.
    r.Record(kMarkersWindow).Handler = [&got](const Notification& n) -> long {
        got.push_back(n);
        return 7;
    };
    EXPECT_EQ(r.Send(kMarkersWindow, kMsgSelectAll, 1, 2), 7);
    EXPECT_EQ(r.Send(kPianoRoll, kMsgSelectAll), 0);  // no routine
    EXPECT_EQ(r.Send(40, kMsgSelectAll), 0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Message, kMsgSelectAll);

    // A posted notification carries its own copy of the text: the marker it came from may be
    // gone by the time it is delivered.
    int wakes = 0;
    r.SetPostWake([&wakes] { ++wakes; });
    {
        std::string marker = ">play cd";
        r.Post(kMarkersWindow, Notification{kMsgMciMarker, 0, 0, marker});
        marker.assign(100, 'x');
    }
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(r.PostedCount(), 1u);
    EXPECT_EQ(got.size(), 1u);  // not before delivery
    // The result is the number delivered; the second call returns 0 because the first emptied the
    // queue.
    EXPECT_EQ(r.DeliverPosted(), 1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].Message, kMsgMciMarker);
    EXPECT_EQ(got[1].Text, ">play cd");
    EXPECT_EQ(r.DeliverPosted(), 0);
}

TEST(WindowRegistry, PostingFromARoutineWaitsForTheNextDelivery) {
    WindowRegistry r;
    int calls = 0;
    r.Record(kMainWindow).Handler = [&](const Notification&) -> long {
        ++calls;
        // Each call queues another notification. Delivery has to stop at those already waiting
        // when it began, or a routine like this one would keep it running for ever.
        r.Post(kMainWindow, Notification{kMsgRestoreOrder, 0, 0, {}});
        return 1;
    };
    r.Post(kMainWindow, Notification{kMsgRestoreOrder, 0, 0, {}});
    EXPECT_EQ(r.DeliverPosted(), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r.PostedCount(), 1u);
}

TEST(WindowRegistry, NothingIsDeliveredOnceTheMainWindowIsGone) {
    WindowRegistry r;
    int calls = 0;
    r.Record(kMainWindow).Handler = [&](const Notification&) -> long { return ++calls; };
    r.Post(kMainWindow, Notification{kMsgRestoreOrder, 0, 0, {}});
    // The notification is already queued when Alive goes false, so the flag has to be honoured at
    // delivery and not just when posting.
    r.Alive = false;
    EXPECT_EQ(r.DeliverPosted(), 0);
    EXPECT_EQ(calls, 0);
}

TEST(WindowRegistry, LargestTrackingSizes) {
    const WindowPlacement memory{10, 10, 190, 128};
    auto event = WindowRegistry::LargestTrackingSize(kEventEditor, {});
    ASSERT_TRUE(event);
    EXPECT_EQ(event->first, 325);
    auto mem = WindowRegistry::LargestTrackingSize(kMemoryWindow, memory);
    ASSERT_TRUE(mem);
    // For a placement of 190 by 128 the limit is 32 wider and 20 higher. The Track Editor below
    // has no limit, which shows as an empty optional.
    EXPECT_EQ(*mem, (std::pair{222, 148}));
    EXPECT_FALSE(WindowRegistry::LargestTrackingSize(kTrackEditor, {}));
}

}  // namespace
}  // namespace velmora
