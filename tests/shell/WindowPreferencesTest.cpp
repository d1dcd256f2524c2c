// The windows' part of the preferences: what one run leaves in the image brings the next run's
// windows, their Track Editor column forms and the Layout settings back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>

#include "files/PreferencesFile.h"
#include "shell/ShellCalls.h"
#include "shell/WindowPreferences.h"
#include "shell/Windows.h"
#include "tracks/TrackEditorSettings.h"

namespace velmora {
namespace {

void Restart() {
    DestroyAllKinds();
    ProgramWindows().Reset();
    StartState() = WindowStart{};
    CurrentTrackEditorSettings() = TrackEditorSettings{};
}

TEST(WindowPreferences, ASavedLayoutComesBackAtTheNextStart) {
    Restart();
    EXPECT_FALSE(ApplyWindowPreferences(DefaultPreferences())) << "no placements saved yet";
    CreateAllKinds();
    QApplication::processEvents();
    // The user's changes: the Markers window opened and moved, wide names, a ruler "=" every 8.
    ProgramWindows().Record(kMarkersWindow).Open = 1;
    ShowKind(kMarkersWindow);
    KindWidget(kMarkersWindow)->move(40, 30);
    QApplication::processEvents();
    const WindowPlacement moved = ProgramWindows().Record(kMarkersWindow).Placement;
    EXPECT_EQ(QPoint(moved.X, moved.Y), QPoint(40, 30));
    TrackEditorSettings& t = CurrentTrackEditorSettings();
    t.Forms.WideNames = true;
    t.Ruler = {8, true};
    t.Rules.ExclusiveSolo = true;
    t.Layout.MarkersShown = false;
    t.Layout.GridShown = false;
    PreferencesImage image = DefaultPreferences();
    CaptureWindowPreferences(image);
    // Written and read back as the file holds it.
    const std::string path = ::testing::TempDir() + "/WindowPreferences.VLM";
    ASSERT_TRUE(WritePreferences(path, image));
    const PreferencesRead read = ReadPreferences(path);
    EXPECT_TRUE(read.Refused.empty());

    Restart();
    ASSERT_TRUE(ApplyWindowPreferences(read.Image));
    EXPECT_TRUE(StartState().PlacementsFromPreferences);
    EXPECT_EQ(ProgramWindows().Record(kMarkersWindow).Placement, moved);
    EXPECT_EQ(ProgramWindows().Record(kMarkersWindow).Open, 1);
    EXPECT_TRUE(CurrentTrackEditorSettings().Forms.WideNames);
    EXPECT_EQ(CurrentTrackEditorSettings().Ruler, (MeasureRuler{8, true}));
    EXPECT_TRUE(CurrentTrackEditorSettings().Rules.ExclusiveSolo);
    EXPECT_FALSE(CurrentTrackEditorSettings().Layout.MarkersShown);
    EXPECT_FALSE(CurrentTrackEditorSettings().Layout.GridShown);
    CreateAllKinds();
    QApplication::processEvents();
    EXPECT_EQ(KindWidget(kMarkersWindow)->pos(), QPoint(moved.X, moved.Y));
    EXPECT_TRUE(KindWidget(kMarkersWindow)->isVisible());
    Restart();
    Calls() = ShellCalls{};
}

}  // namespace
}  // namespace velmora
