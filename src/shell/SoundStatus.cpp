/*
 * Works out why port A would be silent and shows the reason in the main window's status bar.
 * ShowPortASound gathers the facts, SoundStatusText turns them into one line, and ShowSoundStatus
 * stores that line before it looks for the window, so SoundStatusLine has it even when there is no
 * main window.
 */
#include "shell/SoundStatus.h"

#include <QLabel>
#include <QStatusBar>

#include "engine/player/EngineDevices.h"
#include "platform/midi/SoundFontSearch.h"
#include "platform/midi/SynthOutput.h"
#include "resources/StringTable.h"
#include "shell/MainWindow.h"
#include "shell/Windows.h"
#include "song/SharedBlocks.h"

namespace velmora {

namespace {

std::string& Line() {
    static std::string line;
    return line;
}

}  // namespace

// The first failing test wins: a synthesizer without a SoundFont that also failed to open reports
// the SoundFont, not DeviceError.
std::string SoundStatusText(const SoundFacts& facts) {
    if (!facts.Assigned) return std::string(LoadText(kTextNoPortA));
    if (facts.Synthesizer && !facts.SoundFontFound) return std::string(LoadText(kTextNoSoundFont));
    if (!facts.Opened) return std::string(LoadText(kTextOutputNotOpened)) + facts.DeviceError;
    if (facts.Synthesizer && !facts.Audible) return std::string(LoadText(kTextNoAudioOutput));
    return {};
}

std::string ShowPortASound(bool opened, const std::string& error) {
    SoundFacts facts;
    const int device = GetSetupBlock().PortADevice;
    facts.Assigned = device != kNoDevice;
    facts.Opened = opened && facts.Assigned;
    const auto* synth = dynamic_cast<const midi::SynthOutput*>(EngineDeviceList().Output(device));
    facts.Synthesizer = synth != nullptr;
    if (facts.Synthesizer) {
        std::string unused;
        facts.SoundFontFound = !midi::FindSoundFont("", &unused).empty();
    }
    // For another kind of device this is false, which does no harm because SoundStatusText reads
    // it only for a synthesizer.
    facts.Audible = synth && synth->Audible();
    if (!facts.Opened) facts.DeviceError = error;
    const std::string line = SoundStatusText(facts);
    ShowSoundStatus(line);
    return line;
}

const std::string& SoundStatusLine() {
    return Line();
}

void ShowSoundStatus(const std::string& line) {
    Line() = line;
    MainWindow* main = TheMainWindow();
    if (!main) return;
    QLabel* label = main->findChild<QLabel*>("soundStatus");
    if (line.empty()) {
        if (main->statusBar()) main->statusBar()->hide();
        return;
    }
    // The label is made once and found again by its object name, so both strings must match.
    if (!label) {
        label = new QLabel(main);
        label->setObjectName("soundStatus");
        label->setWordWrap(false);
        main->statusBar()->addWidget(label, 1);
    }
    label->setText(QString::fromStdString(line));
    label->setToolTip(QString::fromStdString(line));
    main->statusBar()->show();
}

}  // namespace velmora
