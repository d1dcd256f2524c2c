// velmora-cli: the song core without windows, for batch work and scripts.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "cli/Commands.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        velmora::cli::PrintHelp(stderr);
        return 2;
    }
    std::string_view name = argv[1];
    if (name == "help" || name == "--help" || name == "-h") {
        velmora::cli::PrintHelp(stdout);
        return 0;
    }
    if (name == "version" || name == "--version") {
        std::printf("velmora-cli %s\n", velmora::cli::kVersion);
        return 0;
    }
    for (const velmora::cli::Command& c : velmora::cli::Commands()) {
        if (name == c.name) return c.run(argc - 2, argv + 2);
    }
    std::fprintf(stderr, "velmora-cli: unknown command \"%s\"\n", argv[1]);
    velmora::cli::PrintHelp(stderr);
    return 2;
}
