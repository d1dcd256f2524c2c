#include "shell/DesktopQuestions.h"

#include <gtest/gtest.h>

#include "resources/StringTable.h"

namespace velmora {
namespace {

TEST(DesktopQuestions, FilterTablesBecomeDialogFilters) {
    EXPECT_EQ(DialogFilters("Songs|*.vsg;*.mid|All Files *.*|*.*|"),
              (QStringList{"Songs (*.vsg *.mid)", "All Files *.* (*.*)"}));
    EXPECT_EQ(DialogFilters("A#*.a#B#*.b#"), (QStringList{"A (*.a)", "B (*.b)"}));
    EXPECT_TRUE(DialogFilters("").isEmpty());
    EXPECT_EQ(DialogFilters("Odd|*.x|Half|"), QStringList{"Odd (*.x)"});
    // The program's own tables.
    const QStringList open = DialogFilters(LoadText(kTextOpenFilters));
    ASSERT_EQ(open.size(), 5);
    EXPECT_EQ(open[0], "Songs .vsg.mid.mff.rmi (*.vsg *.mid *.mff *.rmi)");
    const QStringList save = DialogFilters(LoadText(kTextSaveFilters));
    ASSERT_EQ(save.size(), 5);  // one per save type, in their order
    EXPECT_EQ(save[static_cast<int>(SaveType::Midi0)], "MIDI Type 0 *.mid (*.mid)");
}

}  // namespace
}  // namespace velmora
