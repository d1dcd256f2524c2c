/*
 * Finds aliases by splitting each MCI marker's text into words at blanks and tabs. CollectAliases
 * hands a text to AliasOfOpenCommand, which walks it with WordAt, and passes a found alias to
 * AddMciAlias, which looks for duplicates and appends. The list is one static object that nothing
 * here empties, so collecting from another song adds to what is there.
 */
#include "media/MciAliases.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "platform/mci/MciWords.h"
#include "resources/TextIds.h"
#include "song/MemoryEnvironment.h"

namespace velmora {
namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

// The word that starts at `from` (after blanks), and where it ends.
std::string_view WordAt(std::string_view text, std::size_t& from) {
    while (from < text.size() && Blank(text[from])) ++from;
    // At the end of the text start equals its size, so the result is an empty word.
    const std::size_t start = from;
    while (from < text.size() && !Blank(text[from])) ++from;
    return text.substr(start, from - start);
}

}  // namespace

std::vector<MciAlias>& MciAliasList() {
    static std::vector<MciAlias> list{MciAlias{}};
    return list;
}

void AddMciAlias(std::string_view alias, std::string_view file) {
    MciAlias entry{std::string(alias.substr(0, kMciAliasChars)),
                   std::string(file.substr(0, kMciFileChars))};
    if (entry.Alias.empty()) return;
    std::vector<MciAlias>& list = MciAliasList();
    // The cut name is compared, so aliases that differ only after the 24th character count as one,
    // and the first one's file stays.
    for (const MciAlias& known : list)
        if (SameMciWord(known.Alias, entry.Alias)) return;
    try {
        list.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        ShowMemoryMessage(kTextNoMemoryForAlias);
    }
}

MciAlias AliasOfOpenCommand(std::string_view command) {
    MciAlias found;
    std::size_t at = 0;
    if (!SameMciWord(WordAt(command, at), "open")) return found;
    const std::string_view file = WordAt(command, at);
    while (at < command.size()) {
        // Each WordAt call moves at on, so the next call reads the word after "alias": "open a.wav
        // alias snd" gives snd and a.wav.
        if (SameMciWord(WordAt(command, at), "alias")) {
            found.Alias = std::string(WordAt(command, at).substr(0, kMciAliasChars));
            found.File = std::string(file.substr(0, kMciFileChars));
            break;
        }
    }
    return found;
}

void CollectAliases(std::span<const MarkerRecord> markers) {
    for (const MarkerRecord& m : markers) {
        if (m.Kind != kMciMarker) continue;
        // The text is read only up to its terminator or the end of its field, whatever the
        // song file put there.
        const std::string_view text(m.Text, strnlen(m.Text, sizeof m.Text));
        const MciAlias alias = AliasOfOpenCommand(text);
        if (!alias.Alias.empty()) AddMciAlias(alias.Alias, alias.File);
    }
}

}  // namespace velmora
