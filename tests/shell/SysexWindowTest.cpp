// The sysex librarian's dialog with the program's devices: the GS, XG and GM2 resets of corpus
// songs played on a scripted record input come in and are named in the memo; the dialog keeps
// the other windows from input, and Escape cancels sending without closing it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "CorpusSysex.h"
#include "engine/Engine.h"
#include "engine/player/EngineDevices.h"
#include "platform/midi/CaptureOutput.h"
#include "platform/midi/ScriptedInput.h"
#include "shell/ErrorBox.h"
#include "shell/SysexWindow.h"
#include "shell/Windows.h"
#include "song/RecordBuffer.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

// Builds the windows over a device list with one capturing output and one scripted input, and puts
// the shared setup block, ports and sinks back afterwards.
struct SysexWindowFixture : ::testing::Test {
    midi::MidiDeviceList list{midi::MidiDeviceOptions{"", false, false}};
    // The device list takes ownership of both devices in SetUp; these pointers are only borrowed
    // from then on, to script the input and read the output.
    midi::CaptureOutput* capture = new midi::CaptureOutput();
    midi::ScriptedInput* input = new midi::ScriptedInput();
    SetupBlock saved = GetSetupBlock();
    std::vector<std::string> boxes;

    void SetUp() override {
        const int out = list.AddOutput(std::unique_ptr<midi::MidiOutput>(capture));
        const int in = list.AddInput(std::unique_ptr<midi::MidiInput>(input));
        SetEngineDeviceList(&list);
        ASSERT_NE(OpenOutputPort(kPortA, out), 0);
        // Port A is opened here, but the record input is only named in the setup block; it is not
        // opened by the fixture.
        GetSetupBlock().RecordDevice = static_cast<std::uint8_t>(in);
        GetSetupBlock().PortADevice = static_cast<std::uint8_t>(out);
        GetSetupBlock().PortBDevice = kNoDevice;
        SetMessageBoxSink([this](const MessageBoxText& box) { boxes.push_back(box.Text); });
        ProgramWindows().Reset();
        StartState() = WindowStart{};
        CreateAllKinds();
        // The messages are queued now and stay with the scripted input until the test calls
        // DeliverAll.
        for (const char* name :
             {"test-all-gs-sounds.mid", "test-all-xg-sounds.mid", "test-all-gm2-sounds.mid"}) {
            for (auto& m : test::CorpusSysex(name)) input->Add(0, m);
        }
    }
    void TearDown() override {
        // The dialog goes first, while the windows, ports and device list it works with still
        // exist. The list is detached only after both ports are closed.
        if (SysexDialog* d = TheSysexLibrarian()) delete d;
        DestroyAllKinds();
        SetMessageBoxSink(nullptr);
        CloseOutputPort(kPortA);
        CloseInputPort(kRecordInput);
        GetSetupBlock() = saved;
        SetEngineDeviceList(nullptr);
        ResetRecordBufferForTests();
    }
    QString Status(SysexDialog& d) { return d.findChild<QLabel*>("control1511")->text(); }
};

TEST_F(SysexWindowFixture, ReceivesAndNamesTheResetsOfCorpusSongsAndEscapeCancelsSending) {
    OpenSysexLibrarian();
    SysexDialog* dialog = TheSysexLibrarian();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    // Nothing has been received yet, so there is nothing to send or save.
    EXPECT_FALSE(dialog->Button(kSysexSend)->isEnabled());
    EXPECT_FALSE(dialog->Button(kSysexSave)->isEnabled());
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("control1521")->isChecked());
    dialog->Button(kSysexReceive)->click();
    EXPECT_EQ(Status(*dialog), "Waiting to receive messages.");
    EXPECT_FALSE(dialog->Button(kSysexQuit)->isEnabled());
    input->DeliverAll();
    // Events run before Stop is clicked, so that anything the delivery queued is handled while the
    // dialog is still receiving.
    QApplication::processEvents();
    dialog->Button(kSysexStop)->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dialog->Librarian().MessageCount(), 3);
    // The GS reset carries Roland's id and the XG reset Yamaha's. The GM2 reset uses the universal
    // non-real-time id 0x7E, which belongs to no maker, so it appears as the number 126.
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("control1510")->toPlainText(),
              "Roland, Yamaha, ID#  126");
    EXPECT_TRUE(dialog->Button(kSysexSend)->isEnabled());

    // Emptied so that the later count covers only what Send puts out.
    capture->Clear();
    dialog->Button(kSysexSend)->click();
    EXPECT_FALSE(dialog->Button(kSysexReceive)->isEnabled());
    // Escape stops the sending before the first message goes out.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent calls the dialog directly and the event loop does not turn after the click, so the
    // cancel arrives before any queued sending step.
    QApplication::sendEvent(dialog, &escape);
    EXPECT_FALSE(dialog->Librarian().Sending());
    EXPECT_TRUE(dialog->isVisible()) << "Escape while sending cancels, it does not quit";
    EXPECT_EQ(capture->Count(), 0u);
    EXPECT_TRUE(dialog->Button(kSysexQuit)->isEnabled());
    // T typed where the memo has the focus cancels too, and writes nothing into the memo.
    auto* memo = dialog->findChild<QPlainTextEdit*>("control1510");
    const QString memoText = memo->toPlainText();
    dialog->Button(kSysexSend)->click();
    QKeyEvent t(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, "t");
    // The key goes to the memo itself, not to the dialog. As the memo is writable, its unchanged
    // text shows that the key was taken before it could be typed.
    QApplication::sendEvent(memo, &t);
    EXPECT_FALSE(dialog->Librarian().Sending());
    EXPECT_EQ(memo->toPlainText(), memoText);
    EXPECT_FALSE(memo->isReadOnly());
}

}  // namespace
}  // namespace velmora
