// The redraw sink: redraws reach the sink installed, with their kind and what to repaint, and
// are dropped while none is.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "song/EditHooks.h"
#include "song/RedrawSink.h"

namespace velmora {
namespace {

struct RecordingSink final : RedrawSink {
    std::vector<std::pair<int, int>> redraws;
    void Redraw(int kind, int how) override { redraws.emplace_back(kind, how); }
};

TEST(RedrawSink, RedrawsReachTheInstalledSink) {
    RedrawKind(3);  // none installed: nothing happens
    RecordingSink sink;
    SetRedrawSink(&sink);
    EXPECT_EQ(CurrentRedrawSink(), &sink);
    RedrawKind(3);
    RedrawKind(8, 4);
    RedrawEditedKinds();
    SetRedrawSink(nullptr);
    RedrawKind(2);
    std::vector<std::pair<int, int>> expected = {{3, 0}, {8, 4}};
    for (int kind : kEditedKinds) expected.emplace_back(kind, 0);
    EXPECT_EQ(sink.redraws, expected);
}

}  // namespace
}  // namespace velmora
