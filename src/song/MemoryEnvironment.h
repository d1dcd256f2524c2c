#pragma once
// What song memory needs from the rest of the program: the system's memory figures, a way to
// show its messages, and a way to have the Memory window redrawn. Start-up installs the real
// ones; tests install fakes.
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/SystemMemory.h"
#include "resources/TextIds.h"

namespace velmora {

// String numbers of the messages and labels of song memory.

// The system figures song memory uses; null restores the Linux figures.
void InstallSystemMemory(SystemMemory* memory);
SystemMemory& CurrentSystemMemory();

// Shows a message of song memory by its string number. The default prints the text to stderr.
using MemoryMessageHook = std::function<void(int textId, std::string_view text)>;
void SetMemoryMessageHook(MemoryMessageHook hook);  // empty restores the default
void ShowMemoryMessage(int textId);
std::string_view MemoryText(int textId);

// Asks for the Memory window to be redrawn (after chunk releases and buffer changes), through the
// redraw sink.
void RedrawMemoryWindow();

// Bytes the program may still page-lock, -1 when there is no limit. The first measurement of the
// run that finds less than 200 KB shows message 451; later ones never do.
std::int64_t LockableMemory();
inline constexpr std::int64_t kLockableWarningBytes = 200 * 1024;

// Re-arms the once-per-run lockable memory check.
void ResetLockableCheckForTests();

}  // namespace velmora
