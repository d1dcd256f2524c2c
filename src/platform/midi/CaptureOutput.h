#pragma once
// An output device that records every message it is sent, with the time it was due and the
// time it was sent, for tests and benchmarks of the engine's timing. Its log is a text file with
// one line per MIDI message:
//     due_us <TAB> sent_us <TAB> port <TAB> bytes
// times in microseconds from the start of playback, port "A" or "B", bytes as upper-case two-digit
// hex separated by single spaces ("90 3C 64"); lines end with "\n". Other tools read this format.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi/MidiOutput.h"

namespace velmora::midi {

struct CapturedMessage {
    std::int64_t dueMicros = 0;
    std::int64_t sentMicros = 0;
    MidiPort port = MidiPort::A;
    std::vector<std::uint8_t> bytes;

    bool operator==(const CapturedMessage&) const = default;
};

// The log line of one message, without its line end.
std::string FormatCaptureLine(const CapturedMessage& message);

class CaptureOutput : public MidiOutput {
public:
    // Returns the playback clock's time in microseconds.
    using Clock = std::function<std::int64_t()>;

    explicit CaptureOutput(std::string name = "Velmora Capture");

    // The clock "sent" times are read from: the engine's playback clock, so that due and sent
    // times share one origin (a virtual clock when the engine runs offline). Without one, sent
    // times are monotonic microseconds since the last StartClock (or since construction).
    void SetClock(Clock clock);
    void StartClock();

    bool Open(MidiPort port) override;
    void Close(MidiPort port) override;
    bool IsOpen(MidiPort port) const override;
    bool SendShort(MidiPort port, std::span<const std::uint8_t> bytes,
                   std::int64_t dueMicros) override;
    bool SendLong(MidiPort port, std::span<const std::uint8_t> bytes,
                  std::int64_t dueMicros) override;

    std::vector<CapturedMessage> Messages() const;
    std::size_t Count() const;
    void Clear();

    // The whole log as text, and the log written to a file through a temporary file and a rename.
    std::string Log() const;
    bool WriteLog(const std::string& path, std::string* error) const;

    // Makes the device behave as one that went away: every later send fails. For tests of the
    // engine's handling of a lost device.
    void SimulateFailure();

private:
    bool Record(MidiPort port, std::span<const std::uint8_t> bytes, std::int64_t dueMicros);

    mutable std::mutex lock_;
    Clock clock_;
    std::int64_t origin_ = 0;
    bool open_[2] = {false, false};
    // A deque, so that a long capture never moves what it holds while the engine's thread
    // sends: growing a vector copied the whole log at every doubling, late by a millisecond.
    std::deque<CapturedMessage> messages_;
};

}  // namespace velmora::midi
