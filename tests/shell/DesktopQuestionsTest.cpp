#include <gtest/gtest.h>

#include "resources/StringTable.h"
#include "shell/DesktopQuestions.h"

namespace velmora {
namespace {

TEST(DesktopQuestions, FilterTablesBecomeDialogFilters) {
    // Extensions match either case, the first pattern as written; "*.*" matches every file.
    EXPECT_EQ(DialogFilters("Songs|*.vsg;*.mid|All Files *.*|*.*|"),
              (QStringList{"Songs (*.vsg *.mid) (*.vsg *.[vV][sS][gG] *.mid *.[mM][iI][dD])",
                           "All Files (*) (*)"}));
    EXPECT_EQ(DialogFilters("A#*.a#B#*.b1;;*.C#"),
              (QStringList{"A (*.a) (*.a *.[aA])", "B (*.b1 *.c) (*.b1 *.[bB]1 *.C *.[cC])"}));
    EXPECT_TRUE(DialogFilters("").isEmpty());
    EXPECT_EQ(DialogFilters("Odd|*.x|Half|"), QStringList{"Odd (*.x) (*.x *.[xX])"});
    // The program's own tables, as the dialogs show them: names without their run of extensions,
    // and karaoke files among the songs and MIDI files.
    const QStringList open = DialogFilters(LoadText(kTextOpenFilters), kKaraokePattern);
    ASSERT_EQ(open.size(), 5);
    EXPECT_EQ(open[0],
              "Songs (*.vsg *.mid *.kar *.mff *.rmi) (*.vsg *.[vV][sS][gG] *.mid *.[mM][iI][dD] "
              "*.kar *.[kK][aA][rR] *.mff *.[mM][fF][fF] *.rmi *.[rR][mM][iI])");
    EXPECT_EQ(open[2].left(open[2].indexOf(") (") + 1), "MIDI Files (*.mid *.kar *.mff)");
    EXPECT_EQ(open[4], "All Files (*) (*)");
    const QStringList save = DialogFilters(LoadText(kTextSaveFilters));
    ASSERT_EQ(save.size(), 5);  // one per save type, in their order
    EXPECT_EQ(save[static_cast<int>(SaveType::Midi0)],
              "MIDI Type 0 (*.mid) (*.mid *.[mM][iI][dD])");
}

TEST(DesktopQuestions, AFilterIsFoundByItsTextOrByItsShownName) {
    const QStringList save = DialogFilters(LoadText(kTextSaveFilters));
    EXPECT_EQ(FilterPosition(save, save[2]), 2);
    EXPECT_EQ(FilterPosition(save, "MIDI Type 0 (*.mid)"), 2);
    EXPECT_EQ(FilterPosition(save, "MIDI Type 1 (*.mid)"), 1);
    EXPECT_EQ(FilterPosition(save, "RIFF Type 0 (*.rmi)"), 4);
    EXPECT_EQ(FilterPosition(save, "MIDI Type 0"), -1);
    EXPECT_EQ(FilterPosition(save, ""), -1);
}

}  // namespace
}  // namespace velmora
