/*
 * Stands in for a MIDI device by keeping each accepted message in memory with its due and sent
 * times. The send methods check the kind of message and pass it to Record, which needs an open
 * port and an unfailed device. Messages and Log read the list back, and WriteLog saves it as text.
 * One lock guards the clock, the port flags and the list.
 */
#include "platform/midi/CaptureOutput.h"

#include <cinttypes>
#include <cstdio>

#include "platform/AtomicFile.h"
#include "platform/MonotonicClock.h"
#include "platform/midi/WriteErrorText.h"

namespace velmora::midi {

// Bytes 0x90 0x3C 0x64 due at 1000 and sent at 1200 give 1000, 1200 and the port, each followed by
// a tab, then 90 3C 64.
std::string FormatCaptureLine(const CapturedMessage& message) {
    char head[64];
    std::snprintf(head, sizeof head, "%" PRId64 "\t%" PRId64 "\t%s\t", message.dueMicros,
                  message.sentMicros, PortLetter(message.port));
    std::string line = head;
    static const char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < message.bytes.size(); ++i) {
        if (i > 0) line += ' ';
        line += kHex[message.bytes[i] >> 4];
        line += kHex[message.bytes[i] & 0x0F];
    }
    return line;
}

CaptureOutput::CaptureOutput(std::string name)
    : MidiOutput(std::move(name), MidiDeviceKind::Capture), origin_(MonotonicMicros()) {}

void CaptureOutput::SetClock(Clock clock) {
    std::lock_guard<std::mutex> hold(lock_);
    clock_ = std::move(clock);
}

void CaptureOutput::StartClock() {
    std::lock_guard<std::mutex> hold(lock_);
    // Moves the zero point for later messages only, and has no effect on times while a clock set
    // by SetClock is in use.
    origin_ = MonotonicMicros();
}

bool CaptureOutput::Open(MidiPort port) {
    if (Failed()) ClearFailure();
    std::lock_guard<std::mutex> hold(lock_);
    open_[static_cast<int>(port)] = true;
    return true;
}

void CaptureOutput::Close(MidiPort port) {
    std::lock_guard<std::mutex> hold(lock_);
    open_[static_cast<int>(port)] = false;
}

bool CaptureOutput::IsOpen(MidiPort port) const {
    std::lock_guard<std::mutex> hold(lock_);
    return open_[static_cast<int>(port)];
}

bool CaptureOutput::SendShort(MidiPort port, std::span<const std::uint8_t> bytes,
                              std::int64_t dueMicros) {
    return IsShortMessage(bytes) && Record(port, bytes, dueMicros);
}

bool CaptureOutput::SendLong(MidiPort port, std::span<const std::uint8_t> bytes,
                             std::int64_t dueMicros) {
    return IsLongMessage(bytes) && Record(port, bytes, dueMicros);
}

bool CaptureOutput::Record(MidiPort port, std::span<const std::uint8_t> bytes,
                           std::int64_t dueMicros) {
    if (Failed()) return false;
    std::lock_guard<std::mutex> hold(lock_);
    if (!open_[static_cast<int>(port)]) return false;
    // A supplied clock is called with lock_ held, so it must not call back into this object.
    const std::int64_t sent = clock_ ? clock_() : MonotonicMicros() - origin_;
    // Copies the bytes, since the span belongs to the caller.
    messages_.push_back(CapturedMessage{dueMicros, sent, port,
                                        std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    return true;
}

std::vector<CapturedMessage> CaptureOutput::Messages() const {
    std::lock_guard<std::mutex> hold(lock_);
    // Returns a copy, so the caller can read it while recording goes on.
    return std::vector<CapturedMessage>(messages_.begin(), messages_.end());
}

std::size_t CaptureOutput::Count() const {
    std::lock_guard<std::mutex> hold(lock_);
    return messages_.size();
}

void CaptureOutput::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    messages_.clear();
}

std::string CaptureOutput::Log() const {
    std::lock_guard<std::mutex> hold(lock_);
    std::string text;
    for (const CapturedMessage& m : messages_) {
        text += FormatCaptureLine(m);
        text += '\n';
    }
    return text;
}

bool CaptureOutput::WriteLog(const std::string& path, std::string* error) const {
    // Log releases the lock before the file is written, so a slow disk doesn't hold up Record.
    const std::string text = Log();
    const FileError result = WriteFileAtomically(path, text.data(), text.size());
    if (result != FileError::None && error) *error = WriteErrorText(path, result);
    return result == FileError::None;
}

void CaptureOutput::SimulateFailure() {
    // Sends are refused from here until Open clears the failure; messages already recorded stay.
    SetFailed(Name() + ": the device is no longer available");
}

}  // namespace velmora::midi
