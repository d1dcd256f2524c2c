// The editors' toolbar at the widths the windows open with: every control lies inside the
// window and none overlaps another; the readout of the mouse's place, when the toolbar keeps
// room for it, has room for its longest text.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "shell/Drawing.h"
#include "shell/editors/EditorToolbar.h"

namespace velmora {
namespace {

TEST(EditorToolbarTest, EveryControlAndTheReadoutFitAtTheOpeningWidths) {
    const struct {
        const char* Editor;
        ToolbarOptions Options;
        int Width;
    } cases[] = {
        {"Piano Roll", {false, true, false, true}, 585},
        {"Notation Editor", {}, 585},
        {"Piano Roll, wide", {false, true, false, true}, 1000},
        {"Notation Editor, narrow", {}, 300},
    };
    const int readout = QFontMetrics(SmallFont()).horizontalAdvance("G#-2 =9999:99:999");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Editor);
        EditorToolbar toolbar(c.Options);
        toolbar.Arrange(c.Width);
        std::vector<QRect> taken;
        for (int i = static_cast<int>(ToolbarControl::Step1);
             i <= static_cast<int>(ToolbarControl::Marker); ++i) {
            const QRect r = toolbar.RectOf(static_cast<ToolbarControl>(i));
            if (r.isEmpty()) continue;
            if (c.Width >= 585) {
                EXPECT_LE(r.right(), c.Width - 1) << "control " << i;
            }
            for (const QRect& other : taken) EXPECT_FALSE(r.intersects(other)) << "control " << i;
            taken.push_back(r);
        }
        const QRect shown = toolbar.ReadoutRect();
        if (c.Width >= 1000 || (c.Width >= 585 && !c.Options.Articulation)) {
            EXPECT_FALSE(shown.isEmpty()) << "the toolbar has room for it";
        }
        if (shown.isEmpty()) continue;
        EXPECT_GE(shown.width(), readout);
        EXPECT_LE(shown.right(), c.Width - 1);
        for (const QRect& other : taken) EXPECT_FALSE(shown.intersects(other));
    }
}

}  // namespace
}  // namespace velmora
