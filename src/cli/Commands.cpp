/*
 * Keeps the table of subcommands, which static CommandRegistration objects fill before main runs
 * and which PrintHelp and Commands() read.
 */
#include "cli/Commands.h"

#include <algorithm>
#include <cstring>

namespace velmora::cli {

namespace {
std::vector<Command>& Table() {
    // Local to the function so that it is built on first use, whichever file's registration runs
    // first.
    static std::vector<Command> table;
    return table;
}
}  // namespace

CommandRegistration::CommandRegistration(const Command& command) {
    auto& table = Table();
    // Inserting at the lower bound keeps the table sorted by name, whatever the order of
    // registration.
    auto at = std::lower_bound(
        table.begin(), table.end(), command,
        [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    table.insert(at, command);
}

const std::vector<Command>& Commands() {
    return Table();
}

void PrintHelp(std::FILE* out) {
    std::fprintf(out,
                 "usage: velmora-cli COMMAND [ARGS]\n\n"
                 "Commands:\n"
                 "  help       show this text\n"
                 "  version    print the program's version\n");
    for (const Command& c : Commands()) {
        // Some usages name their command already ("play FILE ...").
        const std::size_t name = std::strlen(c.name);
        // The character after the name must be a space or the end, so "play" does not match
        // "player FILE".
        const bool named = std::strncmp(c.usage, c.name, name) == 0 &&
                           (c.usage[name] == ' ' || c.usage[name] == '\0');
        std::fprintf(out, "  %-10s %s\n             %s%s%s\n", c.name, c.summary,
                     named ? "" : c.name, named ? "" : " ", c.usage);
    }
}

}  // namespace velmora::cli
