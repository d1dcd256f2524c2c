#pragma once
// The MCI status log: the command strings sent, the error and success texts of their answers and
// the devices' return texts, as the three log options choose. It lasts until the program ends,
// is emptied when playback starts, and is saved as text with CR CR LF after every entry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"

namespace velmora {

inline constexpr std::size_t kMciLogEntryChars = 127;

enum class MciLogKind : std::uint8_t { Command = 0, Error = 1, Success = 2, Return = 3 };

struct MciLogEntry {
    std::string Text;  // at most 127 characters
    MciLogKind Kind = MciLogKind::Command;
    int Number = 0;  // running number, from 1
};

struct MciLogOptions {
    bool LogStrings = true;    // "Log Strings"
    bool LogErrors = true;     // "Log Errors"
    bool LogSuccesses = true;  // "Log Successes"
};

class MciStatusLog {
public:
    MciLogOptions Options;

    void Add(std::string_view text, MciLogKind kind);
    void Clear() { entries_.clear(); }
    [[nodiscard]] const std::vector<MciLogEntry>& Entries() const { return entries_; }
    // The log as a file's bytes: each entry's text followed by CR, CR, LF.
    [[nodiscard]] std::string FileText() const;
    // Writes FileText to path through a temporary file renamed over the old one.
    [[nodiscard]] FileError Save(const std::string& path) const;

private:
    std::vector<MciLogEntry> entries_;
    int next_ = 1;
};

// The program's one log.
MciStatusLog& TheMciStatusLog();

}  // namespace velmora
