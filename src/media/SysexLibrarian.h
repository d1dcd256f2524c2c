#pragma once
// The sysex librarian (dialog SYSEX_DOG) without its window: the state of its buttons and texts
// and what each button does. The dialog shows Controls() after every call and hands typed memo
// text back with SetMemo. Receiving, sending and the questions go through the host, so tests run
// the librarian against scripted devices and answers.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/SysexMessages.h"
#include "media/SysexReception.h"

namespace velmora {

// Control ids of SYSEX_DOG.
inline constexpr int kSysexStatusLine = 1511;
inline constexpr int kSysexFileName = 1509;
inline constexpr int kSysexMemo = 1510;
inline constexpr int kSysexOpen = 1508;
inline constexpr int kSysexSave = 1503;
inline constexpr int kSysexSend = 1504;
inline constexpr int kSysexReceive = 1506;
inline constexpr int kSysexStop = 1505;
inline constexpr int kSysexQuit = 1507;
inline constexpr int kSysexPortA = 1520;
inline constexpr int kSysexPortB = 1521;

// Milliseconds between two messages sent.
inline constexpr int kSysexSendGapMs = 100;

struct SysexControls {
    std::string Status;
    std::string FileName;
    std::string Memo;
    bool OpenEnabled = true;
    bool SaveEnabled = false;
    bool SendEnabled = false;
    bool ReceiveEnabled = true;
    bool StopEnabled = false;
    bool QuitEnabled = true;
    bool PortA = true;
    bool PortB = false;
};

enum class SysexAnswer { Yes, No, Cancel };

class SysexLibrarianHost {
public:
    virtual ~SysexLibrarianHost() = default;
    virtual void Message(const std::string& text) = 0;  // the error box
    // Save the messages first? Yes, No, Cancel.
    virtual SysexAnswer AskSave(const std::string& text) = 0;
    // The file dialogs (filter 87, extension 440, name 441); nothing when cancelled.
    virtual std::optional<std::string> AskOpenPath() = 0;
    virtual std::optional<std::string> AskSavePath() = 0;
    // The record input: buffers start coming back through OnSysexBuffer. 0, or the number of
    // the text saying why not (153 when not even one input buffer could be had).
    virtual int StartInput() = 0;
    virtual void StopInput() = 0;
    // One framed message on output port 0 (A) or 1 (B); false when it did not go out.
    virtual bool SendMessage(int port, std::span<const std::uint8_t> bytes) = 0;
};

// The count text: 447, 448, or 449, a blank, the count and 450.
std::string SysexCountText(int count);

class SysexLibrarian {
public:
    // store: where messages are kept (the record buffer); its size is the limit.
    // portBUsable: port B has a device of its own, not port A's.
    SysexLibrarian(SysexLibrarianHost& host, std::span<std::uint8_t> store, bool portBUsable);

    [[nodiscard]] const SysexControls& Controls() const { return controls_; }
    void SetMemo(const std::string& memo);
    void SetPortA(bool on) { controls_.PortA = on; }
    void SetPortB(bool on) { controls_.PortB = on; }

    [[nodiscard]] bool Receiving() const { return receiving_; }
    [[nodiscard]] bool Sending() const { return sending_; }
    [[nodiscard]] bool Unsaved() const { return unsaved_; }
    [[nodiscard]] int MessageCount() const { return count_; }
    [[nodiscard]] std::span<const std::uint8_t> Data() const { return store_.first(dataLength_); }

    void StartReceive();
    void StopReceive();
    // A filled input buffer came back.
    void OnSysexBuffer(std::span<const std::uint8_t> bytes);
    // Input arrived while no buffer was free and was lost: receiving stops and says so.
    void OnInputLost();

    // Sending runs a message at a time: BeginSend, then SendNext every kSysexSendGapMs until it
    // returns false (end of data, last counted message, or CancelSend).
    void BeginSend();
    bool SendNext();
    void CancelSend();

    void OpenSysexFile();
    // False when nothing was saved (cancelled or failed).
    bool SaveSysexFile();
    // True when the librarian may close: nothing unsaved, or the user chose.
    bool QuitSysexLibrarian();

private:
    // Asks before unsaved messages are dropped; false to stay.
    bool MayDropMessages(int questionText);
    void ShowIdle();
    void EndSend();

    SysexLibrarianHost& host_;
    std::span<std::uint8_t> store_;
    bool portBUsable_;
    SysexControls controls_;
    SysexReception reception_;
    std::size_t dataLength_ = 0;
    int count_ = 0;
    bool receiving_ = false;
    bool sending_ = false;
    bool unsaved_ = false;
    std::vector<SysexMessageSpan> toSend_;
    std::size_t nextToSend_ = 0;
};

}  // namespace velmora
