#pragma once
// The velmora-cli subcommands. Each lives in a file of its own in this folder and registers
// itself with one static CommandRegistration, so adding a command touches no shared file.
#include <cstdio>
#include <vector>

#include "resources/ProgramVersion.h"

namespace velmora::cli {

inline constexpr const char* kVersion = kProgramVersion;

struct Command {
    const char* name;
    const char* usage;                  // arguments and options, one line
    const char* summary;                // what it does, one line
    int (*run)(int argc, char** argv);  // the arguments after the subcommand's name
};

const std::vector<Command>& Commands();
void PrintHelp(std::FILE* out);

struct CommandRegistration {
    explicit CommandRegistration(const Command& command);
};

}  // namespace velmora::cli
