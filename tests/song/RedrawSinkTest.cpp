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
    std::vector<std::pair<int, InvalidateHow>> redraws;
    void Redraw(int kind, InvalidateHow how) override { redraws.emplace_back(kind, how); }
};

TEST(RedrawSink, RedrawsReachTheInstalledSink) {
    RedrawKind(kPianoRoll);  // none installed: nothing happens
    RecordingSink sink;
    SetRedrawSink(&sink);
    EXPECT_EQ(CurrentRedrawSink(), &sink);
    RedrawKind(kPianoRoll);
    RedrawKind(kGraphWindow, InvalidateHow::Data);
    RedrawEditedKinds();
    SetRedrawSink(nullptr);
    RedrawKind(kEventEditor);
    std::vector<std::pair<int, InvalidateHow>> expected = {{kPianoRoll, InvalidateHow::Client},
                                                           {kGraphWindow, InvalidateHow::Data}};
    for (int kind : kEditedKinds) expected.emplace_back(kind, InvalidateHow::Client);
    EXPECT_EQ(sink.redraws, expected);
}

}  // namespace
}  // namespace velmora
