#pragma once
// The MCI device aliases the program knows: names given to media opened by "open ... alias
// NAME" commands, with the file opened under each. The MCI command editor offers them; after a
// song is opened CollectAliases gathers those of its MCI markers.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "song/MarkerRecord.h"

namespace velmora {

inline constexpr std::size_t kMciAliasChars = 24;
inline constexpr std::size_t kMciFileChars = 95;

struct MciAlias {
    std::string Alias;  // at most 24 characters
    std::string File;   // at most 95 characters
    friend bool operator==(const MciAlias&, const MciAlias&) = default;
};

// The list; it starts with one empty entry and lasts until the program ends.
std::vector<MciAlias>& MciAliasList();
// Adds an alias (cut to 24 characters) with its file (cut to 95), unless the list has it.
void AddMciAlias(std::string_view alias, std::string_view file);
// For every MCI marker whose text starts with "open" (any case): the word after "alias " and
// the file name after "open" go into the list.
void CollectAliases(std::span<const MarkerRecord> markers);
// The alias and file of one "open" command; empty alias when it names none.
MciAlias AliasOfOpenCommand(std::string_view command);

}  // namespace velmora
