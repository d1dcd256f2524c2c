/*
 * Keeps one run of sysex messages in the caller's store and moves it between the input, the output
 * ports and files. Receiving, sending and idle are told apart by receiving_ and sending_, and the
 * entry points check these before they touch the store. dataLength_ and count_ describe the
 * complete messages at its start, and unsaved_ tells whether dropping them needs a question.
 * Receiving goes from StartReceive through OnSysexBuffer to StopReceive, sending from BeginSend
 * through repeated SendNext to EndSend, and both finish in ShowIdle, which sets the buttons from
 * count_.
 */
#include "media/SysexLibrarian.h"

#include <algorithm>
#include <cstring>

#include "files/FileErrorReport.h"
#include "media/SysexFile.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"

namespace velmora {

namespace {

std::string SendingText(std::size_t number) {
    return std::string(LoadText(kTextSendingMessage)) + " " + std::to_string(number);
}

}  // namespace

std::string SysexCountText(int count) {
    if (count == 0) return std::string(LoadText(kTextNoMessages));
    if (count == 1) return std::string(LoadText(kTextOneMessage));
    return std::string(LoadText(kTextThereAre)) + " " + std::to_string(count) +
           std::string(LoadText(kTextMessagesInBuffer));
}

// Port B starts switched on just when it is usable. ShowIdle can run here because count_ already
// has its initial 0, so Send and Save start disabled.
SysexLibrarian::SysexLibrarian(SysexLibrarianHost& host, std::span<std::uint8_t> store,
                               bool portBUsable)
    : host_(host), store_(store), portBUsable_(portBUsable) {
    controls_.PortA = true;
    controls_.PortB = portBUsable;
    ShowIdle();
}

// Cuts to the 95 bytes that fit before the terminating zero in the file header.
void SysexLibrarian::SetMemo(const std::string& memo) {
    controls_.Memo = memo.substr(0, kSysexMemoLimit);
}

void SysexLibrarian::ShowIdle() {
    controls_.Status = SysexCountText(count_);
    controls_.ReceiveEnabled = true;
    controls_.OpenEnabled = true;
    controls_.QuitEnabled = true;
    controls_.StopEnabled = false;
    controls_.SendEnabled = count_ > 0;
    controls_.SaveEnabled = count_ > 0;
}

// Yes lets the caller go on only if the save succeeds, so a cancelled file dialog or a write error
// keeps the messages. With nothing unsaved or no messages, no question is asked.
bool SysexLibrarian::MayDropMessages(int questionText) {
    if (!unsaved_ || count_ == 0) return true;
    switch (host_.AskSave(std::string(LoadText(questionText)))) {
        case SysexAnswer::Yes:
            return SaveSysexFile();
        case SysexAnswer::No:
            return true;
        case SysexAnswer::Cancel:
            return false;
    }
    // Reached only by a value outside the three answers, which then counts as Cancel.
    return false;
}

// A call while already receiving starts the take over: the input stays open and no question is
// asked. Otherwise the question and StartInput come first, so a cancel or a refused input leaves
// the old messages, memo and file name as they were.
void SysexLibrarian::StartReceive() {
    if (sending_) return;
    if (!receiving_) {
        if (!MayDropMessages(kTextSaveBeforeReplacing)) return;
        if (const int refused = host_.StartInput()) {
            host_.Message(std::string(LoadText(refused)));
            return;
        }
    }
    reception_.Start(store_);
    dataLength_ = 0;
    count_ = 0;
    controls_.Status = std::string(LoadText(kTextWaiting));
    controls_.FileName.clear();
    controls_.Memo.clear();
    controls_.SendEnabled = false;
    controls_.OpenEnabled = false;
    controls_.SaveEnabled = false;
    controls_.QuitEnabled = false;
    controls_.StopEnabled = true;
    receiving_ = true;
    unsaved_ = false;
}

// A message whose 0xF7 has not come yet stays outside dataLength_, so it is neither sent nor
// saved.
void SysexLibrarian::StopReceive() {
    if (receiving_) {
        host_.StopInput();
        receiving_ = false;
    }
    ShowIdle();
}

void SysexLibrarian::OnSysexBuffer(std::span<const std::uint8_t> bytes) {
    if (!receiving_) return;
    // One buffer may complete several messages or none. Comparing the counts keeps the waiting
    // text and the unsaved flag unchanged until a message is complete.
    const int before = reception_.MessageCount();
    const ReceiveOutcome outcome = reception_.TakeBuffer(bytes, controls_.Memo);
    dataLength_ = reception_.DataLength();
    count_ = reception_.MessageCount();
    if (count_ != before) {
        unsaved_ = true;
        controls_.Status = SysexCountText(count_);
    }
    // The store is full: what came in so far stays, to be sent or saved, and the input stops
    // instead of dropping every further buffer unseen.
    if (outcome == ReceiveOutcome::Overflow) {
        // Stopping before the error box clears receiving_, so buffers handed in while the box is
        // open are ignored.
        StopReceive();
        host_.Message(std::string(LoadText(kTextBufferOverflow)));
    } else if (outcome == ReceiveOutcome::LimitReached) {
        StopReceive();
        host_.Message(std::string(LoadText(kTextMessageLimit)));
    }
}

void SysexLibrarian::OnInputLost() {
    if (!receiving_) return;
    StopReceive();
    host_.Message(std::string(LoadText(kTextInputLost)));
}

void SysexLibrarian::BeginSend() {
    if (receiving_ || sending_ || count_ == 0) return;
    // The spans are offsets into the store. They stay valid because StartReceive and OpenSysexFile
    // refuse to run while sending_ is set.
    toSend_ = SplitSysexMessages(Data(), static_cast<std::size_t>(count_));
    nextToSend_ = 0;
    sending_ = true;
    controls_.ReceiveEnabled = false;
    controls_.OpenEnabled = false;
    controls_.SaveEnabled = false;
    controls_.QuitEnabled = false;
    controls_.SendEnabled = false;
    // SendNext indexes toSend_ without a check, so sending_ must not stay set with an empty list.
    if (toSend_.empty()) {
        EndSend();
        return;
    }
    controls_.Status = SendingText(1);
}

bool SysexLibrarian::SendNext() {
    if (!sending_) return false;
    const SysexMessageSpan& message = toSend_[nextToSend_];
    const std::vector<std::uint8_t> bytes = FramedSysexMessage(Data(), message);
    struct Port {
        bool on;
        int port;
        int text;
        const char* letter;
    };
    // Built anew for each message, so a port switched during sending counts from the next message
    // on. SetPortB does not check for a device, hence the test of portBUsable_ here.
    const Port ports[] = {{controls_.PortA, 0, kTextSendingOnA, "A"},
                          {controls_.PortB && portBUsable_, 1, kTextSendingOnB, "B"}};
    for (const Port& p : ports) {
        if (!p.on) continue;
        controls_.Status = std::string(LoadText(p.text));
        if (!host_.SendMessage(p.port, bytes)) {
            // A failure on port A ends the whole run before port B gets this message.
            EndSend();
            host_.Message(std::string(LoadText(kTextNotSentOn)) + p.letter + ".");
            return false;
        }
    }
    // nextToSend_ counts from 0 and the text from 1: after the first of three messages it is 1,
    // and the status names message 2.
    if (++nextToSend_ >= toSend_.size()) {
        EndSend();
        return false;
    }
    // Shown while the next message waits its turn.
    controls_.Status = SendingText(nextToSend_ + 1);
    return true;
}

void SysexLibrarian::CancelSend() {
    if (sending_) EndSend();
}

void SysexLibrarian::EndSend() {
    sending_ = false;
    toSend_.clear();
    nextToSend_ = 0;
    ShowIdle();
}

void SysexLibrarian::OpenSysexFile() {
    if (receiving_ || sending_) return;
    if (!MayDropMessages(kTextSaveBeforeReplacing)) return;
    const std::optional<std::string> path = host_.AskOpenPath();
    if (!path) return;
    // The file is read into its own result, so a failed read leaves the store and its messages
    // alone.
    SysexReadResult read = ReadSysexFile(*path, store_.size());
    if (!read.Ok) {
        host_.Message(read.Message);
        return;
    }
    // Fits without a further check, since ReadSysexFile refuses data that is not smaller than the
    // store size passed to it.
    std::memcpy(store_.data(), read.Contents.Data.data(), read.Contents.Data.size());
    dataLength_ = read.Contents.Data.size();
    count_ = read.Contents.MessageCount;
    controls_.FileName = *path;
    controls_.Memo = read.Contents.Memo;
    unsaved_ = false;
    ShowIdle();
}

bool SysexLibrarian::SaveSysexFile() {
    if (sending_) return false;
    const std::optional<std::string> path = host_.AskSavePath();
    if (!path) return false;
    // unsaved_ is cleared only after this write succeeds, so a failed save brings the question up
    // again.
    const FileError error = WriteSysexFile(*path, controls_.Memo, Data(), count_);
    if (error != FileError::None) {
        host_.Message(FileErrorReport(true, error));
        return false;
    }
    controls_.FileName = *path;
    unsaved_ = false;
    return true;
}

bool SysexLibrarian::QuitSysexLibrarian() {
    if (receiving_ || sending_) return false;
    return MayDropMessages(kTextSaveBeforeQuitting);
}

}  // namespace velmora
