/*
 * Gathers log entries, each cut to a fixed length, and joins them into the text that is saved; all
 * callers of TheMciStatusLog share one log, made on first use.
 */
#include "media/MciStatusLog.h"

#include <new>

#include "resources/TextIds.h"
#include "song/MemoryEnvironment.h"

namespace velmora {

void MciStatusLog::Add(std::string_view text, MciLogKind kind) {
    try {
        // Clear leaves next_ alone, so the numbers run on after the log is emptied.
        entries_.push_back(
            MciLogEntry{std::string(text.substr(0, kMciLogEntryChars)), kind, next_++});
    } catch (const std::bad_alloc&) {
        ShowMemoryMessage(kTextNoMemoryForLogEntry);
    }
}

std::string MciStatusLog::FileText() const {
    std::string out;
    for (const MciLogEntry& entry : entries_) {
        out += entry.Text;
        out += "\r\r\n";
    }
    return out;
}

FileError MciStatusLog::Save(const std::string& path) const {
    const std::string text = FileText();
    return WriteFileAtomically(path, text.data(), text.size());
}

MciStatusLog& TheMciStatusLog() {
    static MciStatusLog log;
    return log;
}

}  // namespace velmora
