#include "files/NotepadText.h"

#include "files/CurrentSong.h"

namespace velmora {

namespace {
constexpr std::size_t kLimit = kNotepadBufferSize - 1;

bool ContinuesCharacter(char c) {
    constexpr unsigned kTopTwoBits = 0xC0;  // 10xxxxxx: a byte inside a UTF-8 character
    return (static_cast<unsigned char>(c) & kTopTwoBits) == 0x80;
}
}  // namespace

void LimitNotepadText(std::string& text) {
    if (text.size() <= kLimit) return;
    std::size_t end = kLimit;
    while (end > 0 && ContinuesCharacter(text[end])) --end;
    text.resize(end);
}

std::string NotepadTextForWindow(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] != '\r') {
            out += stored[i];
            continue;
        }
        std::size_t j = i;
        while (j < stored.size() && stored[j] == '\r') ++j;
        // CR CR LF and CR LF are one line end; so is a run of CRs alone.
        if (j < stored.size() && stored[j] == '\n') ++j;
        out += '\n';
        i = j - 1;
    }
    return out;
}

std::string NotepadTextForSong(std::string_view shown) {
    std::string out;
    out.reserve(shown.size() + shown.size() / 16);
    for (char c : shown) {
        if (c == '\n') out += '\r';
        out += c;
    }
    LimitNotepadText(out);
    // A cut never leaves half a line end behind.
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return out;
}

std::size_t NotepadStoredSize(std::string_view shown) {
    std::size_t size = shown.size();
    for (char c : shown) size += c == '\n';
    return size;
}

}  // namespace velmora
