/*
 * Holds the replaceable connections of song memory in one shared record: where system figures come
 * from and where messages go. Each use looks up the installed object or hook at that moment and
 * falls back to a default when there is none, so installing one takes effect at once.
 */
#include "song/MemoryEnvironment.h"

#include <cstdio>
#include <utility>

#include "resources/StringTable.h"
#include "song/RedrawSink.h"

namespace velmora {
namespace {

struct Environment {
    SystemMemory* memory = nullptr;
    MemoryMessageHook showMessage;
    bool lockableChecked = false;
};

Environment& TheEnvironment() {
    static Environment environment;
    return environment;
}

void PrintMessage(int, std::string_view text) {
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace

void InstallSystemMemory(SystemMemory* memory) {
    TheEnvironment().memory = memory;
}

SystemMemory& CurrentSystemMemory() {
    Environment& e = TheEnvironment();
    return e.memory != nullptr ? *e.memory : TheLinuxSystemMemory();
}

void SetMemoryMessageHook(MemoryMessageHook hook) {
    TheEnvironment().showMessage = std::move(hook);
}

void ShowMemoryMessage(int textId) {
    Environment& e = TheEnvironment();
    const std::string_view text = MemoryText(textId);
    if (e.showMessage)
        e.showMessage(textId, text);
    else
        PrintMessage(textId, text);
}

std::string_view MemoryText(int textId) {
    return LoadText(textId);
}

void RedrawMemoryWindow() {
    RedrawKind(kMemoryWindow);
}

std::int64_t LockableMemory() {
    Environment& e = TheEnvironment();
    const std::int64_t lockable = CurrentSystemMemory().LockableBytes();
    if (lockable < 0) return -1;
    if (!e.lockableChecked) {
        // The flag is set before the message is shown, so a hook that asks for the lockable memory
        // again does not start a second warning. An unlimited result returns earlier and leaves
        // the check pending.
        e.lockableChecked = true;
        if (lockable < kLockableWarningBytes) ShowMemoryMessage(kTextLockableMemoryLow);
    }
    return lockable;
}

void ResetLockableCheckForTests() {
    TheEnvironment().lockableChecked = false;
}

}  // namespace velmora
