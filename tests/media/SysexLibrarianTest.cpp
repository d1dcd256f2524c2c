// The librarian's buttons against a scripted host: receiving, sending with the port rules and
// cancel, opening and saving files, and the questions before unsaved messages are dropped.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "SysexBytes.h"
#include "media/SysexFile.h"
#include "media/SysexLibrarian.h"
#include "resources/StringTable.h"

namespace velmora {
namespace {

using test::Joined;
using test::SysexMessage;
using Bytes = std::vector<std::uint8_t>;

// Stands in for the dialogs, the input and the output ports. Tests set the answers, paths and
// refusals beforehand and read back what the librarian asked, said and sent. A path left empty
// acts as a file dialog that was cancelled.
struct ScriptedHost : SysexLibrarianHost {
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::deque<SysexAnswer> answers;
    std::optional<std::string> openPath;
    std::optional<std::string> savePath;
    // Zero lets the input start; any other value is handed back by StartInput as the number of the
    // text to show.
    int startRefusal = 0;
    int inputsOpen = 0;
    std::vector<std::pair<int, Bytes>> sent;
    bool refuseSends = false;

    void Message(const std::string& text) override { messages.push_back(text); }
    SysexAnswer AskSave(const std::string& text) override {
        questions.push_back(text);
        // With no scripted answer left the reply is Cancel, so a test that expects a question to
        // be passed must queue an answer first. The question is recorded either way.
        if (answers.empty()) return SysexAnswer::Cancel;
        SysexAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> AskOpenPath() override { return openPath; }
    std::optional<std::string> AskSavePath() override { return savePath; }
    int StartInput() override {
        // Counted just for starts that succeed, so a StopInput after a refused start would show as
        // a negative count.
        if (startRefusal == 0) ++inputsOpen;
        return startRefusal;
    }
    void StopInput() override { --inputsOpen; }
    bool SendMessage(int port, std::span<const std::uint8_t> bytes) override {
        if (refuseSends) return false;
        // The bytes are copied, since the span merely borrows them and the tests compare them
        // after the sending is over.
        sent.emplace_back(port, Bytes(bytes.begin(), bytes.end()));
        return true;
    }
};

struct LibrarianFixture : ::testing::Test {
    ScriptedHost host;
    Bytes store = Bytes(4096);
    test::SysexFolder folder{"sysex-librarian"};

    // Runs a whole reception, one call for each filled buffer. On a librarian that already holds
    // unsaved messages StartReceive asks first, so an answer must be queued or nothing is
    // received.
    void Receive(SysexLibrarian& lib, const std::vector<Bytes>& buffers) {
        lib.StartReceive();
        for (const Bytes& b : buffers) lib.OnSysexBuffer(b);
        lib.StopReceive();
    }
    // Steps until the librarian itself leaves the sending state, which also happens after a
    // refused send. The return value is the number of SendNext calls.
    int SendAll(SysexLibrarian& lib) {
        lib.BeginSend();
        int steps = 0;
        while (lib.Sending()) {
            lib.SendNext();
            ++steps;
        }
        return steps;
    }
};

TEST_F(LibrarianFixture, ButtonsFollowTheState) {
    SysexLibrarian lib(host, store, false);
    EXPECT_FALSE(lib.Controls().SendEnabled);
    EXPECT_FALSE(lib.Controls().SaveEnabled);
    EXPECT_TRUE(lib.Controls().PortA);
    // The last constructor argument says whether port B can be used; false leaves it unchecked,
    // and the last line of this test shows true checking it.
    EXPECT_FALSE(lib.Controls().PortB);
    EXPECT_EQ(lib.Controls().Status, LoadText(447));
    lib.StartReceive();
    EXPECT_EQ(lib.Controls().Status, LoadText(439));
    EXPECT_FALSE(lib.Controls().OpenEnabled);
    EXPECT_FALSE(lib.Controls().QuitEnabled);
    EXPECT_TRUE(lib.Controls().StopEnabled);
    lib.OnSysexBuffer(SysexMessage(0x41));
    lib.StopReceive();
    EXPECT_EQ(host.inputsOpen, 0);
    EXPECT_TRUE(lib.Controls().SendEnabled);
    EXPECT_TRUE(lib.Controls().SaveEnabled);
    EXPECT_TRUE(lib.Controls().OpenEnabled);
    EXPECT_EQ(lib.Controls().Memo, "Roland");
    EXPECT_TRUE(SysexLibrarian(host, store, true).Controls().PortB);
}

TEST_F(LibrarianFixture, NoInputBufferIsMessage153) {
    host.startRefusal = 153;
    SysexLibrarian lib(host, store, false);
    // The refusal number becomes the text shown, and the librarian must not enter the receiving
    // state.
    lib.StartReceive();
    EXPECT_FALSE(lib.Receiving());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Not enough memory to receive Sysex!");
}

TEST_F(LibrarianFixture, OverflowIsReportedAndWhatCameStays) {
    // SysexMessage adds three bytes to its payload, so each message here has 7 bytes. The first
    // fits in 12; the second would need 14 and overflows.
    Bytes small(12);
    SysexLibrarian lib(host, small, false);
    lib.StartReceive();
    lib.OnSysexBuffer(SysexMessage(0x41, 4));
    lib.OnSysexBuffer(SysexMessage(0x43, 4));
    // Nobody calls StopReceive here: the overflow itself has to end the reception and close the
    // input.
    EXPECT_FALSE(lib.Receiving());
    EXPECT_EQ(host.inputsOpen, 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Sysex buffer overflow!");
    EXPECT_EQ(lib.MessageCount(), 1);
    EXPECT_TRUE(lib.Controls().SendEnabled);
}

TEST_F(LibrarianFixture, SendsEachMessageOnThePortsChecked) {
    SysexLibrarian lib(host, store, true);
    // An F0 inside an unterminated message makes two messages of it.
    Receive(lib, {Joined({SysexMessage(0x41), {0xF0, 0x43, 0x01}}), SysexMessage(0x43)});
    ASSERT_EQ(lib.MessageCount(), 2);
    SendAll(lib);
    // Two messages on two ports make four sends. Each message goes out on A and then on B before
    // the next one starts, which is why the third send is on port 0 again.
    ASSERT_EQ(host.sent.size(), 4u);
    EXPECT_EQ(host.sent[0], std::make_pair(0, SysexMessage(0x41)));
    EXPECT_EQ(host.sent[1], std::make_pair(1, SysexMessage(0x41)));
    EXPECT_EQ(host.sent[2].first, 0);
    EXPECT_TRUE(lib.Controls().QuitEnabled);
    EXPECT_EQ(lib.Controls().Status, SysexCountText(2));

    host.sent.clear();
    // With A unchecked the same two messages go out again, on port 1 alone. Sending does not use
    // up what is in the store.
    lib.SetPortA(false);
    SendAll(lib);
    EXPECT_EQ(host.sent.size(), 2u);
    for (const auto& s : host.sent) EXPECT_EQ(s.first, 1);

    // Port B on port A's device is never used, even when checked.
    SysexLibrarian shared(host, store, false);
    Receive(shared, {SysexMessage(0x41)});
    shared.SetPortB(true);
    host.sent.clear();
    SendAll(shared);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].first, 0);
}

TEST_F(LibrarianFixture, CancelStopsAfterTheMessageInProgress) {
    SysexLibrarian lib(host, store, false);
    Receive(lib, {SysexMessage(0x41), SysexMessage(0x42), SysexMessage(0x43)});
    lib.BeginSend();
    EXPECT_FALSE(lib.Controls().QuitEnabled);
    // The status names the message about to go out, counted from one, so it reads 1 before the
    // first SendNext and 2 after it.
    EXPECT_EQ(lib.Controls().Status, "Sending message # 1");
    EXPECT_TRUE(lib.SendNext());
    EXPECT_EQ(lib.Controls().Status, "Sending message # 2");
    lib.CancelSend();
    // After the cancel this call returns false and sends nothing: one of the three messages went
    // out. Send is enabled again, so the messages are still there.
    EXPECT_FALSE(lib.SendNext());
    EXPECT_EQ(host.sent.size(), 1u);
    EXPECT_TRUE(lib.Controls().SendEnabled);
}

TEST_F(LibrarianFixture, AFailedSendSaysWhichPort) {
    SysexLibrarian lib(host, store, false);
    Receive(lib, {SysexMessage(0x41), SysexMessage(0x42)});
    host.refuseSends = true;
    SendAll(lib);
    // Two messages were waiting but one report is expected: the first refusal ends the whole
    // sending, so the user does not get a box for each message.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], std::string(LoadText(3602)) + "A.");
    EXPECT_FALSE(lib.Sending());
}

TEST_F(LibrarianFixture, SaveAndOpenRoundTrip) {
    SysexLibrarian lib(host, store, false);
    Receive(lib, {SysexMessage(0x41), SysexMessage(0x43)});
    // Receiving marks the messages as unsaved, and a successful save takes the mark away.
    EXPECT_TRUE(lib.Unsaved());
    lib.SetMemo("my synth patches");
    host.savePath = folder.File("patches.sx");
    ASSERT_TRUE(lib.SaveSysexFile());
    EXPECT_FALSE(lib.Unsaved());

    // The reader gets a store of its own, so the bytes compared at the end can come from nowhere
    // but the file.
    Bytes other(4096);
    SysexLibrarian reader(host, other, false);
    host.openPath = host.savePath;
    reader.OpenSysexFile();
    EXPECT_EQ(reader.MessageCount(), 2);
    EXPECT_EQ(reader.Controls().Memo, "my synth patches");
    EXPECT_EQ(reader.Controls().FileName, *host.savePath);
    EXPECT_TRUE(reader.Controls().SendEnabled);
    EXPECT_EQ(Bytes(reader.Data().begin(), reader.Data().end()),
              Joined({SysexMessage(0x41), SysexMessage(0x43)}));
}

TEST_F(LibrarianFixture, ABadFileLeavesTheMessagesAsTheyWere) {
    SysexLibrarian lib(host, store, false);
    Receive(lib, {SysexMessage(0x41)});
    // The received message is unsaved, so opening asks about it first. Without this No the
    // scripted host would answer Cancel and the bad file would never be read.
    host.answers = {SysexAnswer::No};
    const std::string bad = folder.File("bad.sx");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the librarian opens it.
    std::ofstream(bad, std::ios::binary) << "SEXY and more bytes than a header";
    host.openPath = bad;
    lib.OpenSysexFile();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(lib.MessageCount(), 1);
    EXPECT_EQ(lib.Controls().Status, SysexCountText(1));
    // The old bytes must survive a refused file, so a file has to be checked in full before
    // anything is laid over the store.
    EXPECT_EQ(Bytes(lib.Data().begin(), lib.Data().end()), SysexMessage(0x41));
}

TEST_F(LibrarianFixture, UnsavedMessagesAreAskedAboutBeforeTheyGo) {
    SysexLibrarian lib(host, store, false);
    Receive(lib, {SysexMessage(0x41)});
    // Cancel keeps everything; Quit may not close.
    host.answers = {SysexAnswer::Cancel};
    EXPECT_FALSE(lib.QuitSysexLibrarian());
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], LoadText(154));
    host.answers = {SysexAnswer::Cancel};
    lib.StartReceive();
    EXPECT_FALSE(lib.Receiving());
    // Starting a reception asks with a different text from quitting, 3601 against 154, though both
    // guard the same unsaved messages.
    EXPECT_EQ(host.questions.back(), LoadText(3601));
    // Yes saves first; a save cancelled in its dialog keeps the librarian open.
    host.answers = {SysexAnswer::Yes};
    // No save path is set yet, so the save dialog comes back cancelled and the Yes cannot be
    // carried out. The next try has a path and succeeds.
    EXPECT_FALSE(lib.QuitSysexLibrarian());
    host.answers = {SysexAnswer::Yes};
    host.savePath = folder.File("kept.sx");
    EXPECT_TRUE(lib.QuitSysexLibrarian());
    EXPECT_TRUE(ReadSysexFile(*host.savePath, 4096).Ok);
    // Nothing unsaved: no question.
    host.questions.clear();
    EXPECT_TRUE(lib.QuitSysexLibrarian());
    EXPECT_TRUE(host.questions.empty());
    // No drops them.
    SysexLibrarian other(host, store, false);
    Receive(other, {SysexMessage(0x41)});
    host.answers = {SysexAnswer::No};
    // No lets the librarian close although its message was not saved.
    EXPECT_TRUE(other.QuitSysexLibrarian());
}

}  // namespace
}  // namespace velmora
