// The word the program gives when a song will not be heard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

#include "resources/StringTable.h"
#include "shell/MainWindow.h"
#include "shell/ShellCalls.h"
#include "shell/SoundStatus.h"
#include "shell/Windows.h"

namespace velmora {
namespace {

// The cases also fix which reason wins: noSoundFont carries a device error too, yet the missing
// SoundFont is what gets reported.
TEST(SoundStatus, SaysWhyNothingSoundsAndWhatToDo) {
    struct Case {
        SoundFacts facts;
        int text;  // 0: all is well
    };
    SoundFacts heard;
    SoundFacts noSoundFont;
    noSoundFont.SoundFontFound = false;
    noSoundFont.Opened = false;
    noSoundFont.DeviceError = "Velmora Synth: no SoundFont found";
    SoundFacts silent;
    silent.Opened = true;
    silent.Audible = false;
    SoundFacts deviceGone;
    deviceGone.Synthesizer = false;
    deviceGone.DeviceError = "the device is gone";
    // Differs from the silent case only in Synthesizer, so a false Audible counts against the
    // synthesizer alone.
    SoundFacts otherDevice;  // an ALSA output: heard, as far as the program can tell
    otherDevice.Opened = true;
    otherDevice.Synthesizer = false;
    otherDevice.Audible = false;
    heard.Opened = true;
    const Case cases[] = {
        {heard, 0},
        {noSoundFont, kTextNoSoundFont},
        {silent, kTextNoAudioOutput},
        {deviceGone, kTextOutputNotOpened},
        {otherDevice, 0},
    };
    for (const Case& c : cases) {
        const std::string text = SoundStatusText(c.facts);
        if (c.text == 0) {
            EXPECT_EQ(text, "");
            continue;
        }
        // Finding the text at position 0 is a prefix test, since details such as the device error
        // may follow the fixed words.
        EXPECT_EQ(text.rfind(std::string(LoadText(c.text)), 0), 0u) << c.text;
    }
    EXPECT_NE(SoundStatusText(deviceGone).find("the device is gone"), std::string::npos);
    // What to do is part of the line.
    EXPECT_NE(LoadText(kTextNoSoundFont).find("Install"), std::string::npos);
    EXPECT_NE(LoadText(kTextNoAudioOutput).find("sound server"), std::string::npos);
}

// The status line is shared by the whole program, so the test starts from reset windows and puts
// the shell calls back at its end.
TEST(SoundStatus, TheMainWindowShowsTheLineUntilAllIsWell) {
    ProgramWindows().Reset();
    StartState() = WindowStart{};
    CreateAllKinds();
    QApplication::processEvents();
    ShowSoundStatus(std::string(LoadText(kTextNoAudioOutput)));
    auto* label = TheMainWindow()->findChild<QLabel*>("soundStatus");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), LoadText(kTextNoAudioOutput));
    EXPECT_TRUE(TheMainWindow()->statusBar()->isVisible());
    EXPECT_EQ(SoundStatusLine(), LoadText(kTextNoAudioOutput));
    // The Transport stays whole above the status line.
    ApplyInitialPlacements();
    // The placements are applied while the status bar is visible, so the viewport measured here is
    // already the shorter one.
    EXPECT_TRUE(Workspace()->viewport()->rect().contains(KindWidget(kTransportWindow)->geometry()));
    // An empty text means all is well and hides the bar, not just the words in it.
    ShowSoundStatus("");
    EXPECT_FALSE(TheMainWindow()->statusBar()->isVisible());
    EXPECT_EQ(SoundStatusLine(), "");
    DestroyAllKinds();
    Calls() = ShellCalls{};
}

}  // namespace
}  // namespace velmora
