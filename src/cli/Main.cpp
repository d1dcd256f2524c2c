// velmora-cli: the song core without windows, for batch work and scripts.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/Commands.h"

namespace {

#ifdef VELMORA_CLI_FRONT
// The commands that draw or sound live in velmora-cli-full beside this program, which alone
// loads the libraries of drawing and sound; they are handed over with the same arguments.
[[noreturn]] void HandOver(char** argv) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string full = "velmora-cli-full";
    if (n > 0) {
        std::string path(self, static_cast<std::size_t>(n));
        const std::size_t slash = path.find_last_of('/');
        full = path.substr(0, slash + 1) + full;
    }
    argv[0] = full.data();
    ::execv(full.c_str(), argv);
    std::fprintf(stderr, "velmora-cli: cannot run %s: %s\n", full.c_str(), std::strerror(errno));
    std::exit(2);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
#ifdef VELMORA_CLI_FRONT
        HandOver(argv);
#endif
        velmora::cli::PrintHelp(stderr);
        return 2;
    }
    std::string_view name = argv[1];
    if (name == "help" || name == "--help" || name == "-h") {
#ifdef VELMORA_CLI_FRONT
        HandOver(argv);  // the list of every command
#endif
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
#ifdef VELMORA_CLI_FRONT
    HandOver(argv);
#endif
    std::fprintf(stderr, "velmora-cli: unknown command \"%s\"\n", argv[1]);
    velmora::cli::PrintHelp(stderr);
    return 2;
}
